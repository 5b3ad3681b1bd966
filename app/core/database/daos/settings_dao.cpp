#include "app/core/database/daos/settings_dao.h"

#include "app/core/database/app_database.h"
#include "app/core/database/argument_error.h"

namespace orvel {

SettingsDao& AppDatabase::settingsDao() const {
    return daoOf<SettingsDao>();
}

namespace {

const QString settingsRowId = QStringLiteral("app");

// The row "app" with these columns written (and updated_at), created with every other column at its
// default when missing.
void upsertSettings(SqlConnection& c, const SettingsTable& settings, SettingsCompanion changes) {
    changes.id = settingsRowId;
    changes.updatedAt = QDateTime::currentDateTime();
    c.upsert(settings, changes);
}

std::optional<Setting> storedSettings(SqlConnection& c, const SettingsTable& settings) {
    return c.selectByKey(settings, settingsRowId);
}

Setting settingsOrDefaults(SqlConnection& c, const SettingsTable& settings) {
    std::optional<Setting> row = storedSettings(c, settings);
    return row ? std::move(*row) : defaultSettings();
}

} // namespace

void checkSettingRange(int value, int first, int last, const char* name) {
    if (value < first || value > last)
        throw ArgumentError(QString::number(value), QString::fromLatin1(name),
                            QStringLiteral("Must be %1 through %2").arg(first).arg(last));
}

Setting defaultSettings() {
    const QDateTime now = QDateTime::currentDateTime();
    Setting s;
    // The defaults are the table's own, so a row just created reads the same as no row.
    applySqlDefaults(SettingsTable::tableSchema(), &s);
    s.createdAt = now;
    s.updatedAt = now;
    return s;
}

SettingsDao::SettingsDao(AppDatabase& db) : db_(db) {}

Stream<Setting> SettingsDao::watchSettings() const {
    if (settings_.isValid()) return settings_;
    const SettingsTable& settings = db_.settings();
    settings_ = db_.watch([&settings](SqlConnection& c) { return settingsOrDefaults(c, settings); });
    return settings_;
}

QCoro::Task<Setting> SettingsDao::getSettings() const {
    const SettingsTable& settings = db_.settings();
    return db_.run([&settings](SqlConnection& c) { return settingsOrDefaults(c, settings); });
}

QCoro::Task<void> SettingsDao::update(SettingsCompanion changes, std::function<void()> check) const {
    const SettingsTable& settings = db_.settings();
    // The check runs in the job, so a refusal reaches the caller through the task like any failure.
    return db_.run([&settings, changes = std::move(changes), check = std::move(check)](SqlConnection& c) {
        if (check) check();
        upsertSettings(c, settings, changes);
    });
}

QCoro::Task<void> SettingsDao::updateFromStored(
    std::function<std::optional<SettingsCompanion>(const std::optional<Setting>&)> decide) const {
    const SettingsTable& settings = db_.settings();
    return db_.transaction([&settings, decide = std::move(decide)](SqlConnection& c) {
        if (auto changes = decide(storedSettings(c, settings)))
            upsertSettings(c, settings, std::move(*changes));
    });
}

QCoro::Task<void> SettingsDao::setBusinessHours(int startHour, int endHour) const {
    SettingsCompanion changes;
    changes.businessDayStartHour = qint64(startHour);
    changes.businessDayEndHour = qint64(endHour);
    return update(std::move(changes), [startHour, endHour] {
        checkSettingRange(startHour, 0, 23, "startHour");
        checkSettingRange(endHour, 0, 23, "endHour");
        if (endHour < startHour)
            throw ArgumentError(QString::number(endHour), QStringLiteral("endHour"),
                                QStringLiteral("Must be greater than or equal to startHour"));
    });
}

QCoro::Task<void> SettingsDao::setThemeMode(ThemeMode mode) const {
    SettingsCompanion changes;
    changes.themeMode = themeModeName(mode);
    return update(std::move(changes));
}

QCoro::Task<void> SettingsDao::setWeeklyPlanningPromptWeekday(int weekday) const {
    SettingsCompanion changes;
    changes.weeklyPlanningPromptWeekday = qint64(weekday);
    return update(std::move(changes), [weekday] { checkSettingRange(weekday, 0, 7, "weekday"); });
}

} // namespace orvel
