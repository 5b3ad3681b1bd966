#pragma once

// What the calendar accounts section's tests share: Google sign-in and sync as scripted, the native
// recorder played by the test, and a container over a fresh database with helpers to fill it.

#include "app/core/ai_assist/mirrored_meeting_router.h"
#include "app/core/async/shared_future.h"
#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/calendar/calendar_sync_service.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/gen_id.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "tests/support/database_fixture.h"
#include "tests/support/fake_native_channel.h"
#include "tests/support/scoped_time_zone.h"
#include "tests/support/test_clock.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace orvel::test {

// Sign-in as scripted: it ends as an account (written like the real service writes it), as nothing, or
// with an error, optionally after a gate the test opens.
class ScriptedAuth final : public CalendarAuthService {
public:
    CalendarAccountsDao* accounts = nullptr;
    std::optional<std::pair<QString, QString>> signInAs;
    std::exception_ptr failure;
    bool renewed = true;
    std::optional<SharedFuture<void>> hold;
    std::shared_ptr<SignInCancel> lastCancel;
    QStringList disconnected;

    QCoro::Task<std::optional<CalendarAccount>> connect(std::shared_ptr<SignInCancel> cancel) override {
        lastCancel = cancel;
        co_await wait();
        if (failure) std::rethrow_exception(failure);
        if ((cancel && cancel->isCancelled()) || !signInAs) co_return std::nullopt;
        const QString email = signInAs->first;
        const std::optional<QString> name = signInAs->second;
        co_return co_await accounts->upsertAccount(email, name, "google_refresh_token:" + email);
    }
    QCoro::Task<bool> reauthorize(CalendarAccount, std::shared_ptr<SignInCancel> cancel) override {
        lastCancel = cancel;
        co_await wait();
        if (failure) std::rethrow_exception(failure);
        co_return renewed && !(cancel && cancel->isCancelled());
    }
    QCoro::Task<void> disconnect(QString accountId) override {
        disconnected << accountId;
        co_await accounts->deleteAccount(accountId);
    }
    QCoro::Task<QString> freshAccessToken(CalendarAccount) override { co_return QStringLiteral("token"); }

private:
    QCoro::Task<void> wait() {
        if (!hold) co_return;
        const SharedFuture<void> gate = *hold;
        co_await gate;
    }
};

// Syncs and refreshes that end as scripted, optionally after a gate.
class ScriptedSync final : public CalendarSyncService {
public:
    ScriptedSync() : CalendarSyncService(nullptr, nullptr, nullptr, nullptr, nullptr, {}) {}

    int syncs = 0;
    int refreshes = 0;
    CalendarSyncResult result;
    std::exception_ptr syncError;
    std::exception_ptr refreshError;
    std::optional<SharedFuture<void>> hold;

    QCoro::Task<CalendarSyncResult> syncAllWithResult(std::optional<QDateTime>) override {
        ++syncs;
        if (hold) {
            const SharedFuture<void> gate = *hold;
            co_await gate;
        }
        if (syncError) std::rethrow_exception(syncError);
        co_return CalendarSyncResult(result);
    }
    QCoro::Task<void> refreshCalendarsForAccount(CalendarAccount) override {
        ++refreshes;
        if (refreshError) std::rethrow_exception(refreshError);
        co_return;
    }
};

// Files nothing after a sync.
class NoMeetingRouting final : public MirroredMeetingRouter {
public:
    NoMeetingRouting() = default;
    QCoro::Task<int> routeNewlyMirrored() override { co_return 0; }
};

inline CalendarSyncFailure failureOf(const CalendarSubscription& calendar, std::exception_ptr error) {
    return CalendarSyncFailure{calendar, std::move(error)};
}

inline std::exception_ptr reconnectError() {
    return std::make_exception_ptr(CalendarAuthException(QStringLiteral("expired"), true));
}

// A container over a fresh database in New York time, with the scripted services and the recorder.
class CalendarSectionFixture : public ::testing::Test {
protected:
    ScopedTimeZone zone_{"America/New_York"};
    TestClock clock_{local(2025, 3, 4, 10, 0)};
    ScopedClock useClock_{clock_};
    QTemporaryDir dir_{scratchTemplate()};
    engine::MessengerPair pair_;
    FakeNativeChannel native_{pair_.first(), u"meeting_transcription"};
    std::shared_ptr<ScriptedAuth> auth_ = std::make_shared<ScriptedAuth>();
    std::shared_ptr<ScriptedSync> sync_ = std::make_shared<ScriptedSync>();
    ProviderContainer container_{{
        appDataDirectoryProvider.overrideWithValue(dir_.path()),
        calendarAuthServiceProvider.overrideWithValue(std::shared_ptr<CalendarAuthService>(auth_)),
        calendarSyncServiceProvider.overrideWithValue(std::shared_ptr<CalendarSyncService>(sync_)),
        mirroredMeetingRouterProvider.overrideWithValue(
            std::shared_ptr<MirroredMeetingRouter>(std::make_shared<NoMeetingRouting>())),
        meetingTranscriptionChannelProvider.overrideWithValue(
            std::make_shared<MeetingTranscriptionChannel>(pair_.second())),
    }};
    AppDatabase& db_ = *container_.read(appDatabaseProvider);
    std::shared_ptr<RootNavigator> navigator_ = container_.read(rootNavigatorKey);

    CalendarSectionFixture() {
        auth_->accounts = &db_.calendarAccountsDao();
        native_.answerNothing(QStringLiteral("deleteAudio"));
    }

    CalendarAccount account(const QString& email, std::optional<QString> name = std::nullopt) {
        return await(db_.calendarAccountsDao().upsertAccount(email, name, "google_refresh_token:" + email));
    }
    CalendarSubscription calendar(const CalendarAccount& owner, const QString& name, bool enabled = true) {
        const auto added =
            await(db_.calendarSubscriptionsDao().upsertSubscription(owner.id, name.toLower(), name, {}));
        if (!enabled) await(db_.calendarSubscriptionsDao().setEnabled(added.id, false));
        return *await(db_.calendarSubscriptionsDao().getById(added.id));
    }
    QString meeting(const CalendarSubscription& on, const QString& eventId) {
        auto row = MeetingsCompanion::insert(eventId, clock_.now(), clock_.now().addSecs(1800));
        const QString id = genId();
        row.id = id;
        row.origin = MeetingOrigin::google;
        row.calendarSubscriptionId = on.id;
        row.externalId = eventId;
        await(db_.transaction([&db = db_, row](SqlConnection& c) { c.insert(db.meetings(), row); }));
        return id;
    }
    QString recording(const QString& meetingId, RecordingStatus status, std::optional<QString> audio,
                      std::optional<QString> transcript = std::nullopt) {
        auto row = MeetingRecordingsCompanion::insert(meetingId);
        const QString id = genId();
        row.id = id;
        row.status = status;
        row.audioPath = audio;
        row.transcript = transcript;
        row.startedAt = clock_.now();
        row.createdAt = clock_.now();
        row.updatedAt = clock_.now();
        await(db_.transaction([&db = db_, row](SqlConnection& c) { c.insert(db.meetingRecordings(), row); }));
        return id;
    }
    qint64 count(const QString& table) {
        return await(db_.run([table](SqlConnection& c) {
            return c.querySingle(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(table)).integer(u"n");
        }));
    }
};

} // namespace orvel::test
