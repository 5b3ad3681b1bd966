#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvel {

// The data of a "table" embed: rows of text cells, the first row being the header. A decoded table has
// at least one row and every row as many cells as the first (at least one).
struct NoteTable {
    QList<QStringList> rows;

    // Two rows of two empty cells: what a new table starts as, and what unreadable data reads as.
    static NoteTable initial();
    // The embed's data. Never fails: what does not read as a table gives the initial one. Rows that are
    // not arrays are skipped, short rows are padded, and cells that are not text take their JSON form
    // (null reads as empty).
    static NoteTable decode(const QJsonValue& raw);
    // {"version":1,"rows":[[…],…]} in that key order.
    QString encode() const;
    // The non-blank cells of each row joined by a space, empty rows left out, rows joined by "\n".
    QString plainText() const;

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return rows.isEmpty() ? 0 : int(rows.first().size()); }

    bool operator==(const NoteTable&) const = default;
};

} // namespace orvel
