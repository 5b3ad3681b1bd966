#pragma once

#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// The code editor dialog: the block it opened with, the language chosen since, and the block it closes
// with.
class NoteCodeEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The block's data as the dialog was opened with it (its JSON text).
    Q_PROPERTY(QVariant blockData READ blockData WRITE setBlockData NOTIFY initialChanged)
    Q_PROPERTY(QString initialCode READ initialCode NOTIFY initialChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY languageChanged)
    // The menu: every language's label, in order, and their ids.
    Q_PROPERTY(QStringList languageLabels READ languageLabels CONSTANT)
    Q_PROPERTY(QStringList languageIds READ languageIds CONSTANT)

public:
    using QObject::QObject;

    QVariant blockData() const { return data_; }
    void setBlockData(const QVariant& data);
    QString initialCode() const { return initial_.code; }
    QString language() const { return language_; }
    void setLanguage(const QString& language);
    QString languageLabel() const { return noteCodeLanguageLabel(language_); }
    static QStringList languageLabels();
    static QStringList languageIds();

    // "Done": the block it opened with, in the chosen language and with the field's text; the line
    // numbers as they were. Its JSON text.
    Q_INVOKABLE QString result(const QString& code) const;

signals:
    void initialChanged();
    void languageChanged();

private:
    QVariant data_;
    NoteCodeBlock initial_;
    QString language_ = QStringLiteral("plaintext");
};

// The table editor's grid: one entry per cell, row by row, each row closed by an entry for its "Remove
// row" control, so a grid view lays it out in `columns` + 1 columns. Every edit is kept at once, so the
// table it closes with is what the screen shows.
class NoteTableGridModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant tableData READ tableData WRITE setTableData NOTIFY tableReset)
    Q_PROPERTY(int rows READ tableRowCount NOTIFY shapeChanged)
    Q_PROPERTY(int columns READ tableColumnCount NOTIFY shapeChanged)
    Q_PROPERTY(bool canRemoveRow READ canRemoveRow NOTIFY shapeChanged)
    Q_PROPERTY(bool canRemoveColumn READ canRemoveColumn NOTIFY shapeChanged)
    // The warm paper the grid is drawn on, and its header and body shades.
    Q_PROPERTY(QColor paper READ paper CONSTANT)
    Q_PROPERTY(QColor headerColor READ headerColor CONSTANT)
    Q_PROPERTY(QColor rowColor READ rowColor CONSTANT)

public:
    enum Role { RowRole = Qt::UserRole + 1, ColumnRole, TextRole, HeaderRole, RowEndRole };

    explicit NoteTableGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariant tableData() const { return data_; }
    void setTableData(const QVariant& data);
    const NoteTable& table() const { return table_; }
    int tableRowCount() const { return table_.rowCount(); }
    int tableColumnCount() const { return table_.columnCount(); }
    bool canRemoveRow() const { return table_.rowCount() > 1; }
    bool canRemoveColumn() const { return table_.columnCount() > 1; }
    static QColor paper();
    static QColor headerColor();
    static QColor rowColor();

    Q_INVOKABLE void setCell(int row, int column, const QString& text);
    Q_INVOKABLE void addRow();
    Q_INVOKABLE void addColumn();
    // Removals stop at one row and one column; the header row stays. (Not removeRow: the model's own
    // removeRow is invokable from QML too.)
    Q_INVOKABLE void deleteRow(int row);
    Q_INVOKABLE void deleteColumn(int column);
    // "Done": the table on screen, as JSON text.
    Q_INVOKABLE QString result() const { return table_.encode(); }

signals:
    void tableReset();
    void shapeChanged();

private:
    int entryOf(int row, int column) const { return row * (table_.columnCount() + 1) + column; }

    QVariant data_;
    NoteTable table_ = NoteTable::initial();
};

} // namespace orvel
