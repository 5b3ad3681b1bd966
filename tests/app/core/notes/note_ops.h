#pragma once

// Note bodies written out as operation lists, for tests.

#include "app/core/notes/note_document.h"
#include "app/core/notes/note_editing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace orvel {
inline void PrintTo(const NoteSelection& s, std::ostream* os) {
    *os << '(' << s.start << ", " << s.end << ')';
}
} // namespace orvel

namespace orvel::test {

inline QJsonObject textOp(const QString& text, const QJsonObject& attributes = {}) {
    QJsonObject op{{"insert", text}};
    if (!attributes.isEmpty()) op.insert("attributes", attributes);
    return op;
}
inline QJsonObject embedOp(const QString& type, const QJsonValue& data) {
    return QJsonObject{{"insert", QJsonObject{{type, data}}}};
}
inline NoteDocument documentOf(const QJsonArray& operations) {
    auto document = NoteDocument::fromOperations(operations);
    EXPECT_TRUE(document.has_value()) << "not a document";
    return document.value_or(NoteDocument());
}
inline std::string jsonOf(const QJsonArray& operations) {
    return QJsonDocument(operations).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace orvel::test
