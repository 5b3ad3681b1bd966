#pragma once

#include "app/core/projects/review_inbox.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

// The line under a review's title: its id, its author, and where its open task stands.
QString reviewEntryDetail(const ReviewInboxEntry& entry);
// "Pick the reviews to queue", or "3 reviews  ·  1h 45m".
QString reviewPicksSummary(const std::vector<ReviewPick>& picks);
// "today", "tomorrow" or "Tue, Mar 10".
QString reviewDayLabel(const QDateTime& day, const QDateTime& today);
// The next calendar day's start: on the day the clocks go back that is not today + 24 hours.
QDateTime nextCalendarDay(const QDateTime& day);

// An entry as the list shows it: its estimate and whether it is picked.
struct ReviewInboxRow {
    ReviewInboxEntry entry;
    int estimate = 0;
    bool picked = false;
    bool operator==(const ReviewInboxRow&) const = default;
};

class ReviewInboxEntryListModel : public RowListModel<ReviewInboxRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        UrlRole = Qt::UserRole + 1,
        ExternalIdRole,
        TitleRole,
        DetailRole,
        HasProjectRole,
        EstimateRole,
        PickedRole,
    };

    explicit ReviewInboxEntryListModel(QObject* parent = nullptr);
};

// The review inbox: the pull requests waiting on the user's review on every connected GitHub host, each
// with an estimate, queued as code-review tasks on one day. Ends with `finished(tasks)` once queued.
class ReviewInboxDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    // "<host>: <message>" for each host that could not be searched.
    Q_PROPERTY(QStringList hostErrors READ hostErrors NOTIFY changed)
    Q_PROPERTY(orvel::ReviewInboxEntryListModel* entries READ entries CONSTANT)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY changed)
    // [{minutes, label}]
    Q_PROPERTY(QVariantList estimateChoices READ estimateChoices CONSTANT)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString queueText READ queueText NOTIFY changed)
    Q_PROPERTY(bool canQueue READ canQueue NOTIFY changed)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    // "today", "tomorrow" or "other".
    Q_PROPERTY(QString dayChoice READ dayChoice NOTIFY changed)
    Q_PROPERTY(QString pickDayText READ pickDayText NOTIFY changed)
    // "yyyy-MM-dd": the target day and the range the picker offers.
    Q_PROPERTY(QString targetDay READ targetDayText NOTIFY changed)
    Q_PROPERTY(QString firstDay READ firstDayText NOTIFY changed)
    Q_PROPERTY(QString lastDay READ lastDayText NOTIFY changed)
public:
    enum State { Loading, NotConnected, Ready, Error };
    Q_ENUM(State)

    explicit ReviewInboxDialogModel(QObject* parent = nullptr);
    ~ReviewInboxDialogModel() override;

    State state() const { return state_; }
    QString loadError() const { return loadError_; }
    QStringList hostErrors() const { return hostErrors_; }
    ReviewInboxEntryListModel* entries() const { return list_; }
    int entryCount() const { return int(entries_.size()); }
    QVariantList estimateChoices() const;
    QString summary() const { return reviewPicksSummary(picks()); }
    QString queueText() const;
    bool canQueue() const { return !submitting_ && !picks().empty(); }
    bool canRefresh() const { return state_ != Loading && !submitting_; }
    bool submitting() const { return submitting_; }
    QString dayChoice() const;
    QString pickDayText() const;
    QString targetDayText() const;
    QString firstDayText() const;
    QString lastDayText() const;

    const QDateTime& targetDay() const { return targetDay_; }
    // The picked entries in list order, each with its estimate.
    std::vector<ReviewPick> picks() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setPicked(const QString& url, bool picked);
    // Also picks the entry.
    Q_INVOKABLE void setEstimate(const QString& url, int minutes);
    Q_INVOKABLE void chooseToday();
    Q_INVOKABLE void chooseTomorrow();
    // A day from the picker, "yyyy-MM-dd"; outside today .. today + 365 days it is ignored.
    Q_INVOKABLE void pickDay(const QString& day);
    Q_INVOKABLE void queue();

    // Something is running (tests wait on it).
    bool isBusy() const { return running_ > 0; }

signals:
    void changed();
    // std::vector<Task>, in pick order.
    void finished(const QVariant& tasks);
    // Queuing failed and nothing changed; the selection stays.
    void queueFailed(const QString& message);

protected:
    void bind(ProviderContainer& container) override;

private:
    int rowOf(const QString& url) const;
    void publish();
    QCoro::Task<void> runLoad(int generation);
    QCoro::Task<void> runQueue(std::vector<ReviewPick> picks);

    State state_ = Loading;
    QString loadError_;
    QStringList hostErrors_;
    std::vector<ReviewInboxEntry> entries_;
    QHash<QString, int> estimates_;
    QSet<QString> picked_;
    QDateTime today_;
    QDateTime targetDay_;
    bool submitting_ = false;
    int generation_ = 0;
    int running_ = 0;
    ReviewInboxEntryListModel* list_;
};

} // namespace orvel
