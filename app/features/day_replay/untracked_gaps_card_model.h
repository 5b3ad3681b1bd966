#pragma once

#include "app/core/report/untracked_gaps.h"
#include "app/core/state/row_list_model.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <vector>

// The replay's untracked-gaps card: one row per stretch of the day nothing covers, what it most likely
// was, and the answers that settle it. The rules are here; the QML lays them out.

namespace orvel {

enum class GapAnswer { activity, meeting, task, leave };

// One answer button of a gap row.
struct GapAnswerButton {
    QString key;
    QString label;
    QString tooltip;
    bool highlighted = false;
    // "Log to <title>" names a task and is kept narrow.
    bool narrow = false;
    GapAnswer answer = GapAnswer::leave;
    bool operator==(const GapAnswerButton&) const = default;
};

struct UntrackedGapRow {
    QString key;
    QString times;    // "10:00 AM – 10:15 AM · 0h 15m"
    QString detail;   // "After Sync · Meeting ran over · 75%"
    QString activity; // what held the user's attention; empty without a focus
    std::vector<GapAnswerButton> answers;
    bool busy = false;
    bool operator==(const UntrackedGapRow&) const = default;
};

// "One stretch of the day went unrecorded." or "3 stretches of the day went unrecorded.".
QString untrackedGapsHeader(qsizetype count);
// "gap-<start in epoch ms>": the row's key, which its parts extend.
QString untrackedGapKey(const UntrackedGap& gap);
// The row as it shows, not busy. At most one answer is highlighted: logging to what the activity points
// at, else the answer the gap's kind suggests, else leaving it.
UntrackedGapRow untrackedGapRow(const UntrackedGap& gap);

class UntrackedGapRowsModel : public RowListModel<UntrackedGapRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit UntrackedGapRowsModel(QObject* parent = nullptr);
};

class UntrackedGapsCardModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime day READ day WRITE setDay NOTIFY dayChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY gapsChanged)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString header READ header NOTIFY gapsChanged)
    // key, times, detail, activity, activityKey, answers ({key, label, tooltip, highlighted, narrow}), busy.
    Q_PROPERTY(orvel::UntrackedGapRowsModel* rows READ rows CONSTANT)
public:
    explicit UntrackedGapsCardModel(QObject* parent = nullptr);
    ~UntrackedGapsCardModel() override;

    QDateTime day() const { return day_; }
    // Follows the day's gaps (its local midnight); a new day forgets the old day's busy rows.
    void setDay(const QDateTime& day);
    bool shown() const { return !gaps_.empty(); }
    static QString heading() { return QStringLiteral("Untracked time"); }
    QString header() const {
        return gaps_.empty() ? QString() : untrackedGapsHeader(qsizetype(gaps_.size()));
    }
    UntrackedGapRowsModel* rows() { return &rows_; }
    const std::vector<UntrackedGap>& gaps() const { return gaps_; }

    // Runs the answer whose button has this key, unless its row is busy with another.
    Q_INVOKABLE void answer(const QString& buttonKey);

signals:
    void dayChanged();
    void gapsChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void follow();
    void publish();
    QCoro::Task<void> run(QDateTime day, UntrackedGap gap, GapAnswerButton button);

    QDateTime day_;
    std::vector<UntrackedGap> gaps_;
    BusyRowKeys busy_;
    UntrackedGapRowsModel rows_;
    Subscription gapsSubscription_;
};

} // namespace orvel
