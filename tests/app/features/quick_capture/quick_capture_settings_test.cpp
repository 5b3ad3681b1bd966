#include "app/core/database/tables/projects.h"
#include "app/features/quick_capture/quick_capture_settings.h"
#include "tests/support/settings_writes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orvel;
using test::DatabaseFixture;
using test::storedSettings;

TEST(QuickCaptureSettings, LastModeIsStoredByName) {
    test::expectOwnColumnWrites({
        {"read later", [](SettingsDao& d) { return setCaptureLastMode(d, CaptureMode::readLater); },
         [](Setting& s) { s.captureLastMode = QStringLiteral("readLater"); }},
    });
}

TEST(QuickCaptureSettings, CaptureProjectMustNameAProjectAndIsClearedWithIt) {
    DatabaseFixture f;
    auto& dao = f.db->settingsDao();
    EXPECT_EQ(test::sqliteErrorOf([&] { test::await(setCaptureLastProjectId(dao, QStringLiteral("nope"))); }),
              SQLITE_CONSTRAINT_FOREIGNKEY);
    f.run([&](SqlConnection& c) {
        auto project = ProjectsCompanion::insert(QStringLiteral("P"));
        project.id = QStringLiteral("p");
        c.insert(f.db->projects(), project);
    });
    test::await(setCaptureLastProjectId(dao, QStringLiteral("p")));
    EXPECT_EQ(storedSettings(f).captureLastProjectId, QStringLiteral("p"));
    test::await(setCaptureLastProjectId(dao, std::nullopt));
    EXPECT_FALSE(storedSettings(f).captureLastProjectId);
}
