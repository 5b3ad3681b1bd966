#include "app/features/today/task_list_rows.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace orvel {

QString TaskListRow::key() const {
    switch (kind) {
    case Kind::heading:
        return QStringLiteral("h:") + section;
    case Kind::end:
        return QStringLiteral("e:") + section;
    case Kind::task:
        break;
    }
    return QStringLiteral("t:") + section + u':' + taskId;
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
        case TaskListRow::Kind::heading:
            return QStringLiteral("heading");
        case TaskListRow::Kind::end:
            return QStringLiteral("end");
        case TaskListRow::Kind::task:
            return QStringLiteral("task");
        }
        return {};
    case SectionRole:
        return row.section;
    case HeadingRole:
        return row.heading;
    case ToneRole:
        return row.tone;
    case DropTargetRole:
        return row.dropTarget;
    case EmptyHintRole:
        return row.emptyHint;
    case SectionEmptyRole:
        return row.sectionEmpty;
    case SectionCountRole:
        return row.sectionCount;
    case TaskIdRole:
        return row.taskId;
    case TitleRole:
        return row.title;
    case ProjectNameRole:
        return row.projectName;
    case ColorRole:
        return row.color;
    case DoneRole:
        return row.done;
    case FirstMetaRole:
        return row.firstMeta;
    case SecondMetaRole:
        return row.secondMeta;
    case EstimateRole:
        return row.estimate;
    case RepeatsRole:
        return row.repeats;
    case WaitingRole:
        return row.waiting;
    case WaitingLabelRole:
        return row.waitingLabel;
    case WaitingOnAgentRole:
        return row.waitingOnAgent;
    case FollowUpRole:
        return row.followUp;
    case PositionRole:
        return row.position;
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

void TaskListRows::changed(int first, int last) {
    emit dataChanged(index(first), index(last));
}

void TaskListRows::setRows(std::vector<TaskListRow> next) {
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

    std::vector<QString> nextKeys;
    nextKeys.reserve(next.size());
    QHash<QString, int> nextIndex;
    nextIndex.reserve(qsizetype(next.size()));
    for (const TaskListRow& row : next) {
        nextKeys.push_back(row.key());
        nextIndex.insert(nextKeys.back(), int(nextKeys.size()) - 1);
    }
    // A key twice (a task listed twice in one section) has no single place to move to.
    if (nextIndex.size() != qsizetype(next.size())) return reset();

    std::vector<QString> keys;
    keys.reserve(rows_.size());
    for (const TaskListRow& row : rows_)
        keys.push_back(row.key());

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
        if (changedFirst >= 0) changed(changedFirst, changedLast);
        changedFirst = changedLast = -1;
    };

    // The rest are all in `next`: walk it, inserting what is new and moving what is out of place. The
    // searches for out-of-place rows are bounded; a list reordered beyond that is reset instead.
    const QSet<QString> present(keys.begin(), keys.end());
    qint64 budget = 8 * qint64(next.size()) + 20000;
    const int size = int(next.size());
    for (int i = 0; i < size; ++i) {
        if (budget < 0) return reset();
        const int have = int(rows_.size());
        if (i < have && keys[size_t(i)] == nextKeys[size_t(i)]) {
            if (!(rows_[size_t(i)] == next[size_t(i)])) {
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
            const QString& after = nextKeys[size_t(target - 1)];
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
        while (from < have && keys[size_t(from)] != nextKeys[size_t(i)]) {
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
    finish();
}

} // namespace orvel
