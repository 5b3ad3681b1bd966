#pragma once

// A list model over rows that a screen replaces as a whole: the rows, the roles read from a table of names
// and getters, and one reset that tells QML the count changed only when it did. A model keeps its own
// Q_OBJECT and role enum; the enum follows the table's order from Qt::UserRole + 1.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <concepts>
#include <functional>
#include <utility>
#include <vector>

namespace orvel {

// What QML sees of every row list: its count.
class RowListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
    virtual int count() const = 0;

signals:
    void countChanged();
};

template <typename Row, typename Rows = std::vector<Row>> class RowListModel : public RowListModelBase {
public:
    // One role: its name in QML and how a row answers it.
    struct Role {
        QByteArray name;
        std::function<QVariant(const Row&)> value;
    };

    // `displayRole` is the index in `roles` of the role that Qt::DisplayRole answers too, if any.
    explicit RowListModel(std::vector<Role> roles, QObject* parent = nullptr, int displayRole = -1)
        : RowListModelBase(parent), roles_(std::move(roles)), displayRole_(displayRole) {}

    int count() const override { return int(rows_.size()); }
    const Rows& rows() const { return rows_; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
        if (role == Qt::DisplayRole && displayRole_ >= 0) role = Qt::UserRole + 1 + displayRole_;
        const qsizetype at = qsizetype(role) - Qt::UserRole - 1;
        if (at < 0 || at >= qsizetype(roles_.size())) return {};
        return roles_[size_t(at)].value(rows_[index.row()]);
    }

    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        for (size_t i = 0; i < roles_.size(); ++i)
            names.insert(Qt::UserRole + 1 + int(i), roles_[i].name);
        return names;
    }

    // Replaces the rows; false, with nothing emitted, when they are equal.
    bool setRows(Rows rows) requires std::equality_comparable<Row> {
        if (rows == rows_) return false;
        resetRows(std::move(rows));
        return true;
    }

    // Replaces the rows, or, when they differ from the present ones only in `fields` (a row's busy or
    // picked mark), mends those in place with a row-changed signal per row, so the rows' delegates and
    // the controls in them stay put. False, with nothing emitted, when they are equal.
    template <typename... Fields>
    bool setRows(Rows next, Fields Row::*... fields) requires std::equality_comparable<Row> &&
        (sizeof...(Fields) > 0) {
        const auto sameButFields = [&] {
            if (next.size() != rows_.size()) return false;
            for (qsizetype i = 0; i < qsizetype(next.size()); ++i) {
                Row row = next[i];
                ((row.*fields = rows_[i].*fields), ...);
                if (!(row == rows_[i])) return false;
            }
            return true;
        };
        if (!sameButFields()) return setRows(std::move(next));
        bool changed = false;
        for (qsizetype i = 0; i < qsizetype(next.size()); ++i) {
            if (next[i] == rows_[i]) continue;
            rows_[i] = std::move(next[i]);
            rowChanged(int(i));
            changed = true;
        }
        return changed;
    }

protected:
    // Replaces the rows with one reset, also when they are equal.
    void resetRows(Rows rows) {
        const int before = count();
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        if (count() != before) emit countChanged();
    }

    // Tells views that one row's values changed (a row whose fields the model mends in place).
    void rowChanged(int row) { emit dataChanged(index(row), index(row)); }
    Rows& mutableRows() { return rows_; }

private:
    Rows rows_;
    std::vector<Role> roles_;
    int displayRole_;
};

// The rows of a list with an action in flight, by row key: a busy row takes no second action until its
// first ends, and a row that left the list takes its mark with it.
class BusyRowKeys {
public:
    // Marks the row busy; false when it already was.
    bool start(const QString& key) {
        if (keys_.contains(key)) return false;
        keys_.insert(key);
        return true;
    }
    // Clears the mark; false when the row was not busy (it left, or the list started over).
    bool finish(const QString& key) { return keys_.remove(key); }
    void clear() { keys_.clear(); }

    // Sets each row's `busy` from its `key` over all the lists shown, and forgets the keys no row carries.
    template <typename... Lists> void mark(Lists&... lists) {
        QSet<QString> listed;
        const auto markList = [&](auto& rows) {
            for (auto& row : rows) {
                row.busy = keys_.contains(row.key);
                listed.insert(row.key);
            }
        };
        (markList(lists), ...);
        keys_.intersect(listed);
    }

private:
    QSet<QString> keys_;
};

} // namespace orvel
