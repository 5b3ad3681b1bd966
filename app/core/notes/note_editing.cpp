#include "app/core/notes/note_editing.h"

#include <algorithm>

namespace orvel {

NoteRange selectedRange(const NoteEditingController& controller) {
    const NoteSelection selection = controller.selection();
    if (!selection.isValid()) return {};
    const int last = std::max(controller.length() - 1, 0);
    const int start = std::clamp(std::min(selection.start, selection.end), 0, last);
    const int end = std::clamp(std::max(selection.start, selection.end), start, last);
    return {start, end - start};
}

int insertBlockEmbed(NoteEditingController& controller, const NoteEmbed& embed) {
    const NoteRange range = selectedRange(controller);
    NoteEditGroup group(controller);
    int at = range.index;
    if (range.length > 0) controller.replaceText(at, range.length, QString());
    const bool lineEndsBefore = at == 0 || controller.textIn(at - 1, 1) == u"\n";
    const bool lineEndsAfter = controller.textIn(at, 1) == u"\n";
    if (!lineEndsBefore) controller.replaceText(at++, 0, QStringLiteral("\n"));
    controller.replaceWithEmbed(at, 0, embed);
    if (!lineEndsAfter) controller.replaceText(at + 1, 0, QStringLiteral("\n"));
    controller.setLineAttributes(at, 1, {});
    controller.setCaret(at + 1);
    return at;
}

void appendParagraph(NoteEditingController& controller, const QString& text, ParagraphGap gap) {
    const QString line = text.trimmed();
    if (line.isEmpty()) return;
    NoteEditGroup group(controller);
    const int end = controller.length() - 1;
    if (end > 0) {
        // The break ends the old last line with its format; the new lines end with the final line end.
        const QString inserted =
            (gap == ParagraphGap::blankLine ? QStringLiteral("\n\n") : QStringLiteral("\n")) + line;
        controller.replaceText(end, 0, inserted);
        controller.setLineAttributes(end + 1, int(inserted.size()) - 1, {});
    } else {
        controller.replaceText(0, 0, line);
        controller.setLineAttributes(0, int(line.size()), {});
    }
}

NoteDocumentEditor::NoteDocumentEditor(NoteDocument document, NoteSelection selection)
    : document_(std::move(document)), selection_(selection) {}

void NoteDocumentEditor::shiftSelection(int index, int removed, int inserted) {
    if (!selection_.isValid()) return;
    auto move = [&](int position) {
        if (position <= index) return position;
        if (position >= index + removed) return position - removed + inserted;
        return index; // inside the removed text
    };
    selection_ = {move(selection_.start), move(selection_.end)};
}

void NoteDocumentEditor::replaceText(int index, int length, const QString& text,
                                     const NoteAttributes& attributes) {
    const int before = document_.length();
    document_.remove(index, length);
    const int removed = before - document_.length();
    document_.insertText(index, text, attributes);
    shiftSelection(index, removed, document_.length() - before + removed);
}

void NoteDocumentEditor::replaceWithEmbed(int index, int length, const NoteEmbed& embed) {
    const int before = document_.length();
    document_.remove(index, length);
    const int removed = before - document_.length();
    document_.insertEmbed(index, embed);
    shiftSelection(index, removed, 1);
}

void NoteDocumentEditor::formatText(int index, int length, const QString& key, const QJsonValue& value) {
    document_.formatText(index, length, key, value);
}

void NoteDocumentEditor::setLineAttributes(int index, int length, const NoteAttributes& attributes) {
    document_.setLineAttributes(index, length, attributes);
}

} // namespace orvel
