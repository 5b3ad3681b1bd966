#include "app/features/projects/task_follow_up_dialog_model.h"

#include "app/core/async/detached.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/jira/jira_providers.h"
#include "app/shared/widgets/layout/external_link.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

namespace {
Q_LOGGING_CATEGORY(lcProjects, "orvel.projects")
} // namespace

QString transitionText(const JiraTransition& transition) {
    if (transition.toStatusName && *transition.toStatusName != transition.name)
        return transition.name + QStringLiteral(" → ") + *transition.toStatusName;
    return transition.name;
}

std::optional<JiraTransition> defaultTransition(const std::vector<JiraTransition>& transitions) {
    for (const JiraTransition& transition : transitions)
        if (transition.isDone) return transition;
    return std::nullopt;
}

namespace {

bool isChecked(const FollowUpCard& card) {
    if (card.target.isJira()) return card.selected;
    return card.selected && !card.comment.trimmed().isEmpty();
}

QString transitionsError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const JiraLookupException& e) {
        return e.message();
    } catch (...) {
        return QStringLiteral("Couldn't reach Jira.");
    }
}

} // namespace

FollowUpCardListModel::FollowUpCardListModel(const std::vector<FollowUpCard>& cards, const bool& busy,
                                             QObject* parent)
    : QAbstractListModel(parent), cards_(cards), busy_(busy) {}

int FollowUpCardListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(cards_.size());
}

QVariant FollowUpCardListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(cards_.size())) return {};
    const FollowUpCard& card = cards_[size_t(index.row())];
    const auto& transitions = card.transitions;
    switch (role) {
    case LinkIdRole:
        return card.target.linkId;
    case LabelRole:
        return card.target.label;
    case IsJiraRole:
        return card.target.isJira();
    case CheckedRole:
        return isChecked(card);
    case CheckEnabledRole:
        return !busy_ && (!card.target.isJira() || card.transition.has_value());
    case StatusRole: {
        using Status = TaskFollowUpDialogModel::CardStatus;
        if (!card.target.isJira()) return int(Status::NoMoves);
        if (transitions.isLoading()) return int(Status::Loading);
        if (transitions.hasError()) return int(Status::Failed);
        return int(transitions.value().empty() ? Status::Empty : Status::Ready);
    }
    case StatusTextRole:
        if (!card.target.isJira()) return QString();
        if (transitions.isLoading()) return QStringLiteral("Asking Jira what this ticket can do…");
        if (transitions.hasError()) return transitionsError(transitions.error());
        if (transitions.value().empty())
            return QStringLiteral("This ticket's workflow has no moves available right now.");
        return QString();
    case TransitionsRole: {
        QVariantList items;
        if (transitions.hasValue())
            for (const JiraTransition& t : transitions.value())
                items.append(
                    QVariantMap{{QStringLiteral("id"), t.id}, {QStringLiteral("text"), transitionText(t)}});
        return items;
    }
    case TransitionIndexRole:
        if (card.transition && transitions.hasValue())
            for (size_t i = 0; i < transitions.value().size(); ++i)
                if (transitions.value()[i].id == card.transition->id) return int(i);
        return -1;
    case CommentRole:
        return card.comment;
    default:
        return {};
    }
}

QHash<int, QByteArray> FollowUpCardListModel::roleNames() const {
    return {{LinkIdRole, "linkId"},
            {LabelRole, "label"},
            {IsJiraRole, "isJira"},
            {CheckedRole, "checked"},
            {CheckEnabledRole, "checkEnabled"},
            {StatusRole, "status"},
            {StatusTextRole, "statusText"},
            {TransitionsRole, "transitions"},
            {TransitionIndexRole, "transitionIndex"},
            {CommentRole, "comment"}};
}

void FollowUpCardListModel::reset() {
    beginResetModel();
    endResetModel();
}

void FollowUpCardListModel::rowChanged(int row) {
    emit dataChanged(index(row), index(row));
}

void FollowUpCardListModel::allChanged() {
    if (!cards_.empty()) emit dataChanged(index(0), index(int(cards_.size()) - 1));
}

TaskFollowUpDialogModel::TaskFollowUpDialogModel(QObject* parent)
    : ViewModel(parent), list_(new FollowUpCardListModel(cards_, busy_, this)) {}

TaskFollowUpDialogModel::~TaskFollowUpDialogModel() = default;

void TaskFollowUpDialogModel::setProjectId(const QString& id) {
    if (projectId_ == id) return;
    projectId_ = id;
    emit changed();
}

QVariant TaskFollowUpDialogModel::targets() const {
    TaskFollowUpTargets targets;
    for (const FollowUpCard& card : cards_)
        targets.push_back(card.target);
    return QVariant::fromValue(targets);
}

void TaskFollowUpDialogModel::setTargets(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<TaskFollowUpTargets>() || isAttached()) return;
    cards_.clear();
    for (const TaskFollowUpTarget& target : value.value<TaskFollowUpTargets>())
        cards_.push_back({target});
    // A pull request's card is settled at once: it only waits for a comment.
    for (FollowUpCard& card : cards_)
        if (!card.target.isJira()) card.transitions = AsyncValue<std::vector<JiraTransition>>::data({});
    list_->reset();
    emit changed();
}

void TaskFollowUpDialogModel::setTaskTitle(const QString& title) {
    if (taskTitle_ == title) return;
    taskTitle_ = title;
    emit changed();
}

QString TaskFollowUpDialogModel::intro() const {
    return QStringLiteral("“") + taskTitle_ + QStringLiteral("” is done. Orvel can pass that along.");
}

void TaskFollowUpDialogModel::bind(ProviderContainer&) {
    for (size_t i = 0; i < cards_.size(); ++i) {
        if (!cards_[i].target.isJira()) continue;
        const int row = int(i);
        watch(issueTransitionsProvider({projectId_, cards_[i].target.ticket()}),
              [this, row](const AsyncValue<std::vector<JiraTransition>>& value) {
                  update(row, [&](FollowUpCard& card) {
                      card.transitions = value;
                      if (card.defaultSettled || !value.hasValue()) return;
                      // Once, when the list first arrives: later reloads never override a choice.
                      card.defaultSettled = true;
                      if (const auto done = defaultTransition(value.value())) {
                          card.transition = done;
                          card.selected = true;
                      }
                  });
              });
    }
}

int TaskFollowUpDialogModel::indexOf(const QString& linkId) const {
    for (size_t i = 0; i < cards_.size(); ++i)
        if (cards_[i].target.linkId == linkId) return int(i);
    return -1;
}

void TaskFollowUpDialogModel::update(int row, const std::function<void(FollowUpCard&)>& change) {
    if (row < 0 || row >= int(cards_.size())) return;
    change(cards_[size_t(row)]);
    list_->rowChanged(row);
    emit changed();
}

std::vector<FollowUpSelection> TaskFollowUpDialogModel::selections() const {
    std::vector<FollowUpSelection> selections;
    for (const FollowUpCard& card : cards_) {
        if (!card.selected) continue;
        if (card.target.isJira()) {
            if (card.transition) selections.push_back(JiraTransitionSelection{card.target, *card.transition});
        } else if (const QString comment = card.comment.trimmed(); !comment.isEmpty()) {
            selections.push_back(GitHubCommentSelection{card.target, comment});
        }
    }
    return selections;
}

void TaskFollowUpDialogModel::setChecked(const QString& linkId, bool checked) {
    if (busy_) return;
    update(indexOf(linkId), [&](FollowUpCard& card) {
        if (card.target.isJira()) {
            if (card.transition) card.selected = checked;
            return;
        }
        if (checked && card.comment.trimmed().isEmpty()) card.comment = defaultReviewComment;
        card.selected = checked;
    });
}

void TaskFollowUpDialogModel::chooseTransition(const QString& linkId, const QString& transitionId) {
    if (busy_) return;
    update(indexOf(linkId), [&](FollowUpCard& card) {
        if (!card.transitions.hasValue()) return;
        for (const JiraTransition& transition : card.transitions.value()) {
            if (transition.id != transitionId) continue;
            card.transition = transition;
            card.selected = true;
        }
    });
}

void TaskFollowUpDialogModel::setComment(const QString& linkId, const QString& text) {
    if (busy_) return;
    update(indexOf(linkId), [&](FollowUpCard& card) {
        if (card.target.isJira() || card.comment == text) return;
        card.comment = text;
        card.selected = !text.trimmed().isEmpty();
    });
}

void TaskFollowUpDialogModel::openLink(const QString& linkId) {
    const int row = indexOf(linkId);
    if (row < 0) return;
    openExternalLink(*container().read(urlOpenerProvider), nullptr, cards_[size_t(row)].target.url);
}

void TaskFollowUpDialogModel::confirm() {
    std::vector<FollowUpSelection> chosen = selections();
    if (busy_ || chosen.empty()) return;
    busy_ = true;
    list_->allChanged();
    emit changed();
    runDetached(runConfirm(std::move(chosen)), QStringLiteral("Updating a completed task's linked items"));
}

QCoro::Task<void> TaskFollowUpDialogModel::runConfirm(std::vector<FollowUpSelection> selections) {
    QPointer<TaskFollowUpDialogModel> self(this);
    TaskFollowUpApplier applier(container().read(jiraTransitionServiceProvider),
                                container().read(githubCommentServiceProvider));
    FollowUpOutcomes outcomes;
    try {
        outcomes = co_await applier.apply(projectId_, std::move(selections));
    } catch (const std::exception& e) {
        // The applier turns every update's failure into an outcome; this is a fault of its own. The dialog
        // must not stay busy for ever, so it gets its buttons back.
        qCWarning(lcProjects).noquote() << "Updating a completed task's linked items failed:" << e.what();
        if (!self) co_return;
        busy_ = false;
        list_->allChanged();
        emit changed();
        co_return;
    }
    if (!self) co_return;
    emit finished(QVariant::fromValue(outcomes));
}

} // namespace orvel
