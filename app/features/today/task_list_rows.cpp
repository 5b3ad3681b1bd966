#include "app/features/today/task_list_rows.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <utility>

namespace orvel {

namespace {

using Kind = TaskListRow::Kind;
using Section = TaskListRow::Section;

struct SectionLook {
    Section section;
    const char16_t* key;
    const char16_t* title;
    const char16_t* tone;
    bool dropTarget;
    const char16_t* emptyHint;
    // Shown even without tasks.
    bool always;
    const std::vector<TodayTask> TaskGroups::*tasks;
};

constexpr SectionLook sectionLooks[] = {
    {Section::today, u"today", u"Today", u"", true, u"Drop here to schedule for today", true,
     &TaskGroups::today},
    {Section::reviewQueue, u"reviewQueue", u"Review queue", u"", true, u"Drop here to schedule for today",
     false, &TaskGroups::review},
    {Section::overdue, u"overdue", u"Overdue", u"overdue", false, u"", false, &TaskGroups::overdue},
    {Section::waiting, u"waiting", u"Waiting", u"muted", false, u"", false, &TaskGroups::waiting},
    {Section::backlog, u"backlog", u"Backlog", u"", true, u"Drop here to move to the backlog", true,
     &TaskGroups::backlog},
};

const SectionLook& lookOf(Section section) {
    return sectionLooks[int(section)];
}

std::vector<TaskListRow> rowsOf(const TaskGroups& groups) {
    std::vector<TaskListRow> rows;
    rows.reserve(groups.today.size() + groups.review.size() + groups.overdue.size() + groups.waiting.size() +
                 groups.backlog.size() + 8);
    for (const SectionLook& look : sectionLooks) {
        const std::vector<TodayTask>& tasks = groups.*look.tasks;
        if (tasks.empty() && !look.always) continue;
        const int count = int(tasks.size());
        rows.push_back({.kind = Kind::heading, .section = look.section, .sectionCount = count});
        for (int i = 0; i < count; ++i)
            rows.push_back(
                {.kind = Kind::task, .section = look.section, .position = i, .task = &tasks[size_t(i)]});
        if (look.dropTarget && count > 0)
            rows.push_back({.kind = Kind::end, .section = look.section, .sectionCount = count});
    }
    return rows;
}

// What stays the same while a row's content changes: its kind, its section and its task. The id is a
// view of a string in the groups, which outlive the keys.
struct RowKey {
    Kind kind;
    Section section;
    QStringView taskId;

    bool operator==(const RowKey&) const = default;
};

size_t qHash(const RowKey& key, size_t seed = 0) {
    return qHashMulti(seed, int(key.kind) * 8 + int(key.section), key.taskId);
}

RowKey keyOf(const TaskListRow& row) {
    return {row.kind, row.section, row.task ? QStringView(row.task->id) : QStringView()};
}

bool sameContent(const TaskListRow& a, const TaskListRow& b) {
    return a.sectionCount == b.sectionCount && a.position == b.position &&
           (a.task == b.task || (a.task && b.task && *a.task == *b.task));
}

QString text(const char16_t* chars) {
    return QString::fromUtf16(chars);
}

} // namespace

QString taskGroupHeading(const QString& title, int count) {
    return title.toUpper() + QStringLiteral("  ·  ") + QString::number(count);
}

QString TaskListRow::sectionKey() const {
    return text(lookOf(section).key);
}

QString TaskListRow::heading() const {
    return kind == Kind::heading ? taskGroupHeading(text(lookOf(section).title), sectionCount) : QString();
}

QString TaskListRow::tone() const {
    return kind == Kind::heading ? text(lookOf(section).tone) : QString();
}

bool TaskListRow::dropTarget() const {
    return lookOf(section).dropTarget;
}

QString TaskListRow::emptyHint() const {
    return kind == Kind::heading ? text(lookOf(section).emptyHint) : QString();
}

int TaskListRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant TaskListRows::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const TaskListRow& row = rows_[size_t(index.row())];
    switch (role) {
    case KindRole:
        switch (row.kind) {
        case Kind::heading:
            return QStringLiteral("heading");
        case Kind::end:
            return QStringLiteral("end");
        case Kind::task:
            return QStringLiteral("task");
        }
        return {};
    case SectionRole:
        return row.sectionKey();
    case HeadingRole:
        return row.heading();
    case ToneRole:
        return row.tone();
    case DropTargetRole:
        return row.dropTarget();
    case EmptyHintRole:
        return row.emptyHint();
    case SectionEmptyRole:
        return row.kind == Kind::heading && row.sectionCount == 0;
    case SectionCountRole:
        return row.sectionCount;
    case PositionRole:
        return row.position;
    default:
        break;
    }
    // The task's own roles; heading and end rows have none.
    static const TodayTask none;
    const TodayTask& task = row.task ? *row.task : none;
    switch (role) {
    case TaskIdRole:
        return task.id;
    case TitleRole:
        return task.title;
    case ProjectNameRole:
        return task.projectName;
    case ColorRole:
        return task.projectColor ? task.projectColor->name(QColor::HexRgb) : QString();
    case DoneRole:
        return task.done;
    case FirstMetaRole:
        return task.scheduledLabel.value_or(QString());
    case SecondMetaRole:
        return task.dueLabel.value_or(QString());
    case EstimateRole:
        return task.estimateLabel.value_or(QString());
    case RepeatsRole:
        return task.isRecurring;
    case WaitingRole:
        return task.waitingLabel.has_value();
    case WaitingLabelRole:
        return task.waitingLabel.value_or(QString());
    case WaitingOnAgentRole:
        return task.waitingOnAgent;
    case FollowUpRole:
        return task.followUpDue ? followUpDueText : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> TaskListRows::roleNames() const {
    return {
        {KindRole, "kind"},
        {SectionRole, "section"},
        {HeadingRole, "heading"},
        {ToneRole, "tone"},
        {DropTargetRole, "dropTarget"},
        {EmptyHintRole, "emptyHint"},
        {SectionEmptyRole, "sectionEmpty"},
        {SectionCountRole, "sectionCount"},
        {TaskIdRole, "taskId"},
        {TitleRole, "title"},
        {ProjectNameRole, "projectName"},
        {ColorRole, "color"},
        {DoneRole, "done"},
        {FirstMetaRole, "firstMeta"},
        {SecondMetaRole, "secondMeta"},
        {EstimateRole, "estimate"},
        {RepeatsRole, "repeats"},
        {WaitingRole, "waiting"},
        {WaitingLabelRole, "waitingLabel"},
        {WaitingOnAgentRole, "waitingOnAgent"},
        {FollowUpRole, "followUp"},
        {PositionRole, "position"},
    };
}

void TaskListRows::setGroups(SharedTaskGroups groups) {
    if (!groups) groups = emptyTaskGroups();
    if (groups == groups_) return;
    // The rows being replaced point into the groups shown so far: those stay alive until the last row
    // that points into them is gone.
    const SharedTaskGroups previous = std::exchange(groups_, std::move(groups));
    apply(rowsOf(*groups_));
}

void TaskListRows::apply(std::vector<TaskListRow> next) {
    const int countBefore = count();
    const auto finish = [this, countBefore] {
        if (count() != countBefore) emit countChanged();
    };
    const auto reset = [this, &next, &finish] {
        beginResetModel();
        rows_ = std::move(next);
        endResetModel();
        finish();
    };
    if (next.empty() && rows_.empty()) return;
    // The first groups: every row arrives at once.
    if (rows_.empty()) {
        beginInsertRows({}, 0, int(next.size()) - 1);
        rows_ = std::move(next);
        endInsertRows();
        return finish();
    }

    std::vector<RowKey> nextKeys;
    nextKeys.reserve(next.size());
    QHash<RowKey, int> nextIndex;
    nextIndex.reserve(qsizetype(next.size()));
    for (const TaskListRow& row : next) {
        nextKeys.push_back(keyOf(row));
        nextIndex.insert(nextKeys.back(), int(nextKeys.size()) - 1);
    }
    // A key twice (a task listed twice in one section) has no single place to move to.
    if (nextIndex.size() != qsizetype(next.size())) return reset();

    std::vector<RowKey> keys;
    keys.reserve(rows_.size());
    for (const TaskListRow& row : rows_)
        keys.push_back(keyOf(row));

    // Rows that go, from the end so the indexes before them stay put.
    for (int i = int(rows_.size()) - 1; i >= 0; --i) {
        if (nextIndex.contains(keys[size_t(i)])) continue;
        int first = i;
        while (first > 0 && !nextIndex.contains(keys[size_t(first - 1)]))
            --first;
        beginRemoveRows({}, first, i);
        rows_.erase(rows_.begin() + first, rows_.begin() + i + 1);
        keys.erase(keys.begin() + first, keys.begin() + i + 1);
        endRemoveRows();
        i = first;
    }

    // Contiguous changed rows are reported together.
    int changedFirst = -1, changedLast = -1;
    const auto flushChanged = [&] {
        if (changedFirst >= 0) emit dataChanged(index(changedFirst), index(changedLast));
        changedFirst = changedLast = -1;
    };

    // The rest are all in `next`: walk it, inserting what is new and moving what is out of place. The
    // searches for out-of-place rows are bounded; a list reordered beyond that is reset instead.
    const QSet<RowKey> present(keys.begin(), keys.end());
    qint64 budget = 8 * qint64(next.size()) + 20000;
    const int size = int(next.size());
    for (int i = 0; i < size; ++i) {
        if (budget < 0) return reset();
        const int have = int(rows_.size());
        if (i < have && keys[size_t(i)] == nextKeys[size_t(i)]) {
            if (!sameContent(rows_[size_t(i)], next[size_t(i)])) {
                rows_[size_t(i)] = next[size_t(i)];
                if (changedLast != i - 1) flushChanged();
                if (changedFirst < 0) changedFirst = i;
                changedLast = i;
            }
            continue;
        }
        flushChanged();
        if (!present.contains(nextKeys[size_t(i)])) {
            int last = i;
            while (last + 1 < size && !present.contains(nextKeys[size_t(last + 1)]))
                ++last;
            beginInsertRows({}, i, last);
            rows_.insert(rows_.begin() + i, next.begin() + i, next.begin() + last + 1);
            keys.insert(keys.begin() + i, nextKeys.begin() + i, nextKeys.begin() + last + 1);
            endInsertRows();
            i = last;
            continue;
        }
        // The row here alone is out of place (a row dragged down): it moves after the row that precedes
        // it in the new order, rather than every row after it moving up one by one.
        if (i + 1 < have && keys[size_t(i + 1)] == nextKeys[size_t(i)]) {
            const int target = nextIndex.value(keys[size_t(i)]);
            const RowKey& after = nextKeys[size_t(target - 1)];
            int at = -1;
            for (int j = i + 1; j < have && at < 0; ++j, --budget)
                if (keys[size_t(j)] == after) at = j;
            if (at > i) {
                beginMoveRows({}, i, i, {}, at + 1);
                std::rotate(rows_.begin() + i, rows_.begin() + i + 1, rows_.begin() + at + 1);
                std::rotate(keys.begin() + i, keys.begin() + i + 1, keys.begin() + at + 1);
                endMoveRows();
                --i;
                continue;
            }
        }
        int from = i + 1;
        while (from < have && !(keys[size_t(from)] == nextKeys[size_t(i)])) {
            ++from;
            --budget;
        }
        if (from >= have) return reset();
        beginMoveRows({}, from, from, {}, i);
        std::rotate(rows_.begin() + i, rows_.begin() + from, rows_.begin() + from + 1);
        std::rotate(keys.begin() + i, keys.begin() + from, keys.begin() + from + 1);
        endMoveRows();
        --i; // the moved row is compared (and updated) on the next pass
    }
    flushChanged();
    if (rows_.size() != next.size()) return reset();
    // Rows whose content stayed the same still point into the groups replaced: the new rows are the
    // same rows, pointing into the groups shown now.
    rows_ = std::move(next);
    finish();
}

} // namespace orvel
