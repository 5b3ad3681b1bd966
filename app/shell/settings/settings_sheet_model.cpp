#include "app/shell/settings/settings_sheet_model.h"

#include "app/core/theme/icons.h"
#include "app/shell/app_features.h"

namespace orvel {

const Provider<QHash<QString, SettingsStatusMark>> settingsStatusMarksProvider{
    "settingsStatusMarksProvider", [](Ref& ref) {
        QHash<QString, SettingsStatusMark> marks;
        for (const SettingsPane& pane : settingsPanes())
            if (pane.statusMark) marks.insert(pane.name, ref.watch(*pane.statusMark));
        return marks;
    }};

namespace {

QString markKindName(SettingsStatusMark::Kind kind) {
    switch (kind) {
    case SettingsStatusMark::Kind::count:
        return QStringLiteral("count");
    case SettingsStatusMark::Kind::dot:
        return QStringLiteral("dot");
    case SettingsStatusMark::Kind::none:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

SettingsRailModel::SettingsRailModel(QObject* parent)
    : RowListModel({}, parent), selected_(settingsPanes().front().name) {
    setRows(settingsRail(settingsPanes(), {}));
}

QVariant SettingsRailModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const SettingsRailEntry& entry = rows()[std::size_t(index.row())];
    const bool heading = entry.kind == SettingsRailEntry::Kind::heading;
    const SettingsPane* pane = heading ? nullptr : settingsPaneNamed(entry.pane);
    if (!heading && !pane) return {};
    const SettingsStatusMark mark = heading ? SettingsStatusMark::none() : marks_.value(entry.pane);
    switch (role) {
    case KindRole:
        return heading ? QStringLiteral("heading") : QStringLiteral("category");
    case HeadingRole:
        return entry.heading;
    case NameRole:
        return heading ? QString() : pane->name;
    case LabelRole:
    case Qt::DisplayRole:
        return heading ? entry.heading : pane->label;
    case IconRole:
        return heading ? QString() : Icons::glyph(pane->icon);
    case ColorRole:
        return heading ? QColor() : pane->color;
    case SelectedRole:
        return !heading && entry.pane == selected_;
    case MarkKindRole:
        return markKindName(mark.kind);
    case MarkCountRole:
        return mark.count;
    case MarkColorRole:
        return mark.color;
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsRailModel::roleNames() const {
    return {{KindRole, "kind"},          {HeadingRole, "heading"},   {NameRole, "name"},
            {LabelRole, "label"},        {IconRole, "icon"},         {ColorRole, "categoryColor"},
            {SelectedRole, "selected"},  {MarkKindRole, "markKind"}, {MarkCountRole, "markCount"},
            {MarkColorRole, "markColor"}};
}

void SettingsRailModel::setQuery(const QString& query) {
    setRows(settingsRail(settingsPanes(), query));
}

void SettingsRailModel::setSelected(const QString& pane) {
    if (selected_ == pane) return;
    selected_ = pane;
    changedWhere({SelectedRole});
}

void SettingsRailModel::setMarks(const QHash<QString, SettingsStatusMark>& marks) {
    if (marks_ == marks) return;
    marks_ = marks;
    changedWhere({MarkKindRole, MarkCountRole, MarkColorRole});
}

void SettingsRailModel::changedWhere(const QList<int>& roles) {
    if (rows().empty()) return;
    emit dataChanged(index(0), index(count() - 1), roles);
}

SettingsSheetModel::SettingsSheetModel(QObject* parent)
    : ViewModel(parent), selected_(&settingsPanes().front()), rail_(new SettingsRailModel(this)) {}

void SettingsSheetModel::setQuery(const QString& query) {
    if (query_ == query) return;
    query_ = query;
    const bool hadNoMatches = noMatches();
    rail_->setQuery(query);
    emit queryChanged();
    if (noMatches() != hadNoMatches) emit noMatchesChanged();
}

void SettingsSheetModel::select(const QString& name) {
    const SettingsPane* pane = settingsPaneNamed(name);
    if (!pane || pane == selected_) return;
    selected_ = pane;
    rail_->setSelected(pane->name);
    emit selectedChanged();
}

void SettingsSheetModel::bind(ProviderContainer&) {
    watch(settingsStatusMarksProvider,
          [this](const QHash<QString, SettingsStatusMark>& marks) { rail_->setMarks(marks); });
}

} // namespace orvel
