#pragma once

#include "app/core/notes/note_document.h"

#include <QJsonValue>
#include <QString>
#include <memory>

namespace orvel {

// A selection in a note body; both ends -1 when there is none. start <= end.
struct NoteSelection {
    int start = -1;
    int end = -1;

    static NoteSelection caret(int offset) { return {offset, offset}; }
    bool isValid() const { return start >= 0 && end >= 0; }
    bool operator==(const NoteSelection&) const = default;
};

// A range of a note body.
struct NoteRange {
    int index = 0;
    int length = 0;
    bool operator==(const NoteRange&) const = default;
};

// What the note functions need of an editor: the document, the selection and a few edits. The editor
// screen implements it over its text document; NoteDocumentEditor over a plain NoteDocument. Positions
// are those of NoteDocument; edits move the selection along with the text around it.
class NoteEditingController {
public:
    NoteEditingController() = default;
    virtual ~NoteEditingController() = default;
    NoteEditingController(const NoteEditingController&) = delete;
    NoteEditingController& operator=(const NoteEditingController&) = delete;

    // The body as it is now.
    virtual NoteDocument document() const = 0;
    // Characters, the final line end included.
    virtual int length() const = 0;
    // The characters of the range, each embed as U+FFFC.
    virtual QString textIn(int index, int length) const = 0;

    virtual NoteSelection selection() const = 0;
    virtual void setSelection(const NoteSelection& selection) = 0;
    void setCaret(int offset) { setSelection(NoteSelection::caret(offset)); }

    // Replaces the range with text carrying the inline `attributes`; a "\n" in it splits its line, both
    // parts keeping the line's attributes.
    virtual void replaceText(int index, int length, const QString& text,
                             const NoteAttributes& attributes = {}) = 0;
    // Replaces the range with one embed, as it is: keeping it alone on its line is insertBlockEmbed's.
    virtual void replaceWithEmbed(int index, int length, const NoteEmbed& embed) = 0;
    // Sets (or, with a null value, removes) one inline attribute on the text of the range.
    virtual void formatText(int index, int length, const QString& key, const QJsonValue& value) = 0;
    // Replaces the attributes of every line the range touches.
    virtual void setLineAttributes(int index, int length, const NoteAttributes& attributes) = 0;

    // Brackets edits that the user undoes as one step (see NoteEditGroup).
    virtual void beginEditGroup() {}
    virtual void endEditGroup() {}

    // Expires when the controller is destroyed: a task that awaits something between edits (an image
    // copy) checks it before touching the controller again.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

// One undo step for the edits made during its life.
class NoteEditGroup {
public:
    explicit NoteEditGroup(NoteEditingController& controller) : controller_(controller) {
        controller_.beginEditGroup();
    }
    ~NoteEditGroup() { controller_.endEditGroup(); }
    NoteEditGroup(const NoteEditGroup&) = delete;
    NoteEditGroup& operator=(const NoteEditGroup&) = delete;

private:
    NoteEditingController& controller_;
};

// The selected range, inside the document and short of its final line end; an invalid selection gives
// the empty range at 0.
NoteRange selectedRange(const NoteEditingController& controller);

// Replaces the selection with a block embed that sits alone on a plain line: after text on its line a
// line break goes first (the text keeping its line's format), and before following text one goes after.
// Puts the caret just after the embed and returns the embed's offset.
int insertBlockEmbed(NoteEditingController& controller, const NoteEmbed& embed);

// How an appended paragraph is set off from the body before it: on the next line, or after a blank line.
enum class ParagraphGap { line, blankLine };

// Adds the trimmed text as new last lines, plain body lines without formats (into the empty line of an
// empty body, where no gap goes before it). Nothing for a blank text.
void appendParagraph(NoteEditingController& controller, const QString& text,
                     ParagraphGap gap = ParagraphGap::line);

// A NoteEditingController over a plain document: appending to a stored note, and tests.
class NoteDocumentEditor final : public NoteEditingController {
public:
    explicit NoteDocumentEditor(NoteDocument document = {}, NoteSelection selection = {});

    NoteDocument document() const override { return document_; }
    int length() const override { return document_.length(); }
    QString textIn(int index, int length) const override { return document_.textIn(index, length); }
    NoteSelection selection() const override { return selection_; }
    void setSelection(const NoteSelection& selection) override { selection_ = selection; }
    void replaceText(int index, int length, const QString& text,
                     const NoteAttributes& attributes = {}) override;
    void replaceWithEmbed(int index, int length, const NoteEmbed& embed) override;
    void formatText(int index, int length, const QString& key, const QJsonValue& value) override;
    void setLineAttributes(int index, int length, const NoteAttributes& attributes) override;

private:
    // Moves the selection over a replacement of [index, index + removed) by `inserted` characters.
    void shiftSelection(int index, int removed, int inserted);

    NoteDocument document_;
    NoteSelection selection_;
};

} // namespace orvel
