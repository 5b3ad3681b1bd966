#include "app/shell/settings/settings_sheet_model.h"

#include "app/core/database/database_provider.h"
#include "app/core/theme/icons.h"
#include "app/features/backup/backup_sync_controller.h"
#include "app/features/calendar_sync/calendar_accounts_providers.h"
#include "app/features/github/github_connections_provider.h"
#include "app/features/mcp_server/mcp_server_controller.h"

namespace orvel {

const Provider<SettingsStatusInputs> settingsStatusInputsProvider{
    "settingsStatusInputsProvider", [](Ref& ref) {
        SettingsStatusInputs inputs;
        // Counts and dots wait for their live lists and the settings row: none while loading or failed.
        if (const auto* accounts = ref.watch(calendarAccountsProvider).valueOrNull())
            inputs.calendarAccounts = int(accounts->size());
        if (const auto* connections = ref.watch(githubConnectionsProvider).valueOrNull())
            inputs.githubConnections = int(connections->size());
        const Setting* row = ref.watch(settingsProvider).valueOrNull();
        inputs.aiAssistEnabled = row && row->aiAssistEnabled;
        inputs.agentServerRunning = ref.watch(mcpServerControllerProvider).state == McpServerState::running;
        inputs.backupFailed = ref.watch(backupSyncControllerProvider).activity == BackupSyncActivity::failed;
        return inputs;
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
    : QAbstractListModel(parent), entries_(settingsRail({})) {}

int SettingsRailModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant SettingsRailModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const SettingsRailEntry& entry = entries_[std::size_t(index.row())];
    const bool heading = entry.kind == SettingsRailEntry::Kind::heading;
    const SettingsCategoryInfo& info = settingsCategoryInfo(entry.category);
    const SettingsStatusMark mark =
        heading ? SettingsStatusMark::none() : settingsStatusMark(entry.category, status_);
    switch (role) {
    case KindRole:
        return heading ? QStringLiteral("heading") : QStringLiteral("category");
    case HeadingRole:
        return entry.heading;
    case NameRole:
        return heading ? QString() : info.name;
    case LabelRole:
    case Qt::DisplayRole:
        return heading ? entry.heading : info.label;
    case IconRole:
        return heading ? QString() : Icons::glyph(info.icon);
    case ColorRole:
        return heading ? QColor() : info.color;
    case SelectedRole:
        return !heading && entry.category == selected_;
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
    auto next = settingsRail(query);
    if (next == entries_) return;
    const int before = count();
    beginResetModel();
    entries_ = std::move(next);
    endResetModel();
    if (count() != before) emit countChanged();
}

void SettingsRailModel::setSelected(SettingsCategory category) {
    if (selected_ == category) return;
    selected_ = category;
    changedWhere({SelectedRole});
}

void SettingsRailModel::setStatus(const SettingsStatusInputs& status) {
    if (status_ == status) return;
    status_ = status;
    changedWhere({MarkKindRole, MarkCountRole, MarkColorRole});
}

void SettingsRailModel::changedWhere(const QList<int>& roles) {
    if (entries_.empty()) return;
    emit dataChanged(index(0), index(count() - 1), roles);
}

SettingsSheetModel::SettingsSheetModel(QObject* parent)
    : ViewModel(parent), rail_(new SettingsRailModel(this)) {}

void SettingsSheetModel::setQuery(const QString& query) {
    if (query_ == query) return;
    query_ = query;
    const bool hadNoMatches = noMatches();
    rail_->setQuery(query);
    emit queryChanged();
    if (noMatches() != hadNoMatches) emit noMatchesChanged();
}

void SettingsSheetModel::select(const QString& name) {
    const auto category = settingsCategoryFromName(name);
    if (!category || *category == selected_) return;
    selected_ = *category;
    rail_->setSelected(selected_);
    emit selectedChanged();
}

void SettingsSheetModel::bind(ProviderContainer&) {
    watch(settingsStatusInputsProvider,
          [this](const SettingsStatusInputs& inputs) { rail_->setStatus(inputs); });
}

} // namespace orvel
