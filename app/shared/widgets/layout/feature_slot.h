#pragma once

// Where a screen shows what other features add to it: `FeatureSlot { name: "today.cards" }` builds every
// component registered for that name (FeatureSlots), in order, as siblings standing where the slot
// stands, so a layout places them as if they were written there. The slot itself takes no room. Each
// piece gets the entries of `context` whose names it has as properties, now and whenever they change.

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace orvel {

class FeatureSlot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QVariantMap context READ context WRITE setContext NOTIFY contextChanged)
    // The pieces built, shown or not.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit FeatureSlot(QQuickItem* parent = nullptr);
    ~FeatureSlot() override;

    QString name() const { return name_; }
    void setName(const QString& name);
    QVariantMap context() const { return context_; }
    void setContext(const QVariantMap& context);
    int count() const { return static_cast<int>(pieces_.size()); }
    // The pieces in order, for tests.
    QList<QQuickItem*> pieces() const;

    void componentComplete() override;

signals:
    void nameChanged();
    void contextChanged();
    void countChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void rebuild();
    void clear();
    // Puts the pieces in the slot's parent, right after the slot, in order.
    void place();
    QVariantMap contextFor(const QObject* piece) const;

    QString name_;
    QVariantMap context_;
    std::vector<QPointer<QQuickItem>> pieces_;
    bool complete_ = false;
};

} // namespace orvel
