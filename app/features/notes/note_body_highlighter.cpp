#include "app/features/notes/note_body_highlighter.h"

#include "app/core/theme/fonts.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/theme/theme.h"
#include "app/features/notes/note_text_document.h"

#include <QTextBlock>

namespace orvel {

NoteBodyHighlighter::NoteBodyHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document), uiFamily_(uiFontFamily()), monoFamily_(monoFontFamily()) {}

void NoteBodyHighlighter::setDark(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    rehighlight();
}

QColor NoteBodyHighlighter::inlineCodeColor(bool dark) {
    return dark ? QColor::fromRgba(0xFF6FB1D4) : QColor::fromRgba(0xFF1C4F6B);
}

QColor NoteBodyHighlighter::inlineCodeBackground(bool dark) {
    return (dark ? OrvelPalette::dark() : OrvelPalette::light()).accentSoft;
}

QColor NoteBodyHighlighter::linkColor(bool dark) {
    return dark ? Theme::accentInkDark() : Theme::accent();
}

void NoteBodyHighlighter::highlightBlock(const QString&) {
    const QTextBlock block = currentBlock();
    const int level = block.blockFormat().headingLevel();
    const bool codeLine = isNoteCodeBlockLine(block);
    const qreal size = noteBlockFontSize(level);

    QTextCharFormat base;
    base.setProperty(QTextFormat::FontPixelSize, size);
    if (level > 0) base.setFontWeight(QFont::Bold);
    if (codeLine) base.setFontFamilies({monoFamily_});

    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat own = fragment.charFormat();
        if (own.objectType() != QTextFormat::NoObject) continue;
        QTextCharFormat look = base;
        if (own.boolProperty(note_format::inlineCode)) {
            look.setFontFamilies({monoFamily_});
            look.setProperty(QTextFormat::FontPixelSize, size - 2);
            look.setForeground(inlineCodeColor(dark_));
            look.setBackground(inlineCodeBackground(dark_));
        } else if (own.isAnchor()) {
            look.setForeground(linkColor(dark_));
            look.setFontUnderline(true);
        }
        setFormat(fragment.position() - block.position(), fragment.length(), look);
    }
}

} // namespace orvel
