#include "app/features/projects/task_follow_up_dialog_model.h"

#include "app/core/async/detached.h"
#include "app/core/github_client/github_providers.h"
#include "app/core/jira/jira_providers.h"
#include "app/features/projects/projects_log.h"
#include "app/shared/widgets/layout/external_link.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QPointer>

namespace orvel {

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

int cardStatus(const FollowUpCard& card) {
    using Status = TaskFollowUpDialogModel::CardStatus;
    if (!card.target.isJira()) return int(Status::NoMoves);
    if (card.transitions.isLoading()) return int(Status::Loading);
    if (card.transitions.hasError()) return int(Status::Failed);
    return int(card.transitions.value().empty() ? Status::Empty : Status::Ready);
}

QString cardStatusText(const FollowUpCard& card) {
    const auto& transitions = card.transitions;
    if (!card.target.isJira()) return QString();
    if (transitions.isLoading()) return QStringLiteral("Asking Jira what this ticket can do…");
    if (transitions.hasError()) return transitionsError(transitions.error());
    if (transitions.value().empty())
        return QStringLiteral("This ticket's workflow has no moves available right now.");
    return QString();
}

QVariantList transitionItems(const FollowUpCard& card) {
    QVariantList items;
    if (card.transitions.hasValue())
        for (const JiraTransition& t : card.transitions.value())
            items.append(
                QVariantMap{{QStringLiteral("id"), t.id}, {QStringLiteral("text"), transitionText(t)}});
    return items;
}

int transitionIndex(const FollowUpCard& card) {
    if (card.transition && card.transitions.hasValue())
        for (size_t i = 0; i < card.transitions.value().size(); ++i)
            if (card.transitions.value()[i].id == card.transition->id) return int(i);
    return -1;
}

} // namespace

FollowUpCardListModel::FollowUpCardListModel(QObject* parent)
    : RowListModel<FollowUpCardRow>(
          {
              {"linkId", [](const FollowUpCardRow& r) { return r.card.target.linkId; }},
              {"label", [](const FollowUpCardRow& r) { return r.card.target.label; }},
              {"isJira", [](const FollowUpCardRow& r) { return r.card.target.isJira(); }},
              {"checked", [](const FollowUpCardRow& r) { return isChecked(r.card); }},
              {"checkEnabled",
               [](const FollowUpCardRow& r) {
                   return !r.locked && (!r.card.target.isJira() || r.card.transition.has_value());
               }},
              {"status", [](const FollowUpCardRow& r) { return cardStatus(r.card); }},
              {"statusText", [](const FollowUpCardRow& r) { return cardStatusText(r.card); }},
              {"transitions", [](const FollowUpCardRow& r) { return transitionItems(r.card); }},
              {"transitionIndex", [](const FollowUpCardRow& r) { return transitionIndex(r.card); }},
              {"comment", [](const FollowUpCardRow& r) { return r.card.comment; }},
          },
          parent) {}

TaskFollowUpDialogModel::TaskFollowUpDialogModel(QObject* parent)
    : ViewModel(parent), list_(new FollowUpCardListModel(this)) {}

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
    publish();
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
    publish();
    emit changed();
}

// A card's change mends its row in place, so a comment being typed keeps its field.
void TaskFollowUpDialogModel::publish() {
    std::vector<FollowUpCardRow> rows;
    for (const FollowUpCard& card : cards_)
        rows.push_back({card, busy_});
    list_->setRows(std::move(rows), &FollowUpCardRow::card, &FollowUpCardRow::locked);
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
    publish();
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
        publish();
        emit changed();
        co_return;
    }
    if (!self) co_return;
    emit finished(QVariant::fromValue(outcomes));
}

} // namespace orvel
