#include "app/features/time_tracking/away_prompt_model.h"

#include "app/core/time/day_text.h"
#include "app/core/time/local_day.h"

#include <QVariantMap>

namespace orvel {

namespace {

const QString keepChoice = QStringLiteral("keep");
const QString discardChoice = QStringLiteral("discard");
const QString otherChoice = QStringLiteral("other");
const QString meetingChoice = QStringLiteral("meeting");

std::optional<QString> idTextOf(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QString timeOf(const QDateTime& at) {
    return formatTimeOfDay(localTimeOfDay(at));
}

} // namespace

void AwayPromptModel::inputsChange() {
    const auto entriesOf = [](const QVariantList& list, const QString& label) {
        std::vector<Entry> entries;
        for (const QVariant& item : list) {
            const QVariantMap map = item.toMap();
            entries.push_back({map.value(QStringLiteral("id")).toString(), map.value(label).toString()});
        }
        return entries;
    };
    otherEntries_ = entriesOf(others_, QStringLiteral("title"));
    projectEntries_ = entriesOf(projects_, QStringLiteral("name"));
    if (targetIndex_ >= int(otherEntries_.size() + projectEntries_.size())) targetIndex_ = -1;
    emit inputsChanged();
    emit answerChanged();
}

void AwayPromptModel::setOthers(const QVariantList& others) {
    if (others == others_) return;
    others_ = others;
    inputsChange();
}

void AwayPromptModel::setProjects(const QVariantList& projects) {
    if (projects == projects_) return;
    projects_ = projects;
    inputsChange();
}

void AwayPromptModel::setSpanStart(const QDateTime& at) {
    if (at == spanStart_) return;
    spanStart_ = at;
    inputsChange();
}

void AwayPromptModel::setSpanEnd(const QDateTime& at) {
    if (at == spanEnd_) return;
    spanEnd_ = at;
    inputsChange();
}

QVariant AwayPromptModel::projectId() const {
    return pausedProjectId_ ? QVariant(*pausedProjectId_) : QVariant();
}

void AwayPromptModel::setProjectId(const QVariant& id) {
    const std::optional<QString> value = idTextOf(id);
    if (value == pausedProjectId_) return;
    pausedProjectId_ = value;
    inputsChange();
}

void AwayPromptModel::setTaskTitle(const QString& title) {
    if (title == taskTitle_) return;
    taskTitle_ = title;
    inputsChange();
}

QString AwayPromptModel::title() const {
    const auto duration = std::chrono::milliseconds(spanStart_.msecsTo(spanEnd_));
    return QStringLiteral("You were away ") + awayLabel(duration);
}

QString AwayPromptModel::text() const {
    return timeOf(spanStart_) + QStringLiteral(" – ") + timeOf(spanEnd_) +
           QStringLiteral(". A break, a hallway meeting, or still on ") + taskTitle_ +
           QStringLiteral("? Tracking paused while you were gone.");
}

QString AwayPromptModel::keepLabel() const {
    return QStringLiteral("Still on ") + taskTitle_;
}

QVariantList AwayPromptModel::targets() const {
    QVariantList list;
    for (const Entry& task : otherEntries_)
        list << QVariantMap{{QStringLiteral("label"), task.label}, {QStringLiteral("project"), false}};
    for (const Entry& project : projectEntries_)
        list << QVariantMap{{QStringLiteral("label"), project.label}, {QStringLiteral("project"), true}};
    return list;
}

QStringList AwayPromptModel::meetingProjects() const {
    QStringList names{QStringLiteral("No project")};
    for (const Entry& project : projectEntries_)
        names << project.label;
    return names;
}

void AwayPromptModel::setChoice(const QString& choice) {
    if (choice == choice_) return;
    if (choice != keepChoice && choice != discardChoice && choice != otherChoice && choice != meetingChoice)
        return;
    choice_ = choice;
    emit answerChanged();
}

void AwayPromptModel::setTargetIndex(int index) {
    if (index < -1 || index >= int(otherEntries_.size() + projectEntries_.size())) index = -1;
    if (index == targetIndex_) return;
    targetIndex_ = index;
    emit answerChanged();
}

void AwayPromptModel::setMeetingTitle(const QString& title) {
    if (title == meetingTitle_) return;
    meetingTitle_ = title;
    emit answerChanged();
}

int AwayPromptModel::meetingProjectIndex() const {
    const std::optional<QString> project = pickedMeetingProject_.value_or(pausedProjectId_);
    if (!project) return 0;
    for (std::size_t i = 0; i < projectEntries_.size(); ++i)
        if (projectEntries_[i].id == *project) return int(i) + 1;
    // The paused task's project is not offered (archived, say): the meeting goes without one.
    return 0;
}

void AwayPromptModel::setMeetingProjectIndex(int index) {
    if (index < 0 || index > int(projectEntries_.size())) return;
    if (pickedMeetingProject_ && index == meetingProjectIndex()) return;
    pickedMeetingProject_ =
        index == 0 ? std::optional<QString>() : std::optional<QString>(projectEntries_[index - 1].id);
    emit answerChanged();
}

std::optional<AwayAttribution> AwayPromptModel::answer() const {
    if (choice_ == keepChoice) return KeepOnTask{};
    if (choice_ == discardChoice) return DiscardAway{};
    if (choice_ == otherChoice) {
        if (targetIndex_ < 0) return std::nullopt;
        const auto tasks = int(otherEntries_.size());
        if (targetIndex_ < tasks) return LogToTask{otherEntries_[targetIndex_].id};
        return LogToProject{projectEntries_[targetIndex_ - tasks].id};
    }
    const QString title = meetingTitle_.trimmed();
    if (title.isEmpty()) return std::nullopt;
    const int project = meetingProjectIndex();
    return LogAsMeeting{title, project == 0 ? std::nullopt
                                            : std::optional<QString>(projectEntries_[project - 1].id)};
}

QVariant AwayPromptModel::answerValue() const {
    const std::optional<AwayAttribution> current = answer();
    return current ? QVariant(awayAttributionToMap(*current)) : QVariant();
}

} // namespace orvel
