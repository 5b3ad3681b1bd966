#pragma once

#include "app/core/state/timer.h"

#include <QColor>
#include <QJSValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QJSEngine;

namespace orvel {

// Whether code in this language is highlighted: the 21 ids of the language menu besides "plaintext".
bool isHighlightedCodeLanguage(const QString& id);

// A stretch of highlighted code and the highlight.js classes over it ("keyword" for "hljs-keyword"),
// innermost first; empty for text outside every token.
struct NoteCodeRun {
    qsizetype offset = 0;
    qsizetype length = 0;
    QStringList classes;
    bool operator==(const NoteCodeRun&) const = default;
};

// The runs of highlight.js markup and the text they cover, or nothing when the markup is not the nested
// spans and escapes that highlight.js writes.
struct NoteCodeMarkup {
    QString text;
    QList<NoteCodeRun> runs;
};
std::optional<NoteCodeMarkup> parseHighlightedCode(const QString& html);

class NoteCodeHighlightError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs highlight.js (Debian's libjs-highlight.js, compiled into the app) in a script engine created on
// first use. UI thread only.
class NoteCodeHighlighter {
public:
    static constexpr auto defaultScript = ":/highlight/highlight.min.js";

    explicit NoteCodeHighlighter(QString scriptPath = QString::fromLatin1(defaultScript));
    ~NoteCodeHighlighter();

    // The one the app's views and dialogs share.
    static NoteCodeHighlighter& shared();

    bool hasEngine() const { return engine_ != nullptr; }

    // The runs of the code in that language. Throws NoteCodeHighlightError when the script fails or gives
    // back other text than the code.
    QList<NoteCodeRun> highlight(const QString& code, const QString& language);

private:
    void load();

    QString scriptPath_;
    std::unique_ptr<QJSEngine> engine_;
    QJSValue hljs_;
};

// The GitHub themes of highlight.js classes: light and dark, chosen by the palette's brightness.
struct NoteCodeTheme {
    QColor text;
    QColor background;

    static const NoteCodeTheme& of(bool dark);
    // The format of a token: each class's style merged over the base, the innermost class last.
    QTextCharFormat format(const QStringList& classes) const;

    QHash<QString, QTextCharFormat> classFormats;
};

// A stretch of code and how it is drawn.
struct NoteCodeSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
    QTextCharFormat format;
};

// Code past these sizes shows plain, so highlighting never holds up the window.
inline constexpr qsizetype maxHighlightedCodeLines = 2000;
inline constexpr qsizetype maxHighlightedCodeCharacters = 100000;

// The spans that draw the code: its tokens in the theme's colours, or one plain span in the base colour
// when the language is not highlighted, the code is empty or too large, or highlighting fails.
QList<NoteCodeSpan> highlightedCodeSpans(const QString& code, const QString& language, bool dark,
                                         NoteCodeHighlighter& highlighter = NoteCodeHighlighter::shared());

// Draws a text document's code with highlightedCodeSpans, for the code view and the code dialog's field.
class NoteCodeSyntaxHighlighter : public QSyntaxHighlighter {
public:
    explicit NoteCodeSyntaxHighlighter(QTextDocument* document,
                                       NoteCodeHighlighter& highlighter = NoteCodeHighlighter::shared());
    ~NoteCodeSyntaxHighlighter() override;

    void setLanguage(const QString& language);
    void setDark(bool dark);
    // With a delay, typing keeps the colours already there (moved along with the text) and the code is
    // highlighted again that long after the last change; a language or theme change applies at once.
    void setDelay(std::chrono::milliseconds delay);
    bool isPending() const { return pending_.isActive(); }

protected:
    void highlightBlock(const QString& text) override;

private:
    NoteCodeHighlighter& highlighter_;
    QString language_ = QStringLiteral("plaintext");
    bool dark_ = false;
    void onContentsChange(int position, int removed, int added);

    QMetaObject::Connection changes_;
    std::chrono::milliseconds delay_{0};
    Timer pending_;
    bool stale_ = true;
    int generation_ = 0;
    QList<NoteCodeSpan> spans_;
};

} // namespace orvel
