#include "app/features/notes/note_outline.h"

#include <QHash>
#include <QTextBlock>
#include <cmath>
#include <optional>

namespace orvel {

namespace {
std::optional<int> outlineLevel(const NoteAttributes& attributes) {
    const QJsonValue header = attributes.value(QLatin1String("header"));
    if (!header.isDouble()) return std::nullopt;
    const double level = header.toDouble();
    if (level != std::trunc(level) || level < 1 || level > 4) return std::nullopt;
    return int(level);
}
} // namespace

QString NoteOutlineEntry::toString() const {
    return QStringLiteral("NoteOutlineEntry(h%1, \"%2\", @%3)")
        .arg(QString::number(level), text, QString::number(offset));
}

size_t qHash(const NoteOutlineEntry& entry, size_t seed) {
    return qHashMulti(seed, entry.level, entry.text, entry.offset);
}

QList<NoteOutlineEntry> buildNoteOutline(const NoteDocument& document) {
    QList<NoteOutlineEntry> entries;
    int offset = 0;
    int lineStart = 0;
    QString line;
    for (const auto& op : document.operations()) {
        if (op.embed) {
            ++offset;
            continue;
        }
        qsizetype from = 0;
        for (qsizetype end = op.text.indexOf(u'\n'); end >= 0; end = op.text.indexOf(u'\n', from)) {
            line += QStringView(op.text).mid(from, end - from);
            offset += int(end - from) + 1;
            if (const auto level = outlineLevel(op.attributes))
                entries << NoteOutlineEntry{*level, line.trimmed(), lineStart};
            line.clear();
            lineStart = offset;
            from = end + 1;
        }
        line += QStringView(op.text).mid(from);
        offset += int(op.text.size() - from);
    }
    return entries;
}

QList<NoteOutlineEntry> buildNoteOutline(const QTextDocument& document) {
    QList<NoteOutlineEntry> entries;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level < 1 || level > 4) continue;
        // An embed stands in the line as one object character, which the stored form keeps apart.
        entries << NoteOutlineEntry{level, block.text().remove(QChar::ObjectReplacementCharacter).trimmed(),
                                    block.position()};
    }
    return entries;
}

QStringList noteOutlineKeys(const QList<NoteOutlineEntry>& entries) {
    QStringList keys;
    QHash<QString, int> seen;
    for (const auto& entry : entries) {
        const QString base = u'h' + QString::number(entry.level) + u':' + entry.text;
        keys << base + u'#' + QString::number(seen[base]++);
    }
    return keys;
}

QList<int> visibleNoteOutlineIndices(const QList<NoteOutlineEntry>& entries, const QSet<int>& folded) {
    QList<int> visible;
    std::optional<int> foldLevel;
    for (int i = 0; i < entries.size(); ++i) {
        if (foldLevel && entries[i].level > *foldLevel) continue;
        visible << i;
        foldLevel = folded.contains(i) ? std::optional<int>(entries[i].level) : std::nullopt;
    }
    return visible;
}

} // namespace orvel
