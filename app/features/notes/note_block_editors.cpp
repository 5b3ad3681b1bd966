#include "app/features/notes/note_block_editors.h"

#include "app/features/notes/note_block_views.h"

namespace orvel {

// ---- Code -----------------------------------------------------------------------------------------------

void NoteCodeEditorModel::setBlockData(const QVariant& data) {
    data_ = data;
    initial_ = NoteCodeBlock::decode(QJsonValue::fromVariant(data));
    emit initialChanged();
    setLanguage(initial_.language);
}

void NoteCodeEditorModel::setLanguage(const QString& language) {
    if (language_ == language) return;
    language_ = language;
    emit languageChanged();
}

QStringList NoteCodeEditorModel::languageLabels() {
    QStringList labels;
    for (const NoteCodeLanguage& language : noteCodeLanguages())
        labels << language.label;
    return labels;
}

QStringList NoteCodeEditorModel::languageIds() {
    QStringList ids;
    for (const NoteCodeLanguage& language : noteCodeLanguages())
        ids << language.id;
    return ids;
}

QString NoteCodeEditorModel::result(const QString& code) const {
    NoteCodeBlock block = initial_;
    block.language = language_;
    block.code = code;
    return block.encode();
}

// ---- Table grid -----------------------------------------------------------------------------------------

NoteTableGridModel::NoteTableGridModel(QObject* parent) : QAbstractListModel(parent) {}

int NoteTableGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : table_.rowCount() * (table_.columnCount() + 1);
}

QVariant NoteTableGridModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const int width = table_.columnCount() + 1;
    const int row = index.row() / width;
    const int column = index.row() % width;
    const bool rowEnd = column == table_.columnCount();
    switch (role) {
    case RowRole:
        return row;
    case ColumnRole:
        return column;
    case TextRole:
        return rowEnd ? QString() : table_.rows[row][column];
    case HeaderRole:
        return row == 0;
    case RowEndRole:
        return rowEnd;
    default:
        return {};
    }
}

QHash<int, QByteArray> NoteTableGridModel::roleNames() const {
    return {{RowRole, "row"},
            {ColumnRole, "column"},
            {TextRole, "text"},
            {HeaderRole, "header"},
            {RowEndRole, "rowEnd"}};
}

void NoteTableGridModel::setTableData(const QVariant& data) {
    beginResetModel();
    data_ = data;
    table_ = NoteTable::decode(QJsonValue::fromVariant(data));
    endResetModel();
    emit tableReset();
    emit shapeChanged();
}

QColor NoteTableGridModel::paper() {
    return QColor(0xFB, 0xF5, 0xEA);
}

QColor NoteTableGridModel::headerColor() {
    return shiftedLightness(paper(), NoteTableBlockModel::headerShade);
}

QColor NoteTableGridModel::rowColor() {
    return shiftedLightness(paper(), NoteTableBlockModel::rowShade);
}

void NoteTableGridModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= table_.rowCount() || column < 0 || column >= table_.columnCount()) return;
    QString& cell = table_.rows[row][column];
    if (cell == text) return;
    cell = text;
    const QModelIndex changed = index(entryOf(row, column));
    emit dataChanged(changed, changed, {TextRole});
}

void NoteTableGridModel::addRow() {
    const int first = rowCount();
    const int width = table_.columnCount() + 1;
    beginInsertRows({}, first, first + width - 1);
    table_.rows.append(QStringList(table_.columnCount(), QString()));
    endInsertRows();
    emit shapeChanged();
}

// Entries after a changed column move within every row, so the grid is rebuilt rather than patched.
void NoteTableGridModel::addColumn() {
    beginResetModel();
    for (QStringList& row : table_.rows)
        row.append(QString());
    endResetModel();
    emit shapeChanged();
}

void NoteTableGridModel::deleteRow(int row) {
    if (!canRemoveRow() || row < 1 || row >= table_.rowCount()) return;
    const int width = table_.columnCount() + 1;
    beginRemoveRows({}, row * width, row * width + width - 1);
    table_.rows.removeAt(row);
    endRemoveRows();
    emit shapeChanged();
}

void NoteTableGridModel::deleteColumn(int column) {
    if (!canRemoveColumn() || column < 0 || column >= table_.columnCount()) return;
    beginResetModel();
    for (QStringList& row : table_.rows)
        row.removeAt(column);
    endResetModel();
    emit shapeChanged();
}

} // namespace orvel
