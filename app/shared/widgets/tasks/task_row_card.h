#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The rules of a task row (TaskRowCard.qml): which buttons and menu entries it offers, and which of its
// texts it shows under the title. The list that shows the row decides which callbacks and texts it
// passes; a callback it leaves out takes its button and menu entry with it.

namespace orvel {

class TaskRowCardState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool done MEMBER done_ NOTIFY changed)
    Q_PROPERTY(bool running MEMBER running_ NOTIFY changed)
    Q_PROPERTY(bool waiting MEMBER waiting_ NOTIFY changed)
    Q_PROPERTY(bool waitingOnAgent MEMBER waitingOnAgent_ NOTIFY changed)
    Q_PROPERTY(bool canStart MEMBER canStart_ NOTIFY changed)
    Q_PROPERTY(bool canStop MEMBER canStop_ NOTIFY changed)
    Q_PROPERTY(bool canStopWaiting MEMBER canStopWaiting_ NOTIFY changed)
    // The three optional meta texts, in order of preference, and the running time.
    Q_PROPERTY(QString firstMeta MEMBER firstMeta_ NOTIFY changed)
    Q_PROPERTY(QString secondMeta MEMBER secondMeta_ NOTIFY changed)
    Q_PROPERTY(QString estimate MEMBER estimate_ NOTIFY changed)
    Q_PROPERTY(QString runningTime MEMBER runningTime_ NOTIFY changed)
    Q_PROPERTY(QString followUp MEMBER followUp_ NOTIFY changed)

    Q_PROPERTY(bool showsPlay READ showsPlay NOTIFY changed)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY changed)
    Q_PROPERTY(MetaKind metaKind READ metaKind NOTIFY changed)
    Q_PROPERTY(QString metaText READ metaText NOTIFY changed)
    Q_PROPERTY(QString followUpText READ followUpText NOTIFY changed)
    Q_PROPERTY(QStringList menuActions READ menuActions NOTIFY changed)
public:
    // How the text under the title is drawn: the running time (bold accent), the status chip while a
    // running task's time is not known yet, the first meta (accent), the second (warning), the estimate
    // (muted), or nothing. The first and second meta are followed by the estimate when there is one.
    enum class MetaKind { None, RunningTime, RunningChip, Accent, Warning, Estimate };
    Q_ENUM(MetaKind)

    using QObject::QObject;

    bool showsPlay() const { return canStart_ && !done_ && !running_; }
    bool showsStop() const { return canStop_ && running_; }
    MetaKind metaKind() const;
    QString metaText() const;
    QString followUpText() const;
    // The menu's entries in order: "edit", "toggleDone", "stopWaiting", "start", "delete" (a divider comes
    // before "delete"); the optional ones only when the row offers them.
    QStringList menuActions() const;
    Q_INVOKABLE QString menuLabel(const QString& action) const;

signals:
    void changed();

private:
    bool done_ = false;
    bool running_ = false;
    bool waiting_ = false;
    bool waitingOnAgent_ = false;
    bool canStart_ = false;
    bool canStop_ = false;
    bool canStopWaiting_ = false;
    QString firstMeta_;
    QString secondMeta_;
    QString estimate_;
    QString runningTime_;
    QString followUp_;
};

} // namespace orvel
