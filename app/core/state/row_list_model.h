#pragma once

// A list model over rows that a screen replaces as a whole: the rows, the roles read from a table of names
// and getters, and one reset that tells QML the count changed only when it did. A model keeps its own
// Q_OBJECT and role enum; the enum follows the table's order from Qt::UserRole + 1.

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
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

} // namespace orvel
