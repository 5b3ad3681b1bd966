#pragma once

#include "app/core/report/attendance_reconciliation.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/state/row_list_model.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <vector>

// The weekly report's attendance card: the week's past meetings whose attendance decides whether they
// count, those Orvel settled from what it had and those that need the user's answer. The rules are here;
// the QML lays them out.

namespace orvel {

struct AttendanceEntryRow {
    QString key; // the occurrence's attendanceOccurrenceKey
    QString title;
    QString detail; // "Mon 9, 14:00 · Website · You recorded it"
    bool inferred = false;
    // The answer drawn selected: "attended" or "notAttended" in the settled group, else empty.
    QString selected;
    QString attendedKey;    // "attendance-answer-<occurrence key>-attended"
    QString notAttendedKey; // "…-notAttended"
    bool busy = false;
    bool operator==(const AttendanceEntryRow&) const = default;
};

// The line under the card's title for `settled` entries settled without asking and `asking` that need an
// answer.
QString attendanceCardHeader(qsizetype settled, qsizetype asking);
// "Settled by Orvel · 3" or "Needs you · 1".
QString attendanceGroupLabel(const QString& group, qsizetype count);
// The key of one answer button of the entry.
QString attendanceAnswerKey(const AttendanceReconciliationEntry& entry, AttendanceIntent intent);
// The entry as it shows, not busy. A settled entry shows its intent selected and the inferred marker.
AttendanceEntryRow attendanceEntryRow(const AttendanceReconciliationEntry& entry, bool settled);

class AttendanceEntryRowsModel : public RowListModel<AttendanceEntryRow> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit AttendanceEntryRowsModel(QObject* parent = nullptr);
};

class AttendanceReconciliationCardModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Any day of the week; the card shows the Sunday-start week holding it.
    Q_PROPERTY(QDateTime week READ week WRITE setWeek NOTIFY weekChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY entriesChanged)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString header READ header NOTIFY entriesChanged)
    Q_PROPERTY(QString settledLabel READ settledLabel NOTIFY entriesChanged)
    Q_PROPERTY(QString askingLabel READ askingLabel NOTIFY entriesChanged)
    // key, title, detail, inferred, selected, attendedKey, notAttendedKey, busy.
    Q_PROPERTY(orvel::AttendanceEntryRowsModel* settled READ settled CONSTANT)
    Q_PROPERTY(orvel::AttendanceEntryRowsModel* asking READ asking CONSTANT)
public:
    explicit AttendanceReconciliationCardModel(QObject* parent = nullptr);
    ~AttendanceReconciliationCardModel() override;

    QDateTime week() const { return weekStart_; }
    void setWeek(const QDateTime& day);

    bool shown() const { return !reconciliation_.applied.empty() || !reconciliation_.needsAnswer.empty(); }
    static QString heading() { return QStringLiteral("Meeting attendance"); }
    QString header() const;
    QString settledLabel() const;
    QString askingLabel() const;
    AttendanceEntryRowsModel* settled() { return &settled_; }
    AttendanceEntryRowsModel* asking() { return &asking_; }

    // Stores the answer whose button has this key, unless its entry is busy with another.
    Q_INVOKABLE void answer(const QString& buttonKey);

signals:
    void weekChanged();
    void entriesChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void follow();
    void publish();
    QCoro::Task<void> run(AttendanceReconciliationEntry entry, AttendanceIntent intent);

    QDateTime weekStart_;
    WeekAttendanceReconciliation reconciliation_;
    BusyRowKeys busy_;
    AttendanceEntryRowsModel settled_;
    AttendanceEntryRowsModel asking_;
    Subscription subscription_;
};

} // namespace orvel
