#pragma once

#include "app/core/state/row_list_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

struct OptionListOption {
    int value;
    QString label;
    bool operator==(const OptionListOption&) const = default;
};

// The choices of a drop-down: whole-number values with their labels, in display order.
class OptionListModel : public RowListModel<OptionListOption, QList<OptionListOption>> {
    Q_OBJECT
    QML_ANONYMOUS
    // The options' values in order; a picker finds its row here, so it follows a new set of options.
    Q_PROPERTY(QList<int> values READ values NOTIFY optionsChanged)
public:
    using Option = OptionListOption;
    enum Role { ValueRole = Qt::UserRole + 1, LabelRole };

    explicit OptionListModel(QObject* parent = nullptr);

    const QList<Option>& options() const { return rows(); }
    // Replaces the options (no change when they are equal).
    void setOptions(QList<Option> options);
    QList<int> values() const;

signals:
    void optionsChanged();
};

} // namespace orvel
