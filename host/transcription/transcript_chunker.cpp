#include "host/transcription/transcript_chunker.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace orvel::host::TranscriptChunker {

namespace {

// Where each user-perceived character starts, and the text's end.
std::vector<qsizetype> characterBounds(const QString& text) {
    std::vector<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        bounds.push_back(finder.position());
    return bounds;
}

bool endsALine(QStringView character) {
    return character == u"." || character == u"!" || character == u"?" || character == u"\n";
}

bool isWhitespace(QStringView character) {
    return !character.isEmpty() && character.front().isSpace();
}

} // namespace

qsizetype characterCount(QStringView text) {
    return qsizetype(characterBounds(text.toString()).size()) - 1;
}

QStringList chunk(QStringView text, qsizetype maxCharacters) {
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty()) return {};
    const std::vector<qsizetype> bounds = characterBounds(trimmed);
    const qsizetype total = qsizetype(bounds.size()) - 1;
    if (maxCharacters < 1 || total <= maxCharacters) return {trimmed};

    const auto character = [&](qsizetype i) {
        return QStringView(trimmed).sliced(bounds[i], bounds[i + 1] - bounds[i]);
    };
    const auto lastIn = [&](qsizetype start, qsizetype end, auto matches) -> qsizetype {
        for (qsizetype i = end - 1; i >= start; --i)
            if (matches(character(i))) return i;
        return -1;
    };

    QStringList pieces;
    // The remainder starts at this character; a cut always moves it on by at least one.
    qsizetype start = 0;
    while (total - start > maxCharacters) {
        const qsizetype windowEnd = start + maxCharacters;
        qsizetype cut = windowEnd;
        if (const qsizetype end = lastIn(start, windowEnd, endsALine); end >= 0)
            cut = end + 1;
        else if (const qsizetype space = lastIn(start, windowEnd, isWhitespace); space >= 0)
            cut = space + 1;
        const QStringView piece =
            QStringView(trimmed).sliced(bounds[start], bounds[cut] - bounds[start]).trimmed();
        if (!piece.isEmpty()) pieces << piece.toString();
        start = cut;
    }
    const QStringView rest = QStringView(trimmed).sliced(bounds[start]).trimmed();
    if (!rest.isEmpty()) pieces << rest.toString();
    return pieces;
}

} // namespace orvel::host::TranscriptChunker
