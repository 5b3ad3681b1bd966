#pragma once

#include "app/core/projects/task_follow_up.h"
#include "app/core/state/async_value.h"
#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

namespace orvel {

// One card of the follow-up dialog: a linked item and what the user chose for it.
struct FollowUpCard {
    TaskFollowUpTarget target;
    bool selected = false;
    std::optional<JiraTransition> transition; // Jira: the chosen move
    QString comment;                          // GitHub
    bool defaultSettled = false;              // Jira: the done move was preselected once
    AsyncValue<std::vector<JiraTransition>> transitions = AsyncValue<std::vector<JiraTransition>>::loading();
    bool operator==(const FollowUpCard&) const = default;
};

// A card as the list shows it: locked while the dialog applies the chosen updates.
struct FollowUpCardRow {
    FollowUpCard card;
    bool locked = false;
    bool operator==(const FollowUpCardRow&) const = default;
};

// The hint of a pull request's comment, and what ticking an empty one writes.
inline const QString defaultReviewComment = QStringLiteral("Reviewed — looks good to me.");

// How a transition reads in the drop-down: its name, with the status it leads to when that differs.
QString transitionText(const JiraTransition& transition);
// The first transition into a done status, if any.
std::optional<JiraTransition> defaultTransition(const std::vector<JiraTransition>& transitions);

class FollowUpCardListModel : public RowListModel<FollowUpCardRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        LinkIdRole = Qt::UserRole + 1,
        LabelRole,
        IsJiraRole,
        CheckedRole,
        CheckEnabledRole,
        // TaskFollowUpDialogModel::CardStatus.
        StatusRole,
        StatusTextRole,
        // Jira: [{id, text}] in Jira's order, and the chosen one's index (-1 for none).
        TransitionsRole,
        TransitionIndexRole,
        CommentRole,
    };

    explicit FollowUpCardListModel(QObject* parent = nullptr);
};

// The dialog that updates a completed task's linked items: a Jira ticket takes one of its workflow moves
// (a move into a done status is preselected), a pull request gets a comment. "Update" applies the chosen
// ones in order and ends with `finished(outcomes)`; the dialog then stays busy until it closes.
class TaskFollowUpDialogModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Set before the component completes.
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY changed)
    // TaskFollowUpTargets.
    Q_PROPERTY(QVariant targets READ targets WRITE setTargets NOTIFY changed)
    Q_PROPERTY(QString taskTitle READ taskTitle WRITE setTaskTitle NOTIFY changed)
    Q_PROPERTY(QString intro READ intro NOTIFY changed)
    Q_PROPERTY(orvel::FollowUpCardListModel* cards READ cards CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canUpdate READ canUpdate NOTIFY changed)
public:
    // Where a card's Jira moves stand; a pull request's card has none.
    enum CardStatus { NoMoves, Loading, Failed, Empty, Ready };
    Q_ENUM(CardStatus)

    explicit TaskFollowUpDialogModel(QObject* parent = nullptr);
    ~TaskFollowUpDialogModel() override;

    QString projectId() const { return projectId_; }
    void setProjectId(const QString& id);
    QVariant targets() const;
    void setTargets(const QVariant& value);
    QString taskTitle() const { return taskTitle_; }
    void setTaskTitle(const QString& title);
    QString intro() const;
    FollowUpCardListModel* cards() const { return list_; }
    bool busy() const { return busy_; }
    bool canUpdate() const { return !busy_ && !selections().empty(); }

    const std::vector<FollowUpCard>& cardStates() const { return cards_; }
    // The chosen updates, in card order.
    std::vector<FollowUpSelection> selections() const;

    Q_INVOKABLE void setChecked(const QString& linkId, bool checked);
    Q_INVOKABLE void chooseTransition(const QString& linkId, const QString& transitionId);
    Q_INVOKABLE void setComment(const QString& linkId, const QString& text);
    Q_INVOKABLE void openLink(const QString& linkId);
    Q_INVOKABLE void confirm();

signals:
    void changed();
    // FollowUpOutcomes.
    void finished(const QVariant& outcomes);

protected:
    void bind(ProviderContainer& container) override;

private:
    int indexOf(const QString& linkId) const;
    void update(int row, const std::function<void(FollowUpCard&)>& change);
    void publish();
    QCoro::Task<void> runConfirm(std::vector<FollowUpSelection> selections);

    QString projectId_;
    QString taskTitle_;
    std::vector<FollowUpCard> cards_;
    bool busy_ = false;
    FollowUpCardListModel* list_;
};

} // namespace orvel
