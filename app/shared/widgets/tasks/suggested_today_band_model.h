#pragma once

#include "app/core/database/daos/tasks_dao.h"
#include "app/core/day_plan/day_plan.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <vector>

// The "Suggested for today" band over a backlog: the day plan's proposals, accepted or turned down.

namespace orvel {

// A failed write started by a gesture says why for this long.
inline constexpr int backlogMessageMs = 4000;

// The rows the band suggests: the proposals in order, less those dismissed for today and those no longer
// in the backlog.
std::vector<TaskWithProject> suggestedRows(const std::vector<DayPlanProposal>& proposals,
                                           const QSet<QString>& dismissed,
                                           const std::vector<TaskWithProject>& backlog);

// The "Suggested for today" band: shown only with the feature on, with a placeholder while the first
// proposal runs. Rows are maps with id, title and color.
class SuggestedTodayBandModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(orvel::SnackBarMessenger* messenger MEMBER messenger_ NOTIFY messengerChanged)
public:
    using ViewModel::ViewModel;

    // Rows to show, or the placeholder while a proposal runs.
    bool shown() const { return enabled_ && (!suggested_.empty() || state_.running); }
    bool running() const { return state_.running; }
    QVariantList rows() const;
    QStringList shownIds() const;

    // Called once the band has been drawn: runs the day's proposal unless it already ran.
    Q_INVOKABLE void ensureProposal();
    Q_INVOKABLE void accept(const QString& taskId);
    Q_INVOKABLE void dismiss(const QString& taskId);
    Q_INVOKABLE void dismissAll();

signals:
    void changed();
    void messengerChanged();
    void settled();

protected:
    void bind(ProviderContainer& container) override;

private:
    void refresh();
    QCoro::Task<void> runAccept(QString taskId, QDateTime today);
    QCoro::Task<void> runDismiss(std::vector<QString> ids, QDateTime today);
    void followDismissals();

    bool enabled_ = false;
    bool wanted_ = false;
    QDateTime today_;
    DayPlanProposalState state_;
    QSet<QString> dismissed_;
    std::vector<TaskWithProject> backlog_;
    std::vector<TaskWithProject> suggested_;
    Subscription dismissals_;
    QPointer<SnackBarMessenger> messenger_;
};

} // namespace orvel
