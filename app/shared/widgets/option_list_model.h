#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The choices of a drop-down: whole-number values with their labels, in display order.
class OptionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The options' values in order; a picker finds its row here, so it follows a new set of options.
    Q_PROPERTY(QList<int> values READ values NOTIFY optionsChanged)
public:
    struct Option {
        int value;
        QString label;
        bool operator==(const Option&) const = default;
    };
    enum Role { ValueRole = Qt::UserRole + 1, LabelRole };

    explicit OptionListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(options_.size()); }
    const QList<Option>& options() const { return options_; }
    // Replaces the options (no change when they are equal).
    void setOptions(QList<Option> options);
    QList<int> values() const;

signals:
    void countChanged();
    void optionsChanged();

private:
    QList<Option> options_;
};

} // namespace orvel
