#include "app/features/calendar_sync/calendar_accounts_section_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/calendar/calendar_accounts_providers.h"
#include "app/core/calendar/calendar_auth_service.h"
#include "app/core/calendar/calendar_error_message.h"
#include "app/core/calendar/calendar_sync_service.h"
#include "app/core/database/daos/calendar_subscriptions_dao.h"
#include "app/core/database/database_provider.h"
#include "app/core/recording/meeting_transcription_service.h"
#include "app/core/router/qml_component.h"
#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"

#include <QLoggingCategory>
#include <QVariantMap>
#include <algorithm>
#include <utility>

namespace orvel {

namespace {

Q_LOGGING_CATEGORY(lcCalendarSync, "orvel.calendar_sync")

const QString signInNotCompleted = QStringLiteral("Google sign-in was not completed.");
const QString recordingInProgress = QStringLiteral("Stop the recording in progress first.");
const QString audioNotRemoved = QStringLiteral("Couldn't remove the recordings' audio. Try again.");
const QString calendarNotChanged = QStringLiteral("Couldn't change the calendar. Try again.");

QString counted(int n, const QString& one, const QString& many) {
    return n == 1 ? QStringLiteral("1 ") + one : QString::number(n) + u' ' + many;
}

// The waiting dialog around a sign-in. Its Cancel, or the dialog going away, cancels the sign-in; once the
// sign-in has ended the dialog is closed if it is still open.
class SignInWait {
public:
    SignInWait(std::shared_ptr<RootNavigator> navigator, std::shared_ptr<SignInCancel> cancel)
        : navigator_(std::move(navigator)) {
        const QmlComponentName dialog{QString::fromLatin1(CalendarAccountsSectionModel::module),
                                      QString::fromLatin1(CalendarAccountsSectionModel::signInDialog)};
        QCoro::Task<QVariant> shown = navigator_->show(dialog);
        id_ = navigator_->idOf(dialog.name);
        runDetached(cancelWhenClosed(std::move(shown), std::move(cancel), ended_),
                    QStringLiteral("Waiting for Google sign-in"));
    }
    SignInWait(const SignInWait&) = delete;
    SignInWait& operator=(const SignInWait&) = delete;
    ~SignInWait() { close(); }

    void close() {
        if (*ended_) return;
        *ended_ = true;
        navigator_->close(id_);
    }

private:
    static QCoro::Task<void> cancelWhenClosed(QCoro::Task<QVariant> shown,
                                              std::shared_ptr<SignInCancel> cancel,
                                              std::shared_ptr<bool> ended) {
        co_await std::move(shown);
        if (!*ended) cancel->cancel();
    }

    std::shared_ptr<RootNavigator> navigator_;
    int id_ = 0;
    std::shared_ptr<bool> ended_ = std::make_shared<bool>(false);
};

// Asks on the root navigator; true only when the user chose `confirmLabel`. Without a cancel label the
// dialog only tells.
QCoro::Task<bool> ask(std::shared_ptr<RootNavigator> navigator, QString title, QString message,
                      QString confirmLabel, QString cancelLabel) {
    const QmlComponentName dialog{QString::fromLatin1(CalendarAccountsSectionModel::module),
                                  QString::fromLatin1(CalendarAccountsSectionModel::questionDialog)};
    const QVariantMap properties{{QStringLiteral("title"), title},
                                 {QStringLiteral("message"), message},
                                 {QStringLiteral("confirmLabel"), confirmLabel},
                                 {QStringLiteral("cancelLabel"), cancelLabel},
                                 {QStringLiteral("destructive"), !cancelLabel.isEmpty()}};
    const QVariant answer = co_await navigator->show(dialog, properties);
    co_return answer.isValid() && answer.toBool();
}

QCoro::Task<void> tellRecordingInProgress(std::shared_ptr<RootNavigator> navigator) {
    co_await ask(std::move(navigator), recordingInProgress, QString(), QStringLiteral("OK"), QString());
}

QVariantList calendarEntries(const std::vector<CalendarSubscription>& calendars) {
    QVariantList entries;
    for (const CalendarSubscription& c : calendars)
        entries << QVariantMap{{QStringLiteral("id"), c.id},
                               {QStringLiteral("name"), c.displayName},
                               {QStringLiteral("enabled"), c.enabled},
                               {QStringLiteral("optionalAttendance"), c.optionalAttendanceDefault}};
    return entries;
}

} // namespace

QString calendarSyncFailureMessage(const CalendarSyncResult& result,
                                   const std::vector<CalendarAccount>& accounts) {
    QHash<QString, QString> emails;
    for (const CalendarAccount& account : accounts)
        emails.insert(account.id, account.email);
    QStringList toReconnect;
    for (const CalendarSyncFailure& failure : result.failures) {
        bool needsReconnect = false;
        if (failure.error) {
            try {
                std::rethrow_exception(failure.error);
            } catch (const CalendarAuthException& e) {
                needsReconnect = e.needsReconnect();
            } catch (...) {
            }
        }
        if (!needsReconnect) continue;
        const QString label = emails.contains(failure.subscription.accountId)
                                  ? emails.value(failure.subscription.accountId)
                                  : failure.subscription.displayName;
        if (!toReconnect.contains(label)) toReconnect << label;
    }
    if (toReconnect.isEmpty())
        return QStringLiteral("Couldn't sync %1.").arg(calendarCountLabel(int(result.failures.size())));
    if (toReconnect.size() == 1)
        return QStringLiteral("Reconnect %1 to keep syncing calendars.").arg(toReconnect.front());
    return QStringLiteral("Reconnect %1 calendar accounts to keep syncing.").arg(toReconnect.size());
}

QString recordingsPhrase(const MirroredMeetingRecordings& recordings) {
    if (recordings.recordings == 0) return {};
    QString phrase =
        counted(recordings.recordings, QStringLiteral("recording"), QStringLiteral("recordings"));
    if (recordings.transcripts > 0)
        phrase += QStringLiteral(" and ") + counted(recordings.transcripts, QStringLiteral("transcript"),
                                                    QStringLiteral("transcripts"));
    return phrase;
}

QString stopMirroringMessage(const MirroredMeetingRecordings& recordings) {
    if (recordings.recordings == 0) return QStringLiteral("Its meetings leave Orvel. Notes stay.");
    return QStringLiteral("Its meetings leave Orvel with %1. Notes stay.").arg(recordingsPhrase(recordings));
}

QString disconnectMessage(const MirroredMeetingRecordings& recordings) {
    if (recordings.recordings == 0)
        return QStringLiteral("Its calendars and meetings leave Orvel, with their attendance answers and "
                              "project links. Notes stay.");
    return QStringLiteral("Its calendars and meetings leave Orvel, with their attendance answers, project "
                          "links, %1. Notes stay.")
        .arg(recordingsPhrase(recordings));
}

QString calendarAccountTitle(const CalendarAccount& account) {
    return account.displayName && !account.displayName->isEmpty() ? *account.displayName : account.email;
}

QString calendarAccountSubtitle(const CalendarAccount& account,
                                const std::vector<CalendarSubscription>& calendars, bool expanded) {
    if (!expanded && !calendars.empty()) {
        const auto enabled = std::count_if(calendars.begin(), calendars.end(),
                                           [](const CalendarSubscription& c) { return c.enabled; });
        return QStringLiteral("%1 of %2 selected").arg(enabled).arg(calendars.size());
    }
    return calendarAccountTitle(account) != account.email ? account.email : QString();
}

CalendarAccountListModel::CalendarAccountListModel(QObject* parent)
    : RowListModel<CalendarAccountRow>(
          {{"accountId", [](const CalendarAccountRow& r) { return QVariant(r.id); }},
           {"email", [](const CalendarAccountRow& r) { return QVariant(r.email); }},
           {"title", [](const CalendarAccountRow& r) { return QVariant(r.title); }},
           {"subtitle", [](const CalendarAccountRow& r) { return QVariant(r.subtitle); }},
           {"expanded", [](const CalendarAccountRow& r) { return QVariant(r.expanded); }},
           {"calendars", [](const CalendarAccountRow& r) { return QVariant(r.calendars); }}},
          parent) {}

void CalendarAccountListModel::update(std::vector<CalendarAccountRow> rows) {
    const auto& current = this->rows();
    const bool sameAccounts =
        rows.size() == current.size() &&
        std::equal(rows.begin(), rows.end(), current.begin(),
                   [](const CalendarAccountRow& a, const CalendarAccountRow& b) { return a.id == b.id; });
    if (!sameAccounts) {
        resetRows(std::move(rows));
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == current[i]) continue;
        mutableRows()[i] = std::move(rows[i]);
        rowChanged(int(i));
    }
}

CalendarAccountsSectionModel::CalendarAccountsSectionModel(QObject* parent) : ViewModel(parent) {}

CalendarAccountsSectionModel::~CalendarAccountsSectionModel() {
    *alive_ = false;
}

bool CalendarAccountsSectionModel::busy() const {
    return working_ || syncStatus_.activity == CalendarSyncActivity::refreshingCalendars ||
           syncStatus_.activity == CalendarSyncActivity::syncing;
}

void CalendarAccountsSectionModel::bind(ProviderContainer& /*container*/) {
    watch(calendarAccountsProvider, [this](const AsyncValue<std::vector<CalendarAccount>>& accounts) {
        // Empty while loading; a failed read keeps what was shown.
        if (accounts.hasValue())
            setAccounts(accounts.value());
        else if (accounts.isLoading() && accounts_.empty())
            setAccounts({});
    });
    watch(calendarSyncControllerProvider, [this](const CalendarSyncStatus& status) {
        const bool wasBusy = busy();
        syncStatus_ = status;
        if (busy() != wasBusy) emit changed();
    });
}

void CalendarAccountsSectionModel::setAccounts(std::vector<CalendarAccount> accounts) {
    const bool had = hasAccounts();
    accounts_ = std::move(accounts);
    QSet<QString> ids;
    for (const CalendarAccount& account : accounts_) {
        ids.insert(account.id);
        if (calendarWatches_.count(account.id)) continue;
        const QString id = account.id;
        calendarWatches_.emplace(
            id, container().listen(
                    calendarSubscriptionsForAccountProvider(id),
                    [this, id](const AsyncValue<std::vector<CalendarSubscription>>& calendars) {
                        if (calendars.hasValue())
                            calendars_.insert(id, calendars.value());
                        else if (!calendars_.contains(id))
                            calendars_.insert(id, {});
                        rebuild();
                    },
                    ListenOptions{.fireImmediately = true}));
    }
    for (auto it = calendarWatches_.begin(); it != calendarWatches_.end();) {
        if (ids.contains(it->first)) {
            ++it;
            continue;
        }
        calendars_.remove(it->first);
        expanded_.remove(it->first);
        it = calendarWatches_.erase(it);
    }
    rebuild();
    if (had != hasAccounts()) emit changed();
}

void CalendarAccountsSectionModel::rebuild() {
    std::vector<CalendarAccountRow> rows;
    rows.reserve(accounts_.size());
    for (const CalendarAccount& account : accounts_) {
        const std::vector<CalendarSubscription> calendars = calendars_.value(account.id);
        const bool expanded = expanded_.contains(account.id);
        rows.push_back({account.id, account.email, calendarAccountTitle(account),
                        calendarAccountSubtitle(account, calendars, expanded), expanded,
                        calendarEntries(calendars)});
    }
    rows_.update(std::move(rows));
}

std::optional<CalendarAccount> CalendarAccountsSectionModel::accountById(const QString& id) const {
    for (const CalendarAccount& account : accounts_)
        if (account.id == id) return account;
    return std::nullopt;
}

std::optional<CalendarSubscription> CalendarAccountsSectionModel::calendarById(const QString& id) const {
    for (const auto& calendars : calendars_)
        for (const CalendarSubscription& calendar : calendars)
            if (calendar.id == id) return calendar;
    return std::nullopt;
}

void CalendarAccountsSectionModel::toggleExpanded(const QString& accountId) {
    if (expanded_.contains(accountId))
        expanded_.remove(accountId);
    else
        expanded_.insert(accountId);
    rebuild();
}

void CalendarAccountsSectionModel::notice(const QString& text) {
    if (messenger_) messenger_->showSelfDismissing(text, {}, 4000);
}

void CalendarAccountsSectionModel::start(QCoro::Task<void> task, const QString& what) {
    ++running_;
    working_ = true;
    emit changed();
    auto tracked = [](QCoro::Task<void> inner, CalendarAccountsSectionModel* self,
                      std::shared_ptr<bool> alive) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await std::move(inner);
        } catch (...) {
            failure = std::current_exception();
        }
        if (*alive && --self->running_ == 0) {
            self->working_ = false;
            emit self->changed();
            auto waiters = std::exchange(self->idleWaiters_, {});
            for (auto& waiter : waiters)
                waiter.resolve(true);
        }
        if (failure) std::rethrow_exception(failure);
    };
    runDetached(tracked(std::move(task), this, alive_), what);
}

QCoro::Task<void> CalendarAccountsSectionModel::settled() {
    if (running_ == 0) co_return;
    engine::Completion<bool> idle;
    idleWaiters_.push_back(idle);
    co_await idle;
}

void CalendarAccountsSectionModel::connectAccount() {
    if (busy()) return;
    start(doConnect(), QStringLiteral("Connecting a Google account"));
}

void CalendarAccountsSectionModel::syncCalendars() {
    if (busy()) return;
    start(doSync(), QStringLiteral("Syncing calendars"));
}

void CalendarAccountsSectionModel::refreshAccount(const QString& accountId) {
    const auto account = accountById(accountId);
    if (busy() || !account) return;
    start(doRefresh(*account), QStringLiteral("Refreshing an account's calendars"));
}

void CalendarAccountsSectionModel::reconnectAccount(const QString& accountId) {
    const auto account = accountById(accountId);
    if (busy() || !account) return;
    start(doReconnect(*account), QStringLiteral("Reconnecting a Google account"));
}

void CalendarAccountsSectionModel::disconnectAccount(const QString& accountId) {
    const auto account = accountById(accountId);
    if (busy() || !account) return;
    start(doDisconnect(*account), QStringLiteral("Disconnecting a Google account"));
}

void CalendarAccountsSectionModel::setCalendarEnabled(const QString& subscriptionId, bool enabled) {
    const auto calendar = calendarById(subscriptionId);
    if (busy() || !calendar || calendar->enabled == enabled) return;
    start(doSetEnabled(*calendar, enabled), QStringLiteral("Choosing a calendar"));
}

void CalendarAccountsSectionModel::setOptionalAttendance(const QString& subscriptionId, bool optional) {
    if (busy() || !calendarById(subscriptionId)) return;
    start(doSetOptional(subscriptionId, optional), QStringLiteral("Marking a calendar optional"));
}

QCoro::Task<void> CalendarAccountsSectionModel::doConnect() {
    const auto alive = alive_;
    const auto auth = container().read(calendarAuthServiceProvider);
    const auto navigator = container().read(rootNavigatorKey);
    CalendarSyncController& sync = container().notifier(calendarSyncControllerProvider);
    QString message;
    try {
        auto cancel = std::make_shared<SignInCancel>();
        std::optional<CalendarAccount> account;
        {
            SignInWait wait(navigator, cancel);
            account = co_await auth->connect(cancel);
        }
        if (!account) {
            message = signInNotCompleted;
        } else {
            co_await sync.refreshCalendarsForAccount(*account);
            const CalendarSyncResult result = co_await sync.syncAllWithResult();
            message = result.hasFailures()
                          ? QStringLiteral("Connected %1, but %2 couldn't sync.")
                                .arg(account->email, calendarCountLabel(int(result.failures.size())))
                          : QStringLiteral("Connected ") + account->email;
        }
    } catch (const CalendarAuthException& e) {
        message = e.message();
    } catch (...) {
        qCWarning(lcCalendarSync).noquote()
            << "Calendar account connect failed:" << exceptionDetails(std::current_exception());
        message = QStringLiteral("Couldn't connect the Google account.");
    }
    if (*alive) notice(message);
}

QCoro::Task<void> CalendarAccountsSectionModel::doReconnect(CalendarAccount account) {
    const auto alive = alive_;
    const auto auth = container().read(calendarAuthServiceProvider);
    const auto navigator = container().read(rootNavigatorKey);
    CalendarSyncController& sync = container().notifier(calendarSyncControllerProvider);
    QString message;
    try {
        auto cancel = std::make_shared<SignInCancel>();
        bool renewed = false;
        {
            SignInWait wait(navigator, cancel);
            renewed = co_await auth->reauthorize(account, cancel);
        }
        if (!renewed) {
            message = signInNotCompleted;
        } else {
            const CalendarSyncResult result = co_await sync.syncAllWithResult();
            message = result.hasFailures()
                          ? QStringLiteral("Updated permissions for %1, but %2 couldn't sync.")
                                .arg(account.email, calendarCountLabel(int(result.failures.size())))
                          : QStringLiteral("Updated permissions for ") + account.email;
        }
    } catch (const CalendarAuthException& e) {
        message = e.message();
    } catch (...) {
        qCWarning(lcCalendarSync).noquote() << "Calendar reauthorize failed for" << account.email + u':'
                                            << exceptionDetails(std::current_exception());
        message = QStringLiteral("Couldn't update permissions.");
    }
    if (*alive) notice(message);
}

QCoro::Task<void> CalendarAccountsSectionModel::doRefresh(CalendarAccount account) {
    const auto alive = alive_;
    CalendarSyncController& sync = container().notifier(calendarSyncControllerProvider);
    QString message;
    try {
        co_await sync.refreshCalendarsForAccount(account);
        message = QStringLiteral("Updated calendars for ") + account.email;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qCWarning(lcCalendarSync).noquote()
            << "Calendar refresh failed for" << account.email + u':' << exceptionDetails(error);
        message = calendarErrorMessage(error, account.email);
    }
    if (*alive) notice(message);
}

QCoro::Task<void> CalendarAccountsSectionModel::doSync() {
    const auto alive = alive_;
    CalendarSyncController& sync = container().notifier(calendarSyncControllerProvider);
    QString message;
    try {
        const CalendarSyncResult result = co_await sync.syncAllWithResult();
        if (!*alive) co_return;
        message = result.hasFailures() ? calendarSyncFailureMessage(result, accounts_)
                                       : QStringLiteral("Calendar sync complete");
    } catch (...) {
        qCWarning(lcCalendarSync).noquote()
            << "Calendar sync failed:" << exceptionDetails(std::current_exception());
        message = QStringLiteral("Couldn't sync calendars.");
    }
    if (*alive) notice(message);
}

QCoro::Task<void> CalendarAccountsSectionModel::doDisconnect(CalendarAccount account) {
    const auto alive = alive_;
    const auto auth = container().read(calendarAuthServiceProvider);
    const auto navigator = container().read(rootNavigatorKey);
    const auto recordings = container().read(meetingRecordingsDaoProvider);
    const auto transcription = container().read(meetingTranscriptionServiceProvider);
    std::optional<QString> message;
    try {
        MirroredMeetingRecordings found = co_await recordings->recordingsOfAccount(account.id);
        if (found.active) {
            co_await tellRecordingInProgress(navigator);
            co_return;
        }
        const bool confirmed =
            co_await ask(navigator, QStringLiteral("Disconnect %1?").arg(account.email),
                         disconnectMessage(found), QStringLiteral("Disconnect"), QStringLiteral("Cancel"));
        if (!confirmed) co_return;
        // What is there now: a recording may have started or ended while the question was open.
        found = co_await recordings->recordingsOfAccount(account.id);
        if (found.active) {
            co_await tellRecordingInProgress(navigator);
            co_return;
        }
        bool audioRemoved = true;
        if (!found.audioPaths.isEmpty()) {
            try {
                co_await transcription->deleteAudioFiles(found.audioPaths);
            } catch (...) {
                qCWarning(lcCalendarSync).noquote()
                    << "Removing the audio of" << account.email
                    << "recordings failed:" << exceptionDetails(std::current_exception());
                audioRemoved = false;
            }
        }
        if (!audioRemoved) {
            message = audioNotRemoved;
        } else {
            co_await auth->disconnect(account.id);
            message = QStringLiteral("Disconnected ") + account.email;
        }
    } catch (...) {
        qCWarning(lcCalendarSync).noquote() << "Calendar disconnect failed for" << account.email + u':'
                                            << exceptionDetails(std::current_exception());
        message = QStringLiteral("Couldn't disconnect the account.");
    }
    if (message && *alive) notice(*message);
}

QCoro::Task<void> CalendarAccountsSectionModel::doSetEnabled(CalendarSubscription calendar, bool enabled) {
    const auto alive = alive_;
    const auto subscriptions = container().read(calendarSubscriptionsDaoProvider);
    const auto navigator = container().read(rootNavigatorKey);
    const auto recordings = container().read(meetingRecordingsDaoProvider);
    const auto transcription = container().read(meetingTranscriptionServiceProvider);
    std::optional<QString> message;
    try {
        if (!enabled) {
            MirroredMeetingRecordings found = co_await recordings->recordingsOfCalendar(calendar.id);
            if (found.active) {
                co_await tellRecordingInProgress(navigator);
                co_return;
            }
            if (found.recordings > 0) {
                const bool confirmed = co_await ask(
                    navigator, QStringLiteral("Stop mirroring %1?").arg(calendar.displayName),
                    stopMirroringMessage(found), QStringLiteral("Stop mirroring"), QStringLiteral("Cancel"));
                if (!confirmed) co_return;
                found = co_await recordings->recordingsOfCalendar(calendar.id);
                if (found.active) {
                    co_await tellRecordingInProgress(navigator);
                    co_return;
                }
            }
            if (!found.audioPaths.isEmpty()) {
                bool audioRemoved = true;
                try {
                    co_await transcription->deleteAudioFiles(found.audioPaths);
                } catch (...) {
                    qCWarning(lcCalendarSync).noquote()
                        << "Removing the audio of" << calendar.displayName
                        << "recordings failed:" << exceptionDetails(std::current_exception());
                    audioRemoved = false;
                }
                if (!audioRemoved) {
                    if (*alive) notice(audioNotRemoved);
                    co_return;
                }
            }
        }
        co_await subscriptions->setEnabled(calendar.id, enabled);
    } catch (...) {
        qCWarning(lcCalendarSync).noquote() << "Choosing calendar" << calendar.displayName
                                            << "failed:" << exceptionDetails(std::current_exception());
        message = calendarNotChanged;
    }
    if (message && *alive) notice(*message);
}

QCoro::Task<void> CalendarAccountsSectionModel::doSetOptional(QString subscriptionId, bool optional) {
    const auto alive = alive_;
    const auto subscriptions = container().read(calendarSubscriptionsDaoProvider);
    std::optional<QString> message;
    try {
        co_await subscriptions->setOptionalAttendanceDefault(subscriptionId, optional);
    } catch (...) {
        qCWarning(lcCalendarSync).noquote()
            << "Marking a calendar optional failed:" << exceptionDetails(std::current_exception());
        message = calendarNotChanged;
    }
    if (message && *alive) notice(*message);
}

} // namespace orvel
