#include "app/shared/widgets/reports/weekly_report_view_model.h"

#include "app/core/report/report_providers.h"
#include "app/core/schedule/cal_date.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/work_duration.h"

#include <algorithm>

namespace orvel {

namespace {

using std::chrono::seconds;

const QString noFigure = QStringLiteral("—");

QString duration(seconds value) {
    return formatWorkDuration(std::chrono::duration_cast<std::chrono::milliseconds>(value));
}

QString dayKey(const DailyWork& day) {
    return QStringLiteral("day:") + day.date.toString(Qt::ISODate);
}

QString projectKey(const std::optional<QString>& projectId) {
    return QStringLiteral("proj:") + projectId.value_or(QString());
}

QVariantMap segment(seconds part, seconds scale, const QColor& color) {
    const double fraction = scale.count() > 0 ? double(part.count()) / double(scale.count()) : 0;
    return {{QStringLiteral("fraction"), fraction}, {QStringLiteral("color"), color}};
}

QColor tint(QColor color) {
    color.setAlphaF(color.alphaF() * reportMeetingTintAlpha);
    return color;
}

// A project's bar: its tasks in its colour, its meetings in a tint of it, against the table's scale.
QVariantList projectSegments(const ProjectTime& row, seconds scale) {
    const QColor color = reportProjectColor(row);
    return {segment(row.taskTime, scale, color), segment(row.meetingTime, scale, tint(color))};
}

void putFigures(QVariantMap& map, seconds tasks, seconds meetings) {
    map.insert(QStringLiteral("hasTime"), (tasks + meetings).count() > 0);
    map.insert(QStringLiteral("tasks"), duration(tasks));
    map.insert(QStringLiteral("meetings"), duration(meetings));
    map.insert(QStringLiteral("total"), duration(tasks + meetings));
}

QVariantMap projectLine(const QString& title, bool italic, const ProjectTime& row, seconds scale) {
    QVariantMap line{{QStringLiteral("title"), title},
                     {QStringLiteral("titleItalic"), italic},
                     {QStringLiteral("color"), reportProjectColor(row)},
                     {QStringLiteral("segments"), projectSegments(row, scale)}};
    putFigures(line, row.taskTime, row.meetingTime);
    return line;
}

} // namespace

QString reportSessionLine(const DailyWork& day) {
    if (!day.hasSession) return QStringLiteral("No session");
    const QString start = day.firstStart ? formatClockTime(*day.firstStart) : noFigure;
    if (day.inProgress && !day.workingTime) return start + QStringLiteral(" – … · in progress");
    QString line =
        start + QStringLiteral(" – ") + (day.lastEnd ? formatClockTime(*day.lastEnd) : QStringLiteral("…"));
    if (day.workingTime) line += QStringLiteral(" · ") + duration(*day.workingTime);
    return line;
}

QColor reportProjectColor(const ProjectTime& row) {
    if (!row.projectId) return QColor::fromRgba(reportUnassignedColor);
    return hexColor(row.color.value_or(QString()), QColor::fromRgba(reportNeutralColor));
}

void WeeklyReportViewModel::setWeek(const QDateTime& day) {
    if (!day.isValid()) return;
    const QDateTime start = CalDate::startOfWeek(day);
    if (start == weekStart_) return;
    weekStart_ = start;
    // Row keys name this week's days, so another week starts with every row open again.
    collapsed_.clear();
    if (isAttached()) follow();
    emit weekChanged();
    emit rowsChanged();
}

void WeeklyReportViewModel::bind(ProviderContainer&) {
    if (weekStart_.isValid()) follow();
}

void WeeklyReportViewModel::follow() {
    const DateRange range = DateRange::week(weekStart_);
    reportSubscription_ = container().listen(
        weeklyReportProvider(range),
        [this](const WeeklyReport& report) {
            if (report == report_) return;
            report_ = report;
            emit reportChanged();
            emit rowsChanged();
        },
        ListenOptions{.fireImmediately = true});
    reconciliationSubscription_ = container().listen(
        weekAttendanceReconciliationProvider(range),
        [this](const WeekAttendanceReconciliation& reconciliation) {
            if (reconciliation == reconciliation_) return;
            reconciliation_ = reconciliation;
            emit reportChanged();
        },
        ListenOptions{.fireImmediately = true});
}

bool WeeklyReportViewModel::showsEmpty() const {
    return report_.isEmpty() && reconciliation_.applied.empty() && reconciliation_.needsAnswer.empty();
}

QString WeeklyReportViewModel::emptyText() {
    return QStringLiteral(
        "No time recorded this week. Track work on tasks or record meeting time to see it here.");
}

QString WeeklyReportViewModel::workingTime() const {
    return duration(report_.workingTime);
}

QString WeeklyReportViewModel::recordedTime() const {
    return duration(report_.recordedTime);
}

QString WeeklyReportViewModel::uncoveredLabel() const {
    return recordedExceeds() ? QStringLiteral("Recorded exceeds working time")
                             : QStringLiteral("Uncovered working time");
}

QString WeeklyReportViewModel::uncoveredTime() const {
    // formatWorkDuration shows no sign: an excess reads as its size.
    return duration(report_.uncovered());
}

QVariantList WeeklyReportViewModel::workingSegments() const {
    seconds tasks{0};
    seconds meetings{0};
    for (const ProjectTime& row : report_.projects) {
        tasks += row.taskTime;
        meetings += row.meetingTime;
    }
    const seconds recorded = tasks + meetings;
    const seconds scale = std::max(report_.workingTime, recorded);
    if (scale.count() <= 0) return {};
    const seconds covered = std::min(recorded, report_.workingTime);
    const seconds coveredTasks = std::min(tasks, covered);
    return {segment(coveredTasks, scale, QColor::fromRgba(reportTaskColor)),
            segment(covered - coveredTasks, scale, QColor::fromRgba(reportMeetingColor)),
            segment(recorded - covered, scale, QColor::fromRgba(reportExcessColor))};
}

QString WeeklyReportViewModel::timerText() {
    return QStringLiteral("A task timer is running — its current interval is not included.");
}

QStringList WeeklyReportViewModel::openableKeys() const {
    QStringList keys;
    if (byProject_) {
        for (const ProjectTime& row : report_.projects)
            keys << projectKey(row.projectId);
    } else {
        for (const DailyWork& day : report_.days)
            if (!day.projects.empty()) keys << dayKey(day);
    }
    return keys;
}

bool WeeklyReportViewModel::canExpandAll() const {
    const QStringList keys = openableKeys();
    return std::any_of(keys.begin(), keys.end(),
                       [this](const QString& key) { return collapsed_.contains(key); });
}

bool WeeklyReportViewModel::canCollapseAll() const {
    const QStringList keys = openableKeys();
    return std::any_of(keys.begin(), keys.end(),
                       [this](const QString& key) { return !collapsed_.contains(key); });
}

QStringList WeeklyReportViewModel::columns() const {
    return {byProject_ ? QStringLiteral("Project") : QStringLiteral("Day"), QStringLiteral("Tasks"),
            QStringLiteral("Meetings"), QStringLiteral("Total")};
}

QVariantList WeeklyReportViewModel::legend() const {
    if (byProject_) return {};
    return {QVariantMap{{QStringLiteral("label"), QStringLiteral("Tasks")},
                        {QStringLiteral("color"), QColor::fromRgba(reportTaskColor)}},
            QVariantMap{{QStringLiteral("label"), QStringLiteral("Meetings")},
                        {QStringLiteral("color"), QColor::fromRgba(reportMeetingColor)}}};
}

QString WeeklyReportViewModel::tableEmptyText() const {
    return byProject_ && report_.projects.empty() ? QStringLiteral("No project time recorded this week.")
                                                  : QString();
}

QVariantList WeeklyReportViewModel::rows() const {
    return byProject_ ? projectRows() : dayRows();
}

QVariantList WeeklyReportViewModel::dayRows() const {
    seconds scale{0};
    for (const DailyWork& day : report_.days)
        scale = std::max(scale, day.recordedTotal());
    QVariantList rows;
    for (const DailyWork& day : report_.days) {
        const QString key = dayKey(day);
        const bool canOpen = !day.projects.empty();
        const bool open = canOpen && !collapsed_.contains(key);
        QVariantMap row{
            {QStringLiteral("key"), key},
            {QStringLiteral("title"), formatScheduleDay(day.date)},
            {QStringLiteral("titleMuted"), !day.hasSession},
            {QStringLiteral("titleItalic"), false},
            {QStringLiteral("subtitle"), reportSessionLine(day)},
            {QStringLiteral("subtitleItalic"), !day.hasSession},
            {QStringLiteral("dot"), false},
            {QStringLiteral("color"), QColor()},
            {QStringLiteral("canOpen"), canOpen},
            {QStringLiteral("open"), open},
            {QStringLiteral("segments"),
             QVariantList{segment(day.taskTime(), scale, QColor::fromRgba(reportTaskColor)),
                          segment(day.meetingTime(), scale, QColor::fromRgba(reportMeetingColor))}}};
        if (day.recordedTotal().count() > 0) {
            putFigures(row, day.taskTime(), day.meetingTime());
        } else {
            row.insert(QStringLiteral("hasTime"), false);
            row.insert(QStringLiteral("tasks"), noFigure);
            row.insert(QStringLiteral("meetings"), noFigure);
            row.insert(QStringLiteral("total"), noFigure);
        }
        QVariantList lines;
        if (open)
            for (const ProjectTime& project : day.projects)
                lines << projectLine(project.name, !project.projectId, project, scale);
        row.insert(QStringLiteral("lines"), lines);
        rows << row;
    }
    return rows;
}

QVariantList WeeklyReportViewModel::projectRows() const {
    seconds scale{0};
    for (const ProjectTime& row : report_.projects)
        scale = std::max(scale, row.total());
    QVariantList rows;
    for (const ProjectTime& project : report_.projects) {
        const QString key = projectKey(project.projectId);
        const bool open = !collapsed_.contains(key);
        QVariantMap row{{QStringLiteral("key"), key},
                        {QStringLiteral("title"), project.name},
                        {QStringLiteral("titleMuted"), false},
                        {QStringLiteral("titleItalic"), !project.projectId},
                        {QStringLiteral("subtitle"), QString()},
                        {QStringLiteral("subtitleItalic"), false},
                        {QStringLiteral("dot"), true},
                        {QStringLiteral("color"), reportProjectColor(project)},
                        {QStringLiteral("canOpen"), true},
                        {QStringLiteral("open"), open},
                        {QStringLiteral("segments"), projectSegments(project, scale)}};
        putFigures(row, project.taskTime, project.meetingTime);
        QVariantList lines;
        if (open)
            for (const auto& [day, share] : report_.daysForProject(project.projectId))
                lines << projectLine(formatScheduleDay(day.date), false, share, scale);
        row.insert(QStringLiteral("lines"), lines);
        rows << row;
    }
    return rows;
}

void WeeklyReportViewModel::setBreakdown(const QString& value) {
    const bool byProject = value == QStringLiteral("project");
    if (!byProject && value != QStringLiteral("day")) return;
    if (byProject == byProject_) return;
    byProject_ = byProject;
    emit breakdownChanged();
    emit rowsChanged();
}

void WeeklyReportViewModel::toggle(const QString& key) {
    if (!openableKeys().contains(key)) return;
    if (!collapsed_.remove(key)) collapsed_.insert(key);
    emit rowsChanged();
}

void WeeklyReportViewModel::expandAll() {
    if (!canExpandAll()) return;
    for (const QString& key : openableKeys())
        collapsed_.remove(key);
    emit rowsChanged();
}

void WeeklyReportViewModel::collapseAll() {
    if (!canCollapseAll()) return;
    for (const QString& key : openableKeys())
        collapsed_.insert(key);
    emit rowsChanged();
}

} // namespace orvel
