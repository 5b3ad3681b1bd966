#pragma once

#include <QColor>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace orvel {

// The look of a note body derived from what it means: heading sizes and weight, the monospaced lines of
// the component's "code-block", inline code on its tint (2 px under its block's size) and link colours.
// Drawn as layout formats, so a theme change restyles without an edit.
class NoteBodyHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit NoteBodyHighlighter(QTextDocument* document);

    bool isDark() const { return dark_; }
    void setDark(bool dark);

    // The colours of inline code and links in the light and dark look.
    static QColor inlineCodeColor(bool dark);
    static QColor inlineCodeBackground(bool dark);
    static QColor linkColor(bool dark);

protected:
    void highlightBlock(const QString& text) override;

private:
    bool dark_ = false;
    QString uiFamily_;
    QString monoFamily_;
};

} // namespace orvel
