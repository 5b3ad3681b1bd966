#pragma once

#include "app/features/time_tracking/away_attribution.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

namespace orvel {

// The away prompt's choices and the answer they make. Opened with what awayPromptProperties gives: the
// other tasks ({id, title}), the projects ({id, name}), the span, the paused task's project and title.
class AwayPromptModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList others READ others WRITE setOthers NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList projects READ projects WRITE setProjects NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime spanStart READ spanStart WRITE setSpanStart NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime spanEnd READ spanEnd WRITE setSpanEnd NOTIFY inputsChanged)
    // The paused task's project id, or none.
    Q_PROPERTY(QVariant projectId READ projectId WRITE setProjectId NOTIFY inputsChanged)
    Q_PROPERTY(QString taskTitle READ taskTitle WRITE setTaskTitle NOTIFY inputsChanged)

    // "You were away 40m".
    Q_PROPERTY(QString title READ title NOTIFY inputsChanged)
    Q_PROPERTY(QString text READ text NOTIFY inputsChanged)
    // "Still on Write report".
    Q_PROPERTY(QString keepLabel READ keepLabel NOTIFY inputsChanged)
    // The "other" drop-down: the tasks, then the projects, each {label, project}.
    Q_PROPERTY(QVariantList targets READ targets NOTIFY inputsChanged)
    // The meeting's project drop-down: "No project", then the projects' names.
    Q_PROPERTY(QStringList meetingProjects READ meetingProjects NOTIFY inputsChanged)

    // "keep", "discard", "other" or "meeting".
    Q_PROPERTY(QString choice READ choice WRITE setChoice NOTIFY answerChanged)
    // -1 until an entry of `targets` is chosen.
    Q_PROPERTY(int targetIndex READ targetIndex WRITE setTargetIndex NOTIFY answerChanged)
    Q_PROPERTY(QString meetingTitle READ meetingTitle WRITE setMeetingTitle NOTIFY answerChanged)
    // An index of `meetingProjects`.
    Q_PROPERTY(
        int meetingProjectIndex READ meetingProjectIndex WRITE setMeetingProjectIndex NOTIFY answerChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY answerChanged)
    // The answer as the navigator carries it (awayAttributionToMap), or undefined while there is none.
    Q_PROPERTY(QVariant answer READ answerValue NOTIFY answerChanged)
public:
    using QObject::QObject;

    QVariantList others() const { return others_; }
    void setOthers(const QVariantList& others);
    QVariantList projects() const { return projects_; }
    void setProjects(const QVariantList& projects);
    QDateTime spanStart() const { return spanStart_; }
    void setSpanStart(const QDateTime& at);
    QDateTime spanEnd() const { return spanEnd_; }
    void setSpanEnd(const QDateTime& at);
    QVariant projectId() const;
    void setProjectId(const QVariant& id);
    QString taskTitle() const { return taskTitle_; }
    void setTaskTitle(const QString& title);

    QString title() const;
    QString text() const;
    QString keepLabel() const;
    QVariantList targets() const;
    QStringList meetingProjects() const;

    QString choice() const { return choice_; }
    void setChoice(const QString& choice);
    int targetIndex() const { return targetIndex_; }
    void setTargetIndex(int index);
    QString meetingTitle() const { return meetingTitle_; }
    void setMeetingTitle(const QString& title);
    int meetingProjectIndex() const;
    void setMeetingProjectIndex(int index);

    std::optional<AwayAttribution> answer() const;
    bool canSave() const { return answer().has_value(); }
    QVariant answerValue() const;

signals:
    void inputsChanged();
    void answerChanged();

private:
    struct Entry {
        QString id;
        QString label;
    };
    void inputsChange();

    QVariantList others_;
    QVariantList projects_;
    std::vector<Entry> otherEntries_;
    std::vector<Entry> projectEntries_;
    QDateTime spanStart_;
    QDateTime spanEnd_;
    std::optional<QString> pausedProjectId_;
    QString taskTitle_;

    QString choice_ = QStringLiteral("keep");
    int targetIndex_ = -1;
    QString meetingTitle_ = QStringLiteral("Ad-hoc meeting");
    // The meeting's project as the user picked it (an inner none is "No project"); until then it follows
    // the paused task's.
    std::optional<std::optional<QString>> pickedMeetingProject_;
};

} // namespace orvel
