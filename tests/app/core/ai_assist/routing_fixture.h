#pragma once

#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/daos/time_entries_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/platform/platform_providers.h"
#include "tests/app/core/platform/channel_test_support.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/settings_store.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QtGlobal>

namespace orvel::test {

// The app's providers over a fresh database, in a zone with daylight saving, on a test clock, with the
// on-device model played by a fake native end.
struct AiAssistFixture {
    ScopedTimeZone zone{"Europe/Berlin"};
    TestClock clock{local(2025, 3, 7, 9, 5)};
    ScopedClock useClock{clock};
    ChannelPair channels;
    FakeNativeChannel native{channels.native, u"on_device_decisions"};
    SettingsStore store{{binaryMessengerProvider.overrideWithValue(&channels.library)}};
    Subscription settingsWatch = store.container.listen(settingsProvider, [](const auto&) {});

    AppDatabase& db() { return *store.container.read(appDatabaseProvider); }

    // Turns the feature's own switch; the master switch is on in a fresh database.
    void turn(AiFeature feature, bool on) {
        await(setAiFeatureEnabled(store.dao(), feature, on));
        const auto gate = store.container.read(aiAssistGateProvider);
        EXPECT_TRUE(waitUntil([&] { return gate->isEnabled(feature) == on; }));
    }

    QString addProject(const QString& name) {
        ProjectsCompanion project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        await(db().projectsDao().insertProject(project));
        return id;
    }

    QString addTask(const QString& title, const std::optional<QString>& projectId = std::nullopt) {
        TasksCompanion task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        task.projectId = projectId;
        await(db().tasksDao().insertTask(task));
        return id;
    }

    qint64 count(const QString& table) {
        return await(db().run([table](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table)).integer(u"n");
        }));
    }

    // Collects the debug console's lines while it lives.
    struct DebugLines {
        DebugLines() {
            lines().clear();
            previous = qInstallMessageHandler(
                [](QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; });
        }
        ~DebugLines() { qInstallMessageHandler(previous); }
        static QStringList& lines() {
            static QStringList collected;
            return collected;
        }
        QtMessageHandler previous = nullptr;
    };
};

// An evaluate reply choosing one option per question id, at the certainty named.
inline engine::MethodReply choices(const std::vector<std::tuple<QString, QString, QString>>& answers) {
    engine::ChannelMap map;
    for (const auto& [id, choice, certainty] : answers)
        map.emplace_back(id,
                         engine::mapOf({{"type", "choice"}, {"certainty", certainty}, {"choice", choice}}));
    return engine::MethodReply::success(engine::mapOf({{"answers", map}}));
}

} // namespace orvel::test
