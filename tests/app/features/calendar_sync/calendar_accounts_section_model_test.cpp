// The calendar accounts section's rules, driven on its model without QML: Google sign-in, sync and the
// native recorder are scripted, and the questions are answered on the root navigator as the dialogs
// would answer them.
#include "app/core/async/detached.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/calendar_sync/calendar_accounts_section_model.h"
#include "tests/app/features/calendar_sync/calendar_section_fixture.h"
#include "tests/support/scripted_browser.h"

#include <QAbstractItemModelTester>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orvel;
using namespace orvel::test;

namespace {

class CalendarAccountsSectionTest : public CalendarSectionFixture {
protected:
    SnackBarMessenger messenger_;
    std::unique_ptr<CalendarAccountsSectionModel> model_;
    std::unique_ptr<QAbstractItemModelTester> tester_;

    void SetUp() override {
        model_ = std::make_unique<CalendarAccountsSectionModel>();
        model_->setProperty("messenger", QVariant::fromValue(&messenger_));
        model_->attach(container_);
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model_->accounts(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        drainEvents();
    }
    void TearDown() override {
        navigator_->dismissAll();
        settle();
        tester_.reset();
        model_.reset();
        drainEvents();
    }

    void settle() {
        await(model_->settled());
        drainEvents();
    }
    QString notice() const { return messenger_.current() ? messenger_.current()->text() : QString(); }
    // The open dialog of that name, once it shows.
    bool waitForDialog(const char* name) {
        return waitUntil([&] { return navigator_->idOf(QString::fromLatin1(name)) != 0; });
    }
    QVariantMap dialogProperties() const {
        return navigator_->data(navigator_->index(navigator_->count() - 1), RootNavigator::PropertiesRole)
            .toMap();
    }
    void answer(const char* name, const QVariant& result) {
        ASSERT_TRUE(waitForDialog(name)) << name;
        navigator_->close(navigator_->idOf(QString::fromLatin1(name)), result);
        drainEvents();
    }
    // The rows as the section shows them: title | subtitle | calendars.
    QStringList shown() const {
        QStringList rows;
        for (const CalendarAccountRow& row : model_->accounts()->rows()) {
            QStringList calendars;
            for (const QVariant& entry : row.calendars) {
                const QVariantMap c = entry.toMap();
                calendars << c.value("name").toString() + (c.value("enabled").toBool() ? "+" : "-");
            }
            rows << row.title + " | " + row.subtitle + " | " + calendars.join(',');
        }
        return rows;
    }
    void waitForShown(const QStringList& expected) {
        EXPECT_TRUE(waitUntil([&] { return shown() == expected; })) << shown().join('\n').toStdString();
    }
};

} // namespace

TEST_F(CalendarAccountsSectionTest, AccountsShowTheirTitleTheSelectedCountAndTheirCalendarsWhenOpen) {
    EXPECT_FALSE(model_->hasAccounts());
    const auto ann = account("a@x.com", QStringLiteral("Ann"));
    const auto bo = account("bo@x.com");
    calendar(ann, "Work");
    calendar(ann, "Team");
    calendar(ann, "Holidays", false);
    waitForShown({"Ann | 2 of 3 selected | Holidays-,Team+,Work+", "bo@x.com |  | "});
    EXPECT_TRUE(model_->hasAccounts());

    model_->toggleExpanded(ann.id);
    model_->toggleExpanded(bo.id);
    waitForShown({"Ann | a@x.com | Holidays-,Team+,Work+", "bo@x.com |  | "});
    EXPECT_TRUE(model_->accounts()->rows().at(1).expanded) << "an open account without calendars";

    await(db_.calendarAccountsDao().deleteAccount(bo.id));
    waitForShown({"Ann | a@x.com | Holidays-,Team+,Work+"});
}

TEST_F(CalendarAccountsSectionTest, ASyncStartedElsewhereDisablesTheControlsWithoutTheSpinner) {
    SharedFuture<void> gate;
    sync_->hold = gate;
    auto& controller = container_.notifier(calendarSyncControllerProvider);
    runDetached(controller.syncAll(), QStringLiteral("A scheduled sync"));
    ASSERT_TRUE(waitUntil([&] { return model_->busy(); }));
    EXPECT_FALSE(model_->working());
    gate.resolve();
    ASSERT_TRUE(waitUntil([&] { return !model_->busy(); }));

    // The section's own operation shows its spinner, and a failure clears it.
    SharedFuture<void> second;
    sync_->hold = second;
    sync_->syncError = std::make_exception_ptr(std::runtime_error("database is locked"));
    model_->syncCalendars();
    EXPECT_TRUE(model_->busy());
    EXPECT_TRUE(model_->working());
    second.resolve();
    settle();
    EXPECT_FALSE(model_->busy());
    EXPECT_FALSE(model_->working());
    EXPECT_EQ(notice(), "Couldn't sync calendars.");
}

TEST_F(CalendarAccountsSectionTest, ConnectingSaysHowTheSignInAndTheFirstSyncEnded) {
    const auto other = account("o@x.com");
    const auto work = calendar(other, "Work");
    struct Case {
        const char* name;
        std::optional<std::pair<QString, QString>> signInAs;
        std::exception_ptr failure;
        std::vector<CalendarSyncFailure> syncFailures;
        QString expected;
    };
    const Case cases[] = {
        {"connected", std::pair{QString("a@x.com"), QString("Ann")}, nullptr, {}, "Connected a@x.com"},
        {"a calendar failed",
         std::pair{QString("a@x.com"), QString("Ann")},
         nullptr,
         {failureOf(work, std::make_exception_ptr(std::runtime_error("500")))},
         "Connected a@x.com, but 1 calendar couldn't sync."},
        {"not finished", std::nullopt, nullptr, {}, "Google sign-in was not completed."},
        {"refused",
         std::nullopt,
         std::make_exception_ptr(CalendarAuthException("Google denied the request: access_denied.")),
         {},
         "Google denied the request: access_denied."},
        {"anything else",
         std::nullopt,
         std::make_exception_ptr(std::runtime_error("socket closed")),
         {},
         "Couldn't connect the Google account."},
    };
    for (const Case& c : cases) {
        auth_->signInAs = c.signInAs;
        auth_->failure = c.failure;
        sync_->result.failures = c.syncFailures;
        const int refreshes = sync_->refreshes;
        SharedFuture<void> gate;
        auth_->hold = gate;
        model_->connectAccount();
        ASSERT_TRUE(waitForDialog(CalendarAccountsSectionModel::signInDialog)) << c.name;
        gate.resolve();
        settle();
        EXPECT_EQ(notice(), c.expected) << c.name;
        EXPECT_EQ(navigator_->count(), 0) << c.name << ": the waiting dialog closes";
        EXPECT_EQ(sync_->refreshes - refreshes, c.signInAs && !c.failure ? 1 : 0) << c.name;
        EXPECT_FALSE(model_->working()) << c.name;
    }
    waitForShown({"o@x.com | 1 of 1 selected | Work+", "Ann | a@x.com | "});
}

TEST_F(CalendarAccountsSectionTest, CancelInTheWaitingDialogStopsTheSignIn) {
    auth_->signInAs = std::pair{QString("a@x.com"), QString("Ann")};
    SharedFuture<void> gate;
    auth_->hold = gate;
    model_->connectAccount();
    answer(CalendarAccountsSectionModel::signInDialog, QStringLiteral("cancel"));
    ASSERT_TRUE(auth_->lastCancel);
    EXPECT_TRUE(auth_->lastCancel->isCancelled());
    gate.resolve();
    settle();
    EXPECT_EQ(notice(), "Google sign-in was not completed.");
    EXPECT_EQ(count("calendar_accounts"), 0);
}

TEST_F(CalendarAccountsSectionTest, CancelClosesTheSignInListener) {
    // The app's own sign-in, with a browser the user walked away from.
    auto browser = std::make_shared<ScriptedBrowser>();
    browser->answer = ScriptedBrowser::Answer::none;
    GoogleOAuthConfig config;
    config.clientId = QStringLiteral("client-id");
    auto real = std::make_shared<GoogleCalendarAuthService>(
        config, std::make_shared<InMemoryTokenStore>(),
        std::shared_ptr<CalendarAccountsDao>(std::shared_ptr<CalendarAccountsDao>(),
                                             &db_.calendarAccountsDao()),
        browser, std::make_shared<HttpClient>());
    QTemporaryDir dir{scratchTemplate()};
    ProviderContainer container{
        {appDataDirectoryProvider.overrideWithValue(dir.path()),
         calendarAuthServiceProvider.overrideWithValue(std::shared_ptr<CalendarAuthService>(real))}};
    const auto navigator = container.read(rootNavigatorKey);
    SnackBarMessenger messenger;
    CalendarAccountsSectionModel model;
    model.setProperty("messenger", QVariant::fromValue(&messenger));
    model.attach(container);

    model.connectAccount();
    ASSERT_TRUE(waitUntil([&] { return browser->openCount == 1; }));
    const QUrl redirect = browser->redirectUri();
    ASSERT_TRUE(redirect.port() > 0);
    navigator->close(navigator->idOf(QString::fromLatin1(CalendarAccountsSectionModel::signInDialog)),
                     QStringLiteral("cancel"));
    await(model.settled());
    EXPECT_EQ(messenger.current() ? messenger.current()->text() : QString(),
              "Google sign-in was not completed.");

    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), quint16(redirect.port()));
    EXPECT_FALSE(probe.waitForConnected(1000)) << "nothing listens for the redirect any more";
    drainEvents();
}

TEST_F(CalendarAccountsSectionTest, ReconnectRefreshAndSyncSayWhatHappened) {
    const auto ann = account("a@x.com", QStringLiteral("Ann"));
    const auto work = calendar(ann, "Work");
    const auto team = calendar(ann, "Team");
    waitForShown({"Ann | 2 of 2 selected | Team+,Work+"});
    const auto twoFailed =
        std::vector<CalendarSyncFailure>{failureOf(work, std::make_exception_ptr(std::runtime_error("a"))),
                                         failureOf(team, std::make_exception_ptr(std::runtime_error("b")))};

    struct Case {
        const char* name;
        std::function<void()> script;
        std::function<void()> act;
        QString expected;
    };
    const auto reconnect = [&] {
        SharedFuture<void> gate;
        auth_->hold = gate;
        model_->reconnectAccount(ann.id);
        ASSERT_TRUE(waitForDialog(CalendarAccountsSectionModel::signInDialog));
        gate.resolve();
    };
    const Case cases[] = {
        {"reconnected", [&] { auth_->renewed = true; }, reconnect, "Updated permissions for a@x.com"},
        {"reconnected, two calendars failing", [&] { sync_->result.failures = twoFailed; }, reconnect,
         "Updated permissions for a@x.com, but 2 calendars couldn't sync."},
        {"reconnect not finished", [&] { auth_->renewed = false; }, reconnect,
         "Google sign-in was not completed."},
        {"reconnect as someone else",
         [&] {
             auth_->failure = std::make_exception_ptr(
                 CalendarAuthException("Signed in as b@x.com, but this account is a@x.com. Choose a@x.com to "
                                       "grant the new permission."));
         },
         reconnect,
         "Signed in as b@x.com, but this account is a@x.com. Choose a@x.com to grant the new permission."},
        {"reconnect failing otherwise",
         [&] { auth_->failure = std::make_exception_ptr(std::runtime_error("keyring")); }, reconnect,
         "Couldn't update permissions."},
        {"refreshed", [] {}, [&] { model_->refreshAccount(ann.id); }, "Updated calendars for a@x.com"},
        {"refresh failing",
         [&] { sync_->refreshError = std::make_exception_ptr(GoogleCalendarApiError(401, QString())); },
         [&] { model_->refreshAccount(ann.id); },
         "Google rejected the sign-in for a@x.com. Reconnect the account."},
        {"synced", [] {}, [&] { model_->syncCalendars(); }, "Calendar sync complete"},
        {"synced with failures", [&] { sync_->result.failures = twoFailed; },
         [&] { model_->syncCalendars(); }, "Couldn't sync 2 calendars."},
    };
    for (const Case& c : cases) {
        auth_->failure = nullptr;
        auth_->renewed = true;
        sync_->result = {};
        sync_->refreshError = nullptr;
        c.script();
        c.act();
        settle();
        EXPECT_EQ(notice(), c.expected) << c.name;
        EXPECT_EQ(navigator_->count(), 0) << c.name;
        EXPECT_FALSE(model_->busy()) << c.name;
    }
}

TEST(CalendarSyncFailureMessage, NamesTheAccountsToReconnectOrCountsTheCalendars) {
    CalendarAccount ann;
    ann.id = "ann";
    ann.email = "a@x.com";
    CalendarAccount bo;
    bo.id = "bo";
    bo.email = "b@x.com";
    const auto on = [](const QString& accountId, const QString& name) {
        CalendarSubscription s;
        s.accountId = accountId;
        s.displayName = name;
        return s;
    };
    const auto plain = std::make_exception_ptr(std::runtime_error("500"));
    struct Case {
        const char* name;
        std::vector<CalendarSyncFailure> failures;
        QString expected;
    };
    const Case cases[] = {
        {"one account's two calendars",
         {failureOf(on("ann", "Work"), reconnectError()), failureOf(on("ann", "Team"), reconnectError())},
         "Reconnect a@x.com to keep syncing calendars."},
        {"two accounts",
         {failureOf(on("ann", "Work"), reconnectError()), failureOf(on("bo", "Home"), reconnectError()),
          failureOf(on("ann", "Team"), plain)},
         "Reconnect 2 calendar accounts to keep syncing."},
        {"no sign-in trouble", {failureOf(on("ann", "Work"), plain)}, "Couldn't sync 1 calendar."},
        {"a sign-in failure that reconnecting does not mend",
         {failureOf(on("ann", "Work"), std::make_exception_ptr(CalendarAuthException("No"))),
          failureOf(on("bo", "Home"), plain)},
         "Couldn't sync 2 calendars."},
        {"an unknown account",
         {failureOf(on("gone", "Shared"), reconnectError())},
         "Reconnect Shared to keep syncing calendars."},
    };
    for (const Case& c : cases) {
        CalendarSyncResult result;
        result.failures = c.failures;
        EXPECT_EQ(calendarSyncFailureMessage(result, {ann, bo}), c.expected) << c.name;
    }
}

TEST_F(CalendarAccountsSectionTest,
       UntickingACalendarWithoutRecordingsDropsItsMeetingsAtOnceAndSyncsNothing) {
    const auto ann = account("a@x.com", QStringLiteral("Ann"));
    const auto work = calendar(ann, "Work");
    const QString review = meeting(work, "review");
    waitForShown({"Ann | 1 of 1 selected | Work+"});

    model_->setCalendarEnabled(work.id, false);
    settle();
    EXPECT_EQ(navigator_->count(), 0) << "nothing to ask";
    EXPECT_FALSE(await(db_.meetingsDao().getMeetingById(review)));
    EXPECT_FALSE(await(db_.calendarSubscriptionsDao().getById(work.id))->enabled);
    waitForShown({"Ann | 0 of 1 selected | Work-"});

    model_->setCalendarEnabled(work.id, true);
    settle();
    EXPECT_TRUE(await(db_.calendarSubscriptionsDao().getById(work.id))->enabled);
    EXPECT_EQ(count("meetings"), 0) << "they come back with the next sync";
    EXPECT_EQ(sync_->syncs, 0);
    EXPECT_EQ(sync_->refreshes, 0);
}

TEST_F(CalendarAccountsSectionTest, TheOptionalAttendanceSwitchWritesOnlyItsColumn) {
    const auto ann = account("a@x.com");
    const auto work = calendar(ann, "Work");
    waitForShown({"a@x.com | 1 of 1 selected | Work+"});
    await(
        db_.calendarSubscriptionsDao().updateSyncToken(work.id, QStringLiteral("token"), true, clock_.now()));
    const CalendarSubscription before = *await(db_.calendarSubscriptionsDao().getById(work.id));

    model_->setOptionalAttendance(work.id, true);
    settle();
    CalendarSubscription after = *await(db_.calendarSubscriptionsDao().getById(work.id));
    EXPECT_TRUE(after.optionalAttendanceDefault);
    after.optionalAttendanceDefault = before.optionalAttendanceDefault;
    after.updatedAt = before.updatedAt;
    EXPECT_EQ(after, before);
    EXPECT_EQ(sync_->syncs, 0);
}

TEST_F(CalendarAccountsSectionTest, DisconnectingAsksFirstAndCancelKeepsEverything) {
    const auto ann = account("a@x.com", QStringLiteral("Ann"));
    const auto work = calendar(ann, "Work");
    meeting(work, "review");
    waitForShown({"Ann | 1 of 1 selected | Work+"});

    model_->disconnectAccount(ann.id);
    ASSERT_TRUE(waitForDialog(CalendarAccountsSectionModel::questionDialog));
    EXPECT_EQ(dialogProperties().value("title"), "Disconnect a@x.com?");
    EXPECT_EQ(dialogProperties().value("message"),
              "Its calendars and meetings leave Orvel, with their attendance answers and project links. "
              "Notes stay.");
    EXPECT_EQ(dialogProperties().value("confirmLabel"), "Disconnect");
    EXPECT_EQ(dialogProperties().value("cancelLabel"), "Cancel");
    answer(CalendarAccountsSectionModel::questionDialog, false);
    settle();
    EXPECT_TRUE(auth_->disconnected.isEmpty());
    EXPECT_EQ(count("meetings"), 1);
    EXPECT_EQ(notice(), QString());

    model_->disconnectAccount(ann.id);
    answer(CalendarAccountsSectionModel::questionDialog, true);
    settle();
    EXPECT_EQ(auth_->disconnected, QStringList{ann.id});
    EXPECT_EQ(notice(), "Disconnected a@x.com");
    EXPECT_EQ(count("meetings"), 0);
    waitForShown({});
}

TEST_F(CalendarAccountsSectionTest, RecordingsAreNamedBeforeTheyGoAndTheirAudioIsDeletedFirst) {
    struct Case {
        const char* name;
        bool disconnect;
        // Recordings by (status, audio, transcript).
        std::vector<std::tuple<RecordingStatus, QString, QString>> recordings;
        QString message;             // of the question; empty: none asked
        std::optional<bool> confirm; // none: only told
        bool audioFails = false;
        bool removed = false;
        QString notice;
    };
    using S = RecordingStatus;
    const auto three = std::vector<std::tuple<RecordingStatus, QString, QString>>{
        {S::failed, "/rec/1.caf", "Ana sends the deck."},
        {S::failed, "/rec/2.caf", "Bo books the room."},
        {S::completed, "", ""}};
    const QString untickThree = "Its meetings leave Orvel with 3 recordings and 2 transcripts. Notes stay.";
    const QString disconnectThree = "Its calendars and meetings leave Orvel, with their attendance answers, "
                                    "project links, 3 recordings and 2 transcripts. Notes stay.";
    const Case cases[] = {
        {"untick, cancelled", false, three, untickThree, false, false, false, ""},
        {"untick, confirmed", false, three, untickThree, true, false, true, ""},
        {"untick, one recording",
         false,
         {{S::failed, "/rec/1.caf", ""}},
         "Its meetings leave Orvel with 1 recording. Notes stay.",
         true,
         false,
         true,
         ""},
        {"untick, audio refused", false, three, untickThree, true, true, false,
         "Couldn't remove the recordings' audio. Try again."},
        {"untick while recording",
         false,
         {{S::recording, "/rec/live.caf", ""}},
         "",
         std::nullopt,
         false,
         false,
         ""},
        {"disconnect, cancelled", true, three, disconnectThree, false, false, false, ""},
        {"disconnect, confirmed", true, three, disconnectThree, true, false, true, "Disconnected a@x.com"},
        {"disconnect, audio refused", true, three, disconnectThree, true, true, false,
         "Couldn't remove the recordings' audio. Try again."},
        {"disconnect while processing",
         true,
         {{S::processing, "/rec/live.caf", ""}},
         "",
         std::nullopt,
         false,
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messenger_.hideCurrent();
        const auto ann = account("a@x.com", QStringLiteral("Ann"));
        const auto work = calendar(ann, "Work");
        const QString review = meeting(work, "review");
        QStringList paths;
        for (const auto& [status, audio, transcript] : c.recordings) {
            recording(review, status, audio.isEmpty() ? std::nullopt : std::optional<QString>(audio),
                      transcript.isEmpty() ? std::nullopt : std::optional<QString>(transcript));
            if (!audio.isEmpty()) paths << audio;
        }
        ASSERT_TRUE(waitUntil([&] { return model_->accounts()->count() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return !model_->accounts()->rows().front().calendars.isEmpty(); }));

        const std::size_t callsBefore = native_.calls().size();
        native_.hold(QStringLiteral("deleteAudio"));

        if (c.disconnect)
            model_->disconnectAccount(ann.id);
        else
            model_->setCalendarEnabled(work.id, false);
        ASSERT_TRUE(waitForDialog(CalendarAccountsSectionModel::questionDialog));
        const QVariantMap asked = dialogProperties();
        if (c.confirm) {
            EXPECT_EQ(asked.value("title"), c.disconnect ? "Disconnect a@x.com?" : "Stop mirroring Work?");
            EXPECT_EQ(asked.value("message"), c.message);
            EXPECT_EQ(asked.value("confirmLabel"), c.disconnect ? "Disconnect" : "Stop mirroring");
            answer(CalendarAccountsSectionModel::questionDialog, *c.confirm);
        } else {
            EXPECT_EQ(asked.value("title"), "Stop the recording in progress first.");
            EXPECT_EQ(asked.value("confirmLabel"), "OK");
            EXPECT_EQ(asked.value("cancelLabel"), QString());
            answer(CalendarAccountsSectionModel::questionDialog, true);
        }
        const bool deletesAudio = c.confirm.value_or(false);
        if (deletesAudio) {
            for (qsizetype i = 0; i < paths.size(); ++i) {
                ASSERT_TRUE(waitUntil([&] { return native_.heldCount(QStringLiteral("deleteAudio")) > 0; }));
                EXPECT_EQ(count("meeting_recordings"), qint64(c.recordings.size())) << "the audio goes first";
                native_.release(QStringLiteral("deleteAudio"),
                                c.audioFails
                                    ? engine::MethodReply::failure({"deleteFailed", "Permission denied", {}})
                                    : engine::MethodReply::success({}));
            }
        }
        settle();
        QStringList deleted;
        for (std::size_t i = callsBefore; i < native_.calls().size(); ++i)
            if (native_.calls()[i].method == QStringLiteral("deleteAudio"))
                deleted << native_.calls()[i].arguments.value(u"audioPath").toString();
        EXPECT_EQ(deleted, deletesAudio ? paths : QStringList());
        EXPECT_EQ(count("meetings"), c.removed ? 0 : 1);
        EXPECT_EQ(count("meeting_recordings"), c.removed ? 0 : qint64(c.recordings.size()));
        EXPECT_EQ(count("calendar_accounts"), c.removed && c.disconnect ? 0 : 1);
        EXPECT_EQ(notice(), c.notice);

        await(db_.calendarAccountsDao().deleteAccount(ann.id));
        ASSERT_TRUE(waitUntil([&] { return model_->accounts()->count() == 0; }));
    }
}
