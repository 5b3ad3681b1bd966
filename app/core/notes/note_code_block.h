#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

namespace orvel {

// The data of a "code" embed: a language id, the code and whether a line-number gutter shows.
struct NoteCodeBlock {
    // An id from noteCodeLanguages(); other ids are kept as they are.
    QString language = QStringLiteral("plaintext");
    QString code; // lines separated by "\n"
    bool lineNumbers = false;

    // The embed's data: a JSON text, or anything else an old or foreign body holds. Never fails: what
    // does not read as a block gives the default block.
    static NoteCodeBlock decode(const QJsonValue& raw);
    // {"version":1,"language":…,"code":…} in that key order, with "lineNumbers":true only when on.
    QString encode() const;

    bool operator==(const NoteCodeBlock&) const = default;
};

struct NoteCodeLanguage {
    QString id;
    QString label;
    bool operator==(const NoteCodeLanguage&) const = default;
};

// The languages a code block offers, in menu order: "plaintext" first, then the 21 highlighted ones.
const QList<NoteCodeLanguage>& noteCodeLanguages();

// The menu label of a language id; an unknown id is its own label, and the empty id reads "Plain text".
QString noteCodeLanguageLabel(const QString& id);

} // namespace orvel
