#include "app/core/router/root_navigator.h"

#include "app/core/router/router_log.h"
#include "engine/completion.h"

#include <QJSValue>
#include <QLoggingCategory>
#include <QQmlEngine>

namespace orvel {

struct RootNavigator::Entry {
    int id = 0;
    QmlComponentName dialog;
    QVariantMap properties;
    engine::Completion<QVariant> done;
};

RootNavigator::RootNavigator(QObject* parent) : QAbstractListModel(parent) {
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

RootNavigator::~RootNavigator() {
    // Waiting callers resume now; none of them may find this object in a half-destroyed state.
    auto open = std::exchange(entries_, {});
    for (const auto& entry : open)
        entry->done.resolve(QVariant());
}

QCoro::Task<QVariant> RootNavigator::show(const QmlComponentName& dialog, QVariantMap properties) {
    auto entry = std::make_shared<Entry>();
    entry->id = nextId_++;
    entry->dialog = dialog;
    entry->properties = std::move(properties);
    const int row = count();
    beginInsertRows({}, row, row);
    entries_.push_back(entry);
    endInsertRows();
    emit countChanged();
    const engine::Completion<QVariant> done = entry->done;
    entry.reset();
    QVariant result = co_await done;
    co_return result;
}

QCoro::Task<QVariant> RootNavigator::open(QString intent, QVariantMap properties) {
    const IntentTarget* target = intents_ ? intents_->find(intent) : nullptr;
    if (!target || target->dialog.name.isEmpty()) {
        qCWarning(lcRouter).noquote() << "No dialog opens the intent" << intent;
        co_return QVariant();
    }
    const QmlComponentName dialog = target->dialog;
    co_return co_await show(dialog, std::move(properties));
}

void RootNavigator::close(int dialogId, const QVariant& result) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->id != dialogId) continue;
        const auto entry = entries_[i];
        const int row = static_cast<int>(i);
        beginRemoveRows({}, row, row);
        entries_.erase(entries_.begin() + row);
        endRemoveRows();
        emit countChanged();
        // A JavaScript object from QML arrives wrapped; callers read plain maps and lists.
        if (result.metaType() == QMetaType::fromType<QJSValue>())
            entry->done.resolve(result.value<QJSValue>().toVariant());
        else
            entry->done.resolve(result);
        return;
    }
}

void RootNavigator::dismissAll() {
    while (!entries_.empty())
        close(entries_.back()->id);
}

void RootNavigator::attachHost() {
    if (++hosts_ == 1) emit hostAttachedChanged();
}

void RootNavigator::detachHost() {
    if (hosts_ == 0) return;
    if (--hosts_ == 0) emit hostAttachedChanged();
}

QStringList RootNavigator::openDialogs() const {
    QStringList names;
    for (const auto& entry : entries_)
        names << entry->dialog.name;
    return names;
}

int RootNavigator::idOf(const QString& name) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if ((*it)->dialog.name == name) return (*it)->id;
    }
    return 0;
}

int RootNavigator::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RootNavigator::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Entry& entry = *entries_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case DialogIdRole:
        return entry.id;
    case NameRole:
        return entry.dialog.name;
    case SourceRole:
        return entry.dialog.url();
    case PropertiesRole:
        return entry.properties;
    default:
        return {};
    }
}

QHash<int, QByteArray> RootNavigator::roleNames() const {
    return {{DialogIdRole, "dialogId"},
            {NameRole, "name"},
            {PropertiesRole, "properties"},
            {SourceRole, "source"}};
}

} // namespace orvel
