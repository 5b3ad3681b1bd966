#pragma once

#include "app/core/router/intents.h"
#include "app/core/router/qml_component.h"

#include <QAbstractListModel>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcoro/qcorotask.h>
#include <vector>

namespace orvel {

// The dialogs shown above every screen of the main window: services open them here without a screen of
// their own (the quick-capture palette, the away prompt, nudges), and the root view shows one entry per
// open dialog, newest on top, loading the dialog's QML component (a Popup) with its properties.
class RootNavigator : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The root navigator belongs to the app's router")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool hostAttached READ hostAttached NOTIFY hostAttachedChanged)
public:
    enum Role { DialogIdRole = Qt::UserRole + 1, NameRole, PropertiesRole, SourceRole };
    Q_ENUM(Role)

    explicit RootNavigator(QObject* parent = nullptr);
    // Dialogs still open end without a result.
    ~RootNavigator() override;

    // Opens the dialog and completes with the result it closes with; with an invalid QVariant when it was
    // dismissed, or when the app closes first.
    QCoro::Task<QVariant> show(const QmlComponentName& dialog, QVariantMap properties = {});
    // Opens the dialog that owns the intent (intents.h) as show() does; an intent that opens no dialog
    // here shows nothing and completes at once, dismissed.
    QCoro::Task<QVariant> open(QString intent, QVariantMap properties = {});
    // What the intents open; set once by its provider.
    void setIntents(std::shared_ptr<const IntentRegistry> intents) { intents_ = std::move(intents); }
    const IntentRegistry* intents() const { return intents_.get(); }
    // The dialog closes with a result (none: dismissed). Unknown ids are ignored.
    Q_INVOKABLE void close(int dialogId, const QVariant& result = {});
    // Closes every open dialog without a result.
    Q_INVOKABLE void dismissAll();

    int count() const { return static_cast<int>(entries_.size()); }
    // A window shows this navigator's dialogs. Services that would wait on an answer ask first, so they
    // never wait on a dialog nobody sees.
    bool hostAttached() const { return hosts_ > 0; }
    Q_INVOKABLE void attachHost();
    Q_INVOKABLE void detachHost();
    // Type names of the open dialogs, oldest first.
    QStringList openDialogs() const;
    // The id of the newest open dialog of that name, or 0.
    int idOf(const QString& name) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void hostAttachedChanged();

private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
    std::shared_ptr<const IntentRegistry> intents_;
    int hosts_ = 0;
};

} // namespace orvel
