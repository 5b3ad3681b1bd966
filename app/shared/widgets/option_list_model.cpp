#include "app/shared/widgets/option_list_model.h"

namespace orvel {

int OptionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant OptionListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Option& option = options_[index.row()];
    switch (role) {
    case ValueRole:
        return option.value;
    case LabelRole:
    case Qt::DisplayRole:
        return option.label;
    default:
        return {};
    }
}

QHash<int, QByteArray> OptionListModel::roleNames() const {
    return {{ValueRole, "value"}, {LabelRole, "label"}};
}

void OptionListModel::setOptions(QList<Option> options) {
    if (options == options_) return;
    const int before = count();
    // Lists are short and change as a whole (the end-hour picker after a new start).
    beginResetModel();
    options_ = std::move(options);
    endResetModel();
    if (count() != before) emit countChanged();
    emit optionsChanged();
}

QList<int> OptionListModel::values() const {
    QList<int> values;
    for (const Option& option : options_)
        values << option.value;
    return values;
}

} // namespace orvel
