#include "app/core/calendar/calendar_sync_service.h"

#include "app/core/async/exception_message.h"
#include "app/core/calendar/calendar_log.h"
#include "app/core/meetings/google_event_mapper.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/state/clock.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>

namespace orvel {

CalendarSyncService::CalendarSyncService(std::shared_ptr<CalendarAccountsDao> accounts,
                                         std::shared_ptr<CalendarSubscriptionsDao> subscriptions,
                                         std::shared_ptr<MeetingsDao> meetings,
                                         std::shared_ptr<CalendarAuthService> auth,
                                         std::shared_ptr<GoogleCalendarApiClient> api,
                                         DeleteAudio deleteAudio)
    : accounts_(std::move(accounts)), subscriptions_(std::move(subscriptions)),
      meetings_(std::move(meetings)), auth_(std::move(auth)), api_(std::move(api)),
      deleteAudio_(std::move(deleteAudio)) {}

QCoro::Task<void> CalendarSyncService::syncAll(std::optional<QDateTime> now) {
    co_await syncAllWithResult(std::move(now));
}

QCoro::Task<CalendarSyncResult> CalendarSyncService::syncAllWithResult(std::optional<QDateTime> now) {
    const std::vector<CalendarAccount> accounts = co_await accounts_->getAll();
    QHash<QString, CalendarAccount> accountsById;
    for (const CalendarAccount& account : accounts)
        accountsById.insert(account.id, account);
    const QDateTime syncTime = (now ? *now : clockNow()).toUTC();

    CalendarSyncResult result;
    const std::vector<CalendarSubscription> enabled = co_await subscriptions_->getEnabled();
    // One calendar after another: each is one transaction on the one connection anyway.
    for (const CalendarSubscription& subscription : enabled) {
        const auto account = accountsById.constFind(subscription.accountId);
        if (account == accountsById.constEnd()) continue;
        std::exception_ptr failure;
        try {
            co_await syncSubscription(subscription, *account, syncTime);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) continue;
        qCWarning(lcCalendar).noquote() << QStringLiteral("Calendar sync failed for %1: %2")
                                               .arg(subscription.displayName, exceptionDetails(failure));
        result.failures.push_back({subscription, failure});
    }
    co_return result;
}

QCoro::Task<void> CalendarSyncService::syncSubscription(CalendarSubscription subscription,
                                                        CalendarAccount account, QDateTime now) {
    const QString token = co_await auth_->freshAccessToken(account);
    bool fullSync = !subscription.syncToken || !subscription.lastFullSyncAt ||
                    subscription.lastFullSyncAt->secsTo(now) >= fullSyncIntervalSeconds;

    std::optional<GoogleCalendarEventsPage> listing;
    // Named first: GCC 12 destroys a temporary made inside a co_await expression twice.
    std::optional<QString> sentToken;
    if (!fullSync) sentToken = subscription.syncToken;
    try {
        listing = co_await api_->listEvents(token, subscription.externalId, sentToken);
    } catch (const CalendarSyncTokenExpired&) {
        // Google forgot the token: list everything again, now, in this run.
        fullSync = true;
    }
    if (!listing) listing = co_await api_->listEvents(token, subscription.externalId, std::nullopt);

    const auto meetings = meetings_;
    const auto subscriptions = subscriptions_;
    const QDateTime updatedAt = clockNow();
    auto apply = [meetings, subscriptions, subscription, listing = std::move(*listing), fullSync, now,
                  updatedAt](SqlConnection& c) {
        return applyListing(c, *meetings, *subscriptions, subscription, listing, fullSync, now, updatedAt);
    };
    const CalendarListingApplied applied = co_await meetings_->transaction(std::move(apply));

    if (applied.orphanedAudio.isEmpty() || !deleteAudio_) co_return;
    try {
        co_await deleteAudio_(applied.orphanedAudio);
    } catch (...) {
        qCWarning(lcCalendar).noquote()
            << QStringLiteral("Deleting the audio of meetings removed from %1 failed: %2")
                   .arg(subscription.displayName, exceptionDetails(std::current_exception()));
    }
}

CalendarListingApplied CalendarSyncService::applyListing(SqlConnection& c, const MeetingsDao& meetings,
                                                         const CalendarSubscriptionsDao& subscriptions,
                                                         const CalendarSubscription& subscription,
                                                         const GoogleCalendarEventsPage& listing,
                                                         bool fullSync, const QDateTime& now,
                                                         const QDateTime& updatedAt) {
    CalendarListingApplied applied;
    const QString& calendar = subscription.id;
    QSet<QString> seen;
    std::vector<const GoogleCalendarEvent*> deferred;
    seen.reserve(qsizetype(listing.events.size()));

    for (const GoogleCalendarEvent& event : listing.events) {
        if (event.deleted) {
            applied.orphanedAudio << meetings.recordedAudioOfMirror(c, calendar, event.eventId);
            applied.deleted += meetings.deleteGoogleMirror(c, calendar, event.eventId);
            continue;
        }
        seen.insert(event.eventId);
        if (event.recurringEventId || event.cancelledOccurrence) {
            deferred.push_back(&event);
            continue;
        }
        meetings.upsertGoogleMirror(c, GoogleEventMapper::toMeetingCompanion(event, calendar), updatedAt);
        ++applied.upserted;
    }

    // Masters are all written by now, so an exception finds its master from the same listing too.
    for (const GoogleCalendarEvent* exception : deferred) {
        if (!exception->originalStart && !exception->start.isValid()) continue;
        const QString masterEventId = exception->recurringEventId.value_or(QString());
        const std::optional<QString> masterId = meetings.findGoogleMirrorId(c, calendar, masterEventId);
        if (!masterId) {
            qCInfo(lcCalendar).noquote()
                << QStringLiteral("Calendar sync: skipping exception %1 — master %2 not mirrored.")
                       .arg(exception->eventId, masterEventId);
            ++applied.skippedExceptions;
            continue;
        }
        meetings.upsertGoogleMirror(
            c, GoogleEventMapper::toExceptionCompanion(*exception, *masterId, calendar), updatedAt);
        ++applied.upserted;
    }

    // A full listing holds every event: what it lacks was deleted while no token was valid.
    if (fullSync) {
        applied.orphanedAudio << meetings.recordedAudioOfMirrorsNotIn(c, calendar, seen);
        applied.deleted += meetings.deleteMirrorsNotIn(c, calendar, seen);
    }
    applied.orphanedAudio.removeDuplicates();
    applied.deleted += meetings.pruneMirrorsEndingBefore(c, calendar, now.addSecs(-pruneHorizonSeconds));
    subscriptions.updateSyncToken(c, calendar, listing.nextSyncToken, fullSync, now, updatedAt);
    return applied;
}

QCoro::Task<void> CalendarSyncService::refreshCalendarsForAccount(CalendarAccount account) {
    const QString token = co_await auth_->freshAccessToken(account);
    const std::vector<GoogleCalendarInfo> calendars = co_await api_->listCalendars(token);
    for (const GoogleCalendarInfo& calendar : calendars)
        co_await subscriptions_->upsertSubscription(account.id, calendar.id, calendar.name, calendar.color);
}

const Provider<std::shared_ptr<CalendarSyncService>> calendarSyncServiceProvider{
    "calendarSyncServiceProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        // The recording service (and its channel) is reached only when a listing took recorded audio along.
        CalendarSyncService::DeleteAudio deleteAudio = [container](QStringList paths) {
            return container->read(meetingTranscriptionServiceProvider)->deleteAudioFiles(std::move(paths));
        };
        return std::make_shared<CalendarSyncService>(
            ref.watch(calendarAccountsDaoProvider), ref.watch(calendarSubscriptionsDaoProvider),
            ref.watch(meetingsDaoProvider), ref.watch(calendarAuthServiceProvider),
            ref.watch(googleCalendarApiClientProvider), std::move(deleteAudio));
    }};

} // namespace orvel
