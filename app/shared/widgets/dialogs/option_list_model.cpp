#include "app/shared/widgets/dialogs/option_list_model.h"

namespace orvel {

OptionListModel::OptionListModel(QObject* parent)
    : RowListModel({{"value", [](const Option& o) { return QVariant(o.value); }},
                    {"label", [](const Option& o) { return QVariant(o.label); }}},
                   parent, /*displayRole*/ 1) {}

// Lists are short and change as a whole (the end-hour picker after a new start).
void OptionListModel::setOptions(QList<Option> options) {
    if (setRows(std::move(options))) emit optionsChanged();
}

QList<int> OptionListModel::values() const {
    QList<int> values;
    for (const Option& option : rows())
        values << option.value;
    return values;
}

} // namespace orvel
