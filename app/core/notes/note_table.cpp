#include "app/core/notes/note_table.h"

#include "app/core/notes/note_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace orvel {

namespace {
QString cellText(const QJsonValue& cell) {
    if (cell.isNull() || cell.isUndefined()) return {};
    if (cell.isString()) return cell.toString();
    return notes::jsonText(cell);
}
} // namespace

NoteTable NoteTable::initial() {
    return NoteTable{{{QString(), QString()}, {QString(), QString()}}};
}

NoteTable NoteTable::decode(const QJsonValue& raw) {
    if (!raw.isString()) return initial();
    const auto parsed = notes::parseJsonContainer(raw.toString());
    if (!parsed || !parsed->isObject()) return initial();
    const QJsonValue rowsValue = parsed->toObject().value(QLatin1String("rows"));
    if (!rowsValue.isArray() || rowsValue.toArray().isEmpty()) return initial();

    NoteTable table;
    for (const QJsonValue& rowValue : rowsValue.toArray()) {
        if (!rowValue.isArray()) continue;
        QStringList row;
        for (const QJsonValue& cell : rowValue.toArray())
            row << cellText(cell);
        table.rows << row;
    }
    if (table.rows.isEmpty()) return initial();
    qsizetype columns = 1;
    for (const auto& row : table.rows)
        columns = std::max(columns, row.size());
    for (auto& row : table.rows)
        while (row.size() < columns)
            row << QString();
    return table;
}

QString NoteTable::encode() const {
    QJsonArray rowsArray;
    for (const auto& row : rows)
        rowsArray.append(QJsonArray::fromStringList(row));
    return QStringLiteral("{\"version\":1,\"rows\":") +
           QString::fromUtf8(QJsonDocument(rowsArray).toJson(QJsonDocument::Compact)) + u'}';
}

QString NoteTable::plainText() const {
    QStringList lines;
    for (const auto& row : rows) {
        QStringList kept;
        for (const auto& cell : row)
            if (!cell.trimmed().isEmpty()) kept << cell;
        const QString line = kept.join(u' ');
        if (!line.isEmpty()) lines << line;
    }
    return lines.join(u'\n');
}

} // namespace orvel
