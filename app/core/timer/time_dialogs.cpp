#include "app/core/timer/time_dialogs.h"

#include "app/core/router/root_navigator.h"
#include "app/core/time/local_day.h"
#include "app/core/time/tracked_time.h"

#include <QTime>

namespace orvel {

namespace {

const QString startKey = QStringLiteral("start");
const QString endKey = QStringLiteral("end");
const QString kindKey = QStringLiteral("kind");
const QString startedAtKey = QStringLiteral("startedAt");
const QString endedAtKey = QStringLiteral("endedAt");

QVariant optionalText(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

std::optional<bool> savedFrom(const QVariant& result) {
    if (result.typeId() == QMetaType::Bool && result.toBool()) return true;
    return std::nullopt;
}

QDateTime dateTimeOf(const QVariant& value) {
    if (value.typeId() != QMetaType::QDateTime) return {};
    return value.toDateTime();
}

} // namespace

bool logTimeOverlaps(const QDateTime& start, const QDateTime& end, const std::vector<BusyRange>& busy) {
    for (const BusyRange& range : busy)
        if (start < range.end && end > range.start) return true;
    return false;
}

QVariantList busyRangesToList(const std::vector<BusyRange>& busy) {
    QVariantList list;
    for (const BusyRange& range : busy)
        list << QVariantMap{{startKey, range.start}, {endKey, range.end}};
    return list;
}

std::vector<BusyRange> busyRangesFromList(const QVariant& list) {
    std::vector<BusyRange> busy;
    for (const QVariant& item : list.toList()) {
        const QVariantMap map = item.toMap();
        const QDateTime start = map.value(startKey).toDateTime();
        const QDateTime end = map.value(endKey).toDateTime();
        if (start.isValid() && end.isValid()) busy.push_back({start, end});
    }
    return busy;
}

QVariantMap logTimeDialogProperties(const QDateTime& start, const QDateTime& end,
                                    const std::vector<BusyRange>& busy,
                                    const std::optional<ProjectTimeEntryDraft>& entry) {
    QVariantMap properties{{QStringLiteral("start"), start},
                           {QStringLiteral("end"), end},
                           {QStringLiteral("busyRanges"), busyRangesToList(busy)}};
    if (entry) {
        properties.insert(QStringLiteral("entryId"), entry->id);
        properties.insert(QStringLiteral("projectId"), optionalText(entry->projectId));
        properties.insert(QStringLiteral("notes"), optionalText(entry->notes));
    }
    return properties;
}

QCoro::Task<std::optional<bool>> showLogTimeDialog(std::shared_ptr<RootNavigator> navigator, QDateTime start,
                                                   QDateTime end, std::vector<BusyRange> busy) {
    QVariantMap properties = logTimeDialogProperties(start, end, busy, std::nullopt);
    const QVariant result = co_await navigator->open(intents::timeLog, std::move(properties));
    co_return savedFrom(result);
}

QCoro::Task<std::optional<bool>> showEditProjectTimeDialog(std::shared_ptr<RootNavigator> navigator,
                                                           QString entryId, QDateTime start, QDateTime end,
                                                           std::vector<BusyRange> busy,
                                                           std::optional<QString> projectId,
                                                           std::optional<QString> notes) {
    const ProjectTimeEntryDraft entry{entryId, projectId, notes};
    QVariantMap properties = logTimeDialogProperties(start, end, busy, entry);
    const QVariant result = co_await navigator->open(intents::timeLog, std::move(properties));
    co_return savedFrom(result);
}

QVariantMap workSessionEditorResultToMap(const WorkSessionEditorResult& result) {
    if (std::holds_alternative<WorkSessionCleared>(result)) return {{kindKey, QStringLiteral("cleared")}};
    const WorkSessionTimeEdit& times = std::get<WorkSessionTimesUpdated>(result).times;
    QVariantMap map{{kindKey, QStringLiteral("timesUpdated")}, {startedAtKey, times.startedAt}};
    if (times.endedAt) map.insert(endedAtKey, *times.endedAt);
    return map;
}

std::optional<WorkSessionEditorResult> workSessionEditorResultFromMap(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const QString kind = map.value(kindKey).toString();
    if (kind == QLatin1String("cleared")) return WorkSessionCleared{};
    if (kind != QLatin1String("timesUpdated")) return std::nullopt;
    const QDateTime start = dateTimeOf(map.value(startedAtKey));
    if (!start.isValid()) return std::nullopt;
    WorkSessionTimeEdit times{start, std::nullopt};
    if (map.contains(endedAtKey)) {
        const QDateTime end = dateTimeOf(map.value(endedAtKey));
        if (!end.isValid()) return std::nullopt;
        times.endedAt = end;
    }
    return WorkSessionTimesUpdated{times};
}

std::optional<QString> workSessionTimeValidationError(const QDateTime& start,
                                                      const std::optional<QDateTime>& end) {
    if (!end) return std::nullopt;
    return intervalValidationError(start, *end);
}

QDateTime defaultForgottenStopEnd(int endHour, const std::optional<QDateTime>& lastSleep,
                                  const QDateTime& start) {
    const QDate day = localDate(start);
    if (lastSleep && *lastSleep > start && localDate(*lastSleep) == day) return *lastSleep;
    // An end hour of 24 (or more) is the end of that day.
    const QDateTime candidate = endHour >= 24 ? QDateTime(day.addDays(1), QTime(0, 0), Qt::LocalTime)
                                              : QDateTime(day, QTime(std::max(endHour, 0), 0), Qt::LocalTime);
    if (candidate > start) return candidate;
    return start.addSecs(3600);
}

QCoro::Task<std::optional<WorkSessionEditorResult>>
showWorkSessionEditor(std::shared_ptr<RootNavigator> navigator, QDateTime startedAt,
                      std::optional<QDateTime> endedAt) {
    QVariantMap properties{{QStringLiteral("startedAt"), startedAt},
                           {QStringLiteral("endedAt"), endedAt ? QVariant(*endedAt) : QVariant()}};
    const QVariant result = co_await navigator->open(intents::workSessionEdit, std::move(properties));
    co_return workSessionEditorResultFromMap(result);
}

QCoro::Task<std::optional<QDateTime>> showForgottenStopPrompt(std::shared_ptr<RootNavigator> navigator,
                                                              QDateTime proposedEnd, QDateTime start) {
    QVariantMap properties{{QStringLiteral("proposedEnd"), proposedEnd}, {QStringLiteral("start"), start}};
    const QVariant result = co_await navigator->open(intents::forgottenStop, std::move(properties));
    const QDateTime end = dateTimeOf(result);
    if (!end.isValid()) co_return std::nullopt;
    co_return end;
}

} // namespace orvel
