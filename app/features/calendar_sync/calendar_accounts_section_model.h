#pragma once

// The Calendars pane's accounts: connecting Google accounts, reconnecting them for new permissions,
// disconnecting them, choosing which calendars are mirrored and which count as optional, refreshing an
// account's calendar list and syncing by hand. Every outcome is one snack bar; the questions and the
// sign-in wait are dialogs on the root navigator. Meetings that leave with a calendar or an account take
// their recordings along, so those are named first and their audio deleted before the rows.

#include "app/core/async/subscription.h"
#include "app/core/calendar/calendar_sync_controller.h"
#include "app/core/database/daos/meeting_recordings_dao.h"
#include "app/core/database/tables/calendar_accounts.h"
#include "app/core/database/tables/calendar_subscriptions.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "engine/completion.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

struct CalendarSyncResult;

// The sentence for a manual sync whose calendars failed: the one account to reconnect by its address,
// how many accounts when several need it, or how many calendars failed.
QString calendarSyncFailureMessage(const CalendarSyncResult& result,
                                   const std::vector<CalendarAccount>& accounts);

// "3 recordings and 2 transcripts", "1 recording"; empty when there are none.
QString recordingsPhrase(const MirroredMeetingRecordings& recordings);
// What unticking a calendar with recordings says will go.
QString stopMirroringMessage(const MirroredMeetingRecordings& recordings);
// What disconnecting an account says will go.
QString disconnectMessage(const MirroredMeetingRecordings& recordings);

// The display name when there is one, else the address.
QString calendarAccountTitle(const CalendarAccount& account);
// Collapsed with calendars: "2 of 3 selected"; otherwise the address under a display name, else nothing.
QString calendarAccountSubtitle(const CalendarAccount& account,
                                const std::vector<CalendarSubscription>& calendars, bool expanded);

// One account block as the section draws it.
struct CalendarAccountRow {
    QString id;
    QString email;
    QString title;
    QString subtitle;
    bool expanded = false;
    // Each {id, name, enabled, optionalAttendance}, by name.
    QVariantList calendars;

    bool operator==(const CalendarAccountRow&) const = default;
};

// The account blocks. Rows of the same accounts change in place, so an open block stays open and
// animates.
class CalendarAccountListModel : public RowListModel<CalendarAccountRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Roles {
        AccountIdRole = Qt::UserRole + 1,
        EmailRole,
        TitleRole,
        SubtitleRole,
        ExpandedRole,
        CalendarsRole
    };

    explicit CalendarAccountListModel(QObject* parent = nullptr);
    void update(std::vector<CalendarAccountRow> rows);
};

class CalendarAccountsSectionModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(orvel::SnackBarMessenger* messenger MEMBER messenger_)
    Q_PROPERTY(orvel::CalendarAccountListModel* accounts READ accounts CONSTANT)
    Q_PROPERTY(bool hasAccounts READ hasAccounts NOTIFY changed)
    // Every control is off: this section or a sync started elsewhere is at work.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // This section's own operation runs (its spinner shows).
    Q_PROPERTY(bool working READ working NOTIFY changed)
public:
    static constexpr const char* module = "Orvel.CalendarSync";
    static constexpr const char* signInDialog = "CalendarSignInDialog";
    static constexpr const char* questionDialog = "CalendarQuestionDialog";

    explicit CalendarAccountsSectionModel(QObject* parent = nullptr);
    ~CalendarAccountsSectionModel() override;

    CalendarAccountListModel* accounts() { return &rows_; }
    bool hasAccounts() const { return !accounts_.empty(); }
    bool busy() const;
    bool working() const { return working_; }

    Q_INVOKABLE void connectAccount();
    Q_INVOKABLE void syncCalendars();
    Q_INVOKABLE void refreshAccount(const QString& accountId);
    Q_INVOKABLE void reconnectAccount(const QString& accountId);
    Q_INVOKABLE void disconnectAccount(const QString& accountId);
    Q_INVOKABLE void toggleExpanded(const QString& accountId);
    Q_INVOKABLE void setCalendarEnabled(const QString& subscriptionId, bool enabled);
    Q_INVOKABLE void setOptionalAttendance(const QString& subscriptionId, bool optional);

    // Resolves once every operation started here has ended (tests).
    QCoro::Task<void> settled();

signals:
    void changed();

protected:
    void bind(ProviderContainer& container) override;

private:
    void setAccounts(std::vector<CalendarAccount> accounts);
    void rebuild();
    std::optional<CalendarAccount> accountById(const QString& id) const;
    std::optional<CalendarSubscription> calendarById(const QString& id) const;
    void start(QCoro::Task<void> task, const QString& what);
    void notice(const QString& text);

    QCoro::Task<void> doConnect();
    QCoro::Task<void> doSync();
    QCoro::Task<void> doRefresh(CalendarAccount account);
    QCoro::Task<void> doReconnect(CalendarAccount account);
    QCoro::Task<void> doDisconnect(CalendarAccount account);
    QCoro::Task<void> doSetEnabled(CalendarSubscription calendar, bool enabled);
    QCoro::Task<void> doSetOptional(QString subscriptionId, bool optional);

    QPointer<SnackBarMessenger> messenger_;
    CalendarAccountListModel rows_;
    std::vector<CalendarAccount> accounts_;
    QHash<QString, std::vector<CalendarSubscription>> calendars_;
    std::map<QString, Subscription> calendarWatches_;
    QSet<QString> expanded_;
    CalendarSyncStatus syncStatus_;
    bool working_ = false;
    int running_ = 0;
    std::vector<engine::Completion<bool>> idleWaiters_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace orvel
