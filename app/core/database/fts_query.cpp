#include "app/core/database/fts_query.h"

#include <QStringList>

namespace orvel {

namespace {
// White space in the widest sense (the byte-order mark too) and every control character.
bool separates(QChar c) {
    return c.isSpace() || c.category() == QChar::Other_Control || c == QChar(0xFEFF);
}
} // namespace

QString ftsSafeQuery(const QString& input) {
    QStringList phrases;
    QString word;
    auto flush = [&] {
        if (word.isEmpty()) return;
        word.replace(u'"', QStringLiteral("\"\""));
        phrases << u'"' + word + u'"';
        word.clear();
    };
    for (QChar c : input) {
        if (separates(c))
            flush();
        else
            word += c;
    }
    flush();
    return phrases.join(u' ');
}

} // namespace orvel
