#include "app/shared/widgets/reports/attendance_reconciliation_card_model.h"

#include "app/core/async/detached.h"
#include "app/core/async/exception_message.h"
#include "app/core/async/tracked.h"
#include "app/core/database/database_provider.h"
#include "app/core/report/report_providers.h"
#include "app/core/time/local_day.h"
#include "app/shared/widgets/widgets_log.h"

#include <QLocale>
#include <QLoggingCategory>

namespace orvel {

namespace {

const QString separator = QStringLiteral(" · ");

// "Mon 9, 14:00", in US English whatever the system's locale.
QString occurrenceStartText(const QDateTime& start) {
    static const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    return usEnglish.toString(localDate(start), QStringLiteral("ddd d")) + QStringLiteral(", ") +
           localTimeOfDay(start).toString(QStringLiteral("H:mm"));
}

QString reasonText(const AttendanceInference& inference) {
    if (inference.attendanceSignals.empty()) return QStringLiteral("Nothing recorded either way");
    QStringList parts;
    for (const AttendanceSignal signal : inference.attendanceSignals)
        parts << attendanceSignalDescription(signal);
    return parts.join(separator);
}

} // namespace

QString attendanceCardHeader(qsizetype settled, qsizetype asking) {
    if (settled == 0) return QStringLiteral("These meetings need an answer before they count.");
    if (asking == 0) return QStringLiteral("Orvel worked these out from what it already had.");
    return QStringLiteral("Orvel worked out %1 from what it already had; %2 still need%3 an answer.")
        .arg(settled)
        .arg(asking)
        .arg(asking == 1 ? QStringLiteral("s") : QString());
}

QString attendanceGroupLabel(const QString& group, qsizetype count) {
    return group + separator + QString::number(count);
}

QString attendanceAnswerKey(const AttendanceReconciliationEntry& entry, AttendanceIntent intent) {
    return QStringLiteral("attendance-answer-") +
           attendanceOccurrenceKey(entry.target.meetingId, entry.target.occurrenceStart) + u'-' +
           enumName(intent);
}

AttendanceEntryRow attendanceEntryRow(const AttendanceReconciliationEntry& entry, bool settled) {
    AttendanceEntryRow row;
    row.key = attendanceOccurrenceKey(entry.target.meetingId, entry.target.occurrenceStart);
    row.title = entry.title;
    row.detail = occurrenceStartText(entry.start);
    if (entry.projectName) row.detail += separator + *entry.projectName;
    row.detail += separator + reasonText(entry.inference);
    row.inferred = settled;
    if (settled) row.selected = enumName(entry.intent());
    row.attendedKey = attendanceAnswerKey(entry, AttendanceIntent::attended);
    row.notAttendedKey = attendanceAnswerKey(entry, AttendanceIntent::notAttended);
    return row;
}

AttendanceEntryRowsModel::AttendanceEntryRowsModel(QObject* parent)
    : RowListModel<AttendanceEntryRow>(
          {
              {"key", [](const AttendanceEntryRow& r) { return r.key; }},
              {"title", [](const AttendanceEntryRow& r) { return r.title; }},
              {"detail", [](const AttendanceEntryRow& r) { return r.detail; }},
              {"inferred", [](const AttendanceEntryRow& r) { return r.inferred; }},
              {"selected", [](const AttendanceEntryRow& r) { return r.selected; }},
              {"attendedKey", [](const AttendanceEntryRow& r) { return r.attendedKey; }},
              {"notAttendedKey", [](const AttendanceEntryRow& r) { return r.notAttendedKey; }},
              {"busy", [](const AttendanceEntryRow& r) { return r.busy; }},
          },
          parent) {}

AttendanceReconciliationCardModel::AttendanceReconciliationCardModel(QObject* parent)
    : SnackBarViewModel(parent), settled_(this), asking_(this) {}

AttendanceReconciliationCardModel::~AttendanceReconciliationCardModel() = default;

void AttendanceReconciliationCardModel::setWeek(const QDateTime& day) {
    if (!day.isValid()) return;
    const QDateTime start = CalDate::startOfWeek(day);
    if (start == weekStart_) return;
    weekStart_ = start;
    busy_.clear();
    if (isAttached()) follow();
    emit weekChanged();
}

QString AttendanceReconciliationCardModel::header() const {
    if (!shown()) return {};
    return attendanceCardHeader(qsizetype(reconciliation_.applied.size()),
                                qsizetype(reconciliation_.needsAnswer.size()));
}

QString AttendanceReconciliationCardModel::settledLabel() const {
    if (reconciliation_.applied.empty()) return {};
    return attendanceGroupLabel(QStringLiteral("Settled by Orvel"),
                                qsizetype(reconciliation_.applied.size()));
}

QString AttendanceReconciliationCardModel::askingLabel() const {
    if (reconciliation_.needsAnswer.empty()) return {};
    return attendanceGroupLabel(QStringLiteral("Needs you"), qsizetype(reconciliation_.needsAnswer.size()));
}

void AttendanceReconciliationCardModel::bind(ProviderContainer&) {
    if (weekStart_.isValid()) follow();
}

void AttendanceReconciliationCardModel::follow() {
    subscription_ = container().listen(
        weekAttendanceReconciliationProvider(DateRange::week(weekStart_)),
        [this](const WeekAttendanceReconciliation& reconciliation) {
            if (reconciliation == reconciliation_) return;
            reconciliation_ = reconciliation;
            publish();
            emit entriesChanged();
        },
        ListenOptions{.fireImmediately = true});
}

void AttendanceReconciliationCardModel::publish() {
    const auto rowsOf = [](const std::vector<AttendanceReconciliationEntry>& entries, bool settled) {
        std::vector<AttendanceEntryRow> rows;
        for (const AttendanceReconciliationEntry& entry : entries)
            rows.push_back(attendanceEntryRow(entry, settled));
        return rows;
    };
    std::vector<AttendanceEntryRow> settled = rowsOf(reconciliation_.applied, true);
    std::vector<AttendanceEntryRow> asking = rowsOf(reconciliation_.needsAnswer, false);
    busy_.mark(settled, asking);
    settled_.setRows(std::move(settled), &AttendanceEntryRow::busy);
    asking_.setRows(std::move(asking), &AttendanceEntryRow::busy);
}

void AttendanceReconciliationCardModel::answer(const QString& buttonKey) {
    if (!isAttached()) return;
    for (const auto* entries : {&reconciliation_.applied, &reconciliation_.needsAnswer}) {
        for (const AttendanceReconciliationEntry& entry : *entries) {
            for (const AttendanceIntent intent :
                 {AttendanceIntent::attended, AttendanceIntent::notAttended}) {
                if (attendanceAnswerKey(entry, intent) != buttonKey) continue;
                const QString key =
                    attendanceOccurrenceKey(entry.target.meetingId, entry.target.occurrenceStart);
                if (!busy_.start(key)) return;
                publish();
                runDetached(run(entry, intent), QStringLiteral("answering a meeting's attendance"));
                return;
            }
        }
    }
}

QCoro::Task<void> AttendanceReconciliationCardModel::run(AttendanceReconciliationEntry entry,
                                                         AttendanceIntent intent) {
    QPointer<AttendanceReconciliationCardModel> self(this);
    const QDateTime week = weekStart_;
    const std::shared_ptr<MeetingsDao> meetings = container().read(meetingsDaoProvider);
    const AttendanceTarget& target = entry.target;
    const Failure failure = co_await attempt(
        meetings->setAttendance(target.meetingId, intent, target.isOccurrence, target.occurrenceStart));
    if (failure)
        qCWarning(lcWidgets).noquote()
            << "Answering the attendance of" << target.meetingId << "at"
            << target.occurrenceStart.toString(Qt::ISODate) << "failed:" << exceptionDetails(failure.error);
    if (!self || self->weekStart_ != week) co_return;
    if (self->busy_.finish(attendanceOccurrenceKey(target.meetingId, target.occurrenceStart)))
        self->publish();
    if (failure)
        self->showMessage(
            failureMessage(QStringLiteral("Couldn't save your answer for ") + entry.title, failure.error));
}

} // namespace orvel
