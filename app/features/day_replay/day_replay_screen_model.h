#pragma once

#include "app/core/report/day_replay.h"
#include "app/core/state/view_model.h"
#include "app/features/day_replay/day_replay_rules.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// The Work Day Replay screen: one local day looked back on, its summary, the reflection on what mattered
// and the day's meetings, project times, tasks, agent work and notes. Every rule is here; the QML lays
// it out.

namespace orvel {

class DayReplayScreenModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime day READ day NOTIFY dayChanged)
    Q_PROPERTY(QString title READ title NOTIFY dayChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY dayChanged)

    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY replayChanged)
    Q_PROPERTY(QString emptyHeading READ emptyHeading NOTIFY replayChanged)
    Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY replayChanged)
    Q_PROPERTY(bool outOfOffice READ outOfOffice NOTIFY replayChanged)
    Q_PROPERTY(QString markerLabels READ markerLabels NOTIFY replayChanged)

    Q_PROPERTY(QString headline READ headline NOTIFY replayChanged)
    Q_PROPERTY(QString summarySubtitle READ summarySubtitle CONSTANT)
    // {value, label} each.
    Q_PROPERTY(QVariantList figures READ figures NOTIFY replayChanged)
    // {title, subtitle, contribution, color, inferred}.
    Q_PROPERTY(QVariantList meetings READ meetings NOTIFY replayChanged)
    // {name, total, color, segments}: segments feed the row's TimeBar.
    Q_PROPERTY(QVariantList projects READ projects NOTIFY replayChanged)
    Q_PROPERTY(QString completedHeader READ completedHeader NOTIFY replayChanged)
    Q_PROPERTY(QString carriedHeader READ carriedHeader NOTIFY replayChanged)
    // {title, projectName, color}.
    Q_PROPERTY(QVariantList completedTasks READ completedTasks NOTIFY replayChanged)
    Q_PROPERTY(QVariantList carriedTasks READ carriedTasks NOTIFY replayChanged)
    // {title, subtitle, runtime}.
    Q_PROPERTY(QVariantList agentWork READ agentWork NOTIFY replayChanged)
    // {id, title, badge}.
    Q_PROPERTY(QVariantList notes READ notes NOTIFY replayChanged)

    Q_PROPERTY(QString reflectionHeader READ reflectionHeader CONSTANT)
    Q_PROPERTY(QString reflectionHint READ reflectionHint CONSTANT)
    Q_PROPERTY(QString reflectionText READ reflectionText NOTIFY reflectionTextChanged)
    Q_PROPERTY(bool draftAvailable READ draftAvailable NOTIFY draftChanged)
public:
    using SnackBarViewModel::SnackBarViewModel;
    ~DayReplayScreenModel() override;

    QDateTime day() const { return day_; }
    QString title() const;
    QString subtitle() const;

    bool isEmpty() const { return replay_.isEmpty(); }
    QString emptyHeading() const { return emptyState().heading; }
    QString emptyBody() const { return emptyState().body; }
    bool outOfOffice() const { return replay_.isOutOfOffice(); }
    QString markerLabels() const { return replayMarkerLabels(replay_.outOfOffice); }

    QString headline() const { return replayHeadline(replay_); }
    static QString summarySubtitle();
    QVariantList figures() const;
    QVariantList meetings() const;
    QVariantList projects() const;
    QString completedHeader() const;
    QString carriedHeader() const;
    QVariantList completedTasks() const;
    QVariantList carriedTasks() const;
    QVariantList agentWork() const;
    QVariantList notes() const;

    static QString reflectionHeader() { return QStringLiteral("WHAT MATTERED"); }
    static QString reflectionHint() {
        return QStringLiteral("One line, if you like — the thing worth remembering.");
    }
    QString reflectionText() const { return reflection_.text(); }
    bool draftAvailable() const { return draft_.has_value(); }

    // Shows the day (its local midnight); the route's day, else today, before the model binds.
    void showDay(const QDateTime& day);

    Q_INVOKABLE void previousDay();
    Q_INVOKABLE void nextDay();
    Q_INVOKABLE void goToday();
    Q_INVOKABLE void draftStandup();
    Q_INVOKABLE void openNote(const QString& id);
    // The reflection field: typed text, focus in and out, and Return.
    Q_INVOKABLE void editReflection(const QString& text);
    Q_INVOKABLE void setReflectionFocused(bool focused);
    Q_INVOKABLE void submitReflection();

signals:
    void dayChanged();
    void replayChanged();
    void reflectionTextChanged();
    void draftChanged();
    // The draft's text changed (draftChanged only tells when it comes or goes).
    void draftUpdated();

protected:
    void bind(ProviderContainer& container) override;

private:
    ReplayEmptyState emptyState() const;
    void follow();
    void saveReflection();
    QCoro::Task<void> writeReflection(QDateTime day, QString text);
    QCoro::Task<void> openStandupDraft();

    QDateTime day_;
    QDateTime today_;
    DayReplay replay_;
    std::optional<QString> draft_;
    ReflectionDraft reflection_;
    bool reflectionFocused_ = false;
    Subscription replaySubscription_;
    Subscription reflectionSubscription_;
    bool reflectionLoaded_ = false;
    Subscription draftSubscription_;
};

} // namespace orvel
