#pragma once

#include "app/core/state/row_list_model.h"
#include "app/core/state/view_model.h"
#include "app/shell/settings/settings_rail.h"

#include <QHash>
#include <QSizeF>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The rail's status marks by pane name: each pane's own mark provider, watched while the sheet is open.
extern const Provider<QHash<QString, SettingsStatusMark>> settingsStatusMarksProvider;

// The rail of the settings sheet: group headings and panes for the current query, with the selection and
// the status marks.
class SettingsRailModel : public RowListModel<SettingsRailEntry> {
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "heading" or "category"
        HeadingRole,
        NameRole,
        LabelRole,
        IconRole, // the glyph
        ColorRole,
        SelectedRole,
        MarkKindRole, // "none", "count" or "dot"
        MarkCountRole,
        MarkColorRole,
    };

    explicit SettingsRailModel(QObject* parent = nullptr);

    // A row's values depend on the selection and the marks beside it, so they are read here.
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setQuery(const QString& query);
    void setSelected(const QString& pane);
    void setMarks(const QHash<QString, SettingsStatusMark>& marks);

private:
    void changedWhere(const QList<int>& roles);

    QString selected_;
    QHash<QString, SettingsStatusMark> marks_;
};

// The state of one open settings sheet: the search query, the selected pane (the first, General, when it
// opens; never changed by filtering) and the rail.
class SettingsSheetModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QString title READ title NOTIFY selectedChanged)
    Q_PROPERTY(QString description READ description NOTIFY selectedChanged)
    // The selected pane's body.
    Q_PROPERTY(QUrl paneUrl READ paneUrl NOTIFY selectedChanged)
    Q_PROPERTY(bool noMatches READ noMatches NOTIFY noMatchesChanged)
    Q_PROPERTY(orvel::SettingsRailModel* rail READ rail CONSTANT)
public:
    explicit SettingsSheetModel(QObject* parent = nullptr);

    QString query() const { return query_; }
    void setQuery(const QString& query);
    QString selected() const { return selected_->name; }
    QString title() const { return selected_->label; }
    QString description() const { return selected_->description; }
    QUrl paneUrl() const { return selected_->component.url(); }
    bool noMatches() const { return rail_->count() == 0; }
    SettingsRailModel* rail() const { return rail_; }

    // Selects the pane of that name; unknown names are ignored.
    Q_INVOKABLE void select(const QString& name);

signals:
    void queryChanged();
    void selectedChanged();
    void noMatchesChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    QString query_;
    const SettingsPane* selected_;
    SettingsRailModel* rail_;
};

// The sheet's measures for QML: SettingsSheetLayout.sheetSize(window.width, window.height).
class SettingsSheetLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QSizeF sheetSize(qreal windowWidth, qreal windowHeight) {
        return settingsSheetSize({windowWidth, windowHeight});
    }
    Q_INVOKABLE static qreal railWidth(qreal sheetWidth) { return settingsRailWidth(sheetWidth); }
};

} // namespace orvel
