#include "app/features/notes/note_editor_rules.h"

#include <algorithm>

namespace orvel {

std::optional<QUrl> noteLinkToOpen(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && url.scheme().isEmpty())
        url = QUrl(QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto") return url.path().isEmpty() ? std::nullopt : std::optional(url);
    if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) return url;
    return std::nullopt;
}

QString noteTextStyleLabel(bool code, int headerLevel) {
    if (code) return QStringLiteral("Code");
    if (headerLevel >= 1 && headerLevel <= 4) return QStringLiteral("Heading %1").arg(headerLevel);
    return QStringLiteral("Normal");
}

bool isNoteLeftEmpty(const QString& title, const NoteDocument& body, bool archived) {
    if (archived || !title.trimmed().isEmpty()) return false;
    for (const NoteOperation& operation : body.operations())
        if (operation.isEmbed()) return false;
    return notePlainText(body).isEmpty();
}

std::vector<Tag> noteTagSuggestions(const std::vector<Tag>& allTags, const std::vector<Tag>& noteTags,
                                    const QString& input) {
    const QString needle = input.trimmed().toLower();
    std::vector<Tag> suggestions;
    if (needle.isEmpty()) return suggestions;
    for (const Tag& tag : allTags) {
        const bool onNote =
            std::any_of(noteTags.begin(), noteTags.end(), [&](const Tag& own) { return own.id == tag.id; });
        if (!onNote && tag.name.toLower().contains(needle)) suggestions.push_back(tag);
    }
    return suggestions;
}

std::optional<Tag> existingNoteTag(const std::vector<Tag>& allTags, const QString& name) {
    const QString wanted = name.trimmed().toLower();
    for (const Tag& tag : allTags)
        if (tag.name.toLower() == wanted) return tag;
    return std::nullopt;
}

namespace {

std::optional<NoteEmbed> embedStartingAt(const NoteDocument& document, int offset, const QString& type) {
    int position = 0;
    for (const NoteOperation& operation : document.operations()) {
        if (position == offset && operation.embed && operation.embed->type == type) return operation.embed;
        position += operation.length();
        if (position > offset) break;
    }
    return std::nullopt;
}

} // namespace

std::optional<NoteCodeBlock> noteCodeBlockAt(const NoteDocument& document, int offset) {
    const auto embed = embedStartingAt(document, offset, QStringLiteral("code"));
    return embed ? std::optional(NoteCodeBlock::decode(embed->data)) : std::nullopt;
}

std::optional<NoteTable> noteTableAt(const NoteDocument& document, int offset) {
    const auto embed = embedStartingAt(document, offset, QStringLiteral("table"));
    return embed ? std::optional(NoteTable::decode(embed->data)) : std::nullopt;
}

QString noteDisplayTitle(const QString& title) {
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? untitledNoteTitle : trimmed;
}

} // namespace orvel
