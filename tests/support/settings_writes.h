#pragma once

#include "app/core/database/argument_error.h"
#include "app/core/database/daos/settings_dao.h"
#include "tests/support/database_fixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace orvel::test {

using SettingsWrite = std::function<QCoro::Task<void>(SettingsDao&)>;

inline Setting storedSettings(DatabaseFixture& f) {
    return await(f.db->settingsDao().watchSettings().first());
}

// The defaults with the row's own timestamps, to compare everything else.
inline Setting defaultsStampedLike(const Setting& row) {
    Setting expected = defaultSettings();
    expected.createdAt = row.createdAt;
    expected.updatedAt = row.updatedAt;
    return expected;
}

// One settings write given one value: accepted (name nullptr), or refused naming the argument.
struct SettingsRangeCase {
    const char* label;
    SettingsWrite write;
    const char* name; // nullptr: accepted
    const char* message;
    const char* value;
};

// Each case on a fresh database: an accepted value writes the row; a refused one raises ArgumentError
// with the argument's name, message and value, and writes nothing.
inline void expectSettingsRangeChecks(std::initializer_list<SettingsRangeCase> cases) {
    for (const SettingsRangeCase& c : cases) {
        DatabaseFixture f;
        try {
            await(c.write(f.db->settingsDao()));
            EXPECT_EQ(c.name, nullptr) << c.label << ": accepted";
            EXPECT_EQ(f.count(QStringLiteral("settings")), 1) << c.label;
        } catch (const ArgumentError& e) {
            ASSERT_NE(c.name, nullptr) << c.label << ": refused with " << e.what();
            EXPECT_EQ(e.name(), QString::fromLatin1(c.name)) << c.label;
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.label;
            EXPECT_EQ(e.invalidValue(), QString::fromLatin1(c.value)) << c.label;
            EXPECT_EQ(f.count(QStringLiteral("settings")), 0) << c.label << ": nothing is written";
        }
    }
}

// One settings write and the change it makes to the defaults.
struct SettingsColumnCase {
    const char* label;
    SettingsWrite write;
    std::function<void(Setting&)> expect;
};

// Each write on a fresh database leaves the row equal to the defaults with its own change only.
inline void expectOwnColumnWrites(std::initializer_list<SettingsColumnCase> cases) {
    for (const SettingsColumnCase& c : cases) {
        DatabaseFixture f;
        await(c.write(f.db->settingsDao()));
        const Setting row = storedSettings(f);
        Setting expected = defaultsStampedLike(row);
        c.expect(expected);
        EXPECT_EQ(row, expected) << c.label;
    }
}

} // namespace orvel::test
