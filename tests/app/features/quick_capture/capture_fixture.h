#pragma once

// The palette's model over a fresh database in New York time on a test clock, with the clipboard, the
// timed task, mode inference and project routing scripted by the test.

#include "app/core/ai_assist/ai_assist_gate.h"
#include "app/core/ai_assist/capture_mode_inference.h"
#include "app/core/ai_assist/project_routing.h"
#include "app/core/articles/article_providers.h"
#include "app/core/database/daos/projects_dao.h"
#include "app/core/database/daos/settings_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/database/sql/sql_connection.h"
#include "app/core/database/tables/projects.h"
#include "app/core/database/tables/tasks.h"
#include "app/core/router/router.h"
#include "app/features/quick_capture/capture_context.h"
#include "app/features/quick_capture/quick_capture_palette_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "tests/support/app_intents.h"
#include "tests/support/database_fixture.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <QHash>
#include <gtest/gtest.h>
#include <memory>

namespace orvel::test {

// Answers each text with the mode the test set for it, at once.
class ScriptedInference final : public CaptureModeInferenceService {
public:
    ScriptedInference() : CaptureModeInferenceService(nullptr, nullptr, nullptr) {}
    bool isEnabled() const override { return true; }
    QCoro::Task<CaptureModeSuggestion> suggest(QString text, CaptureContext) override {
        co_return CaptureModeSuggestion{modes.value(text.trimmed())};
    }
    QHash<QString, std::optional<CaptureMode>> modes;
};

// Suggests the project the test set for an item's title; records for real.
class ScriptedRouting final : public ProjectRoutingService {
public:
    explicit ScriptedRouting(std::shared_ptr<ProjectRoutingDecisionsDao> decisions)
        : ProjectRoutingService({.decisions = std::move(decisions)}) {}
    bool isEnabled() const override { return true; }
    QCoro::Task<std::optional<ProjectRoutingSuggestion>> suggestOne(RoutableItem item) override {
        asked << item.title;
        if (!byTitle.contains(item.title)) co_return std::nullopt;
        co_return byTitle.value(item.title);
    }
    QHash<QString, ProjectRoutingSuggestion> byTitle;
    QStringList asked;
};

inline std::shared_ptr<const RouteTable> captureRoutes() {
    return std::make_shared<const RouteTable>(
        std::vector<Route>{
            {.path = QStringLiteral("/today"), .page = QStringLiteral("TodayScreen")},
            {.path = QStringLiteral("/reading"), .page = QStringLiteral("ReadLaterScreen")},
            {.path = QStringLiteral("/notes"),
             .page = QStringLiteral("NotesScreen"),
             .children = {{.path = QStringLiteral(":id"), .page = QStringLiteral("NoteScreen")}}}},
        QStringLiteral("/today"));
}

class CaptureFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    // Tuesday 10 March 2026, two days after the clocks went forward.
    TestClock clock{local(2026, 3, 10, 9, 5)};
    ScopedClock useClock_{clock};
    QTemporaryDir dir_{scratchTemplate()};

    // Scripted inputs; set them before open().
    std::optional<QString> timedTask;
    std::optional<QString> clipboard;
    int clipboardReads = 0;
    bool routingOn = true;
    std::shared_ptr<ScriptedInference> inference = std::make_shared<ScriptedInference>();
    std::shared_ptr<ScriptedRouting> routing;

    ProviderContainer container{{
        appIntentsOverride(),
        appDataDirectoryProvider.overrideWithValue(dir_.path()),
        routeTableProvider.overrideWithValue(captureRoutes()),
        captureContextProvider.overrideWith([this](Ref&) { return CaptureContext{timedTask}; }),
        captureClipboardTextProvider.overrideWith([this](Ref&) -> ClipboardReader {
            return [this] {
                ++clipboardReads;
                return clipboard;
            };
        }),
        // Saved links stay as saved: nothing is fetched from the web.
        articleServiceProvider.overrideWith(
            [](Ref& ref) { return std::make_shared<ArticleService>(ref.watch(articlesDaoProvider)); }),
        captureModeInferenceServiceProvider.overrideWithValue(
            std::shared_ptr<CaptureModeInferenceService>(inference)),
        aiAssistGateProvider.overrideWithValue(
            std::make_shared<AiAssistGate>([this](AiFeature) { return routingOn; })),
        projectRoutingServiceProvider.overrideWith(
            [this](Ref& ref) -> std::shared_ptr<ProjectRoutingService> {
                routing = std::make_shared<ScriptedRouting>(ref.watch(projectRoutingDecisionsDaoProvider));
                return routing;
            }),
    }};
    std::shared_ptr<AppDatabase> db = container.read(appDatabaseProvider);
    std::shared_ptr<RootNavigator> navigator = container.read(rootNavigatorKey);
    // The app's root view keeps the router for the whole run; so does the test.
    Subscription routerAlive_ = container.listen(routerProvider, [](const std::shared_ptr<Router>&) {});
    std::shared_ptr<Router> router = container.read(routerProvider);
    std::shared_ptr<SnackBarMessenger> toasts = container.read(quickCaptureMessengerProvider);
    std::unique_ptr<QuickCapturePaletteModel> palette;

    CaptureFixture() {
        container.read(projectRoutingServiceProvider);
        // A window shows the navigator's dialogs, so toasts have somewhere to go.
        navigator->attachHost();
    }
    ~CaptureFixture() override {
        palette.reset();
        navigator->dismissAll();
        drainEvents();
    }

    template <typename F> auto run(F f) { return await(db->run(std::move(f))); }

    // Opens a palette and waits until it has read what it starts from.
    QuickCapturePaletteModel& open(const QString& browserUrl = {}, const QString& browserTitle = {},
                                   bool browserCaptureDenied = false, bool suppressToast = false) {
        palette.reset();
        // The timed task as the test set it now.
        container.invalidate(captureContextProvider);
        palette = std::make_unique<QuickCapturePaletteModel>();
        palette->setBrowserUrl(browserUrl);
        palette->setBrowserTitle(browserTitle);
        palette->setBrowserCaptureDenied(browserCaptureDenied);
        palette->setSuppressToast(suppressToast);
        palette->attach(container);
        EXPECT_TRUE(waitUntil([&] { return palette->opened(); }));
        drainEvents();
        return *palette;
    }

    // Saves and waits until the palette closed or showed an error.
    void save() {
        palette->save();
        EXPECT_TRUE(waitUntil(
            [&] { return !palette->saving() && (!palette->isOpen() || !palette->error().isEmpty()); }));
        drainEvents();
    }

    QString toast() const { return toasts->current() ? toasts->current()->text() : QString(); }
    QString toastAction() const { return toasts->current() ? toasts->current()->actionLabel() : QString(); }

    QString addProject(const QString& name) {
        auto project = ProjectsCompanion::insert(name);
        const QString id = genId();
        project.id = id;
        run([&](SqlConnection& c) { c.insert(db->projects(), project); });
        return id;
    }
    QString addTask(const QString& title, const std::optional<QString>& noteId = std::nullopt) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        task.noteId = noteId;
        run([&](SqlConnection& c) { c.insert(db->tasks(), task); });
        return id;
    }
    void storeSettings(SettingsCompanion changes) { await(db->settingsDao().update(std::move(changes))); }
    Setting settings() { return await(db->settingsDao().watchSettings().first()); }

    qint64 count(const QString& table, const QString& where = QStringLiteral("1")) {
        return run([&](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2").arg(table, where))
                .integer(u"n");
        });
    }
    QString text(const QString& sql) {
        return run([&](SqlConnection& c) { return c.querySingle(sql).text(u"v"); });
    }
};

} // namespace orvel::test
