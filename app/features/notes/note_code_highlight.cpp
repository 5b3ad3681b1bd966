#include "app/features/notes/note_code_highlight.h"

#include "app/core/notes/note_code_block.h"

#include <QFile>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <array>

namespace orvel {

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// The script compiler notes what it sees in highlight.js (a variable used before its declaration) as
// warnings; they say nothing about the app.
void silenceScriptCompiler(QLoggingCategory* category) {
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtWarningMsg, false);
        category->setEnabled(QtInfoMsg, false);
        category->setEnabled(QtDebugMsg, false);
    } else if (previousFilter) {
        previousFilter(category);
    }
}

struct CategoryFilterScope {
    CategoryFilterScope() { previousFilter = QLoggingCategory::installFilter(&silenceScriptCompiler); }
    ~CategoryFilterScope() { QLoggingCategory::installFilter(previousFilter); }
};

std::optional<QChar> entity(QStringView name) {
    if (name == u"amp") return u'&';
    if (name == u"lt") return u'<';
    if (name == u"gt") return u'>';
    if (name == u"quot") return u'"';
    if (name == u"#x27" || name == u"#39") return u'\'';
    return std::nullopt;
}

QTextCharFormat colour(const char* hex) {
    QTextCharFormat format;
    format.setForeground(QColor(QLatin1String(hex)));
    return format;
}

NoteCodeTheme theme(const char* text, const char* background, const std::array<const char*, 11>& c) {
    // Groups in order: keywords, titles, constants, strings, built-ins, comments, names, section, bullet,
    // addition (text, background), deletion (text, background) below.
    NoteCodeTheme theme;
    theme.text = QColor(QLatin1String(text));
    theme.background = QColor(QLatin1String(background));
    auto set = [&theme](std::initializer_list<const char*> classes, const QTextCharFormat& format) {
        for (const char* name : classes)
            theme.classFormats.insert(QLatin1String(name), format);
    };
    set({"keyword", "doctag", "template-tag", "template-variable", "type", "builtin-name", "meta-keyword"},
        colour(c[0]));
    set({"title"}, colour(c[1]));
    set({"attr", "attribute", "literal", "meta", "number", "variable", "selector-attr", "selector-class",
         "selector-id"},
        colour(c[2]));
    set({"string", "regexp", "meta-string"}, colour(c[3]));
    set({"built_in", "symbol"}, colour(c[4]));
    set({"comment", "code", "formula"}, colour(c[5]));
    set({"name", "quote", "selector-tag", "selector-pseudo"}, colour(c[6]));
    QTextCharFormat section = colour(c[7]);
    section.setFontWeight(QFont::Bold);
    set({"section"}, section);
    set({"bullet"}, colour(c[8]));
    QTextCharFormat emphasis;
    emphasis.setFontItalic(true);
    set({"emphasis"}, emphasis);
    QTextCharFormat strong;
    strong.setFontWeight(QFont::Bold);
    set({"strong"}, strong);
    return theme;
}

} // namespace

bool isHighlightedCodeLanguage(const QString& id) {
    if (id == u"plaintext") return false;
    const auto& languages = noteCodeLanguages();
    return std::any_of(languages.begin(), languages.end(),
                       [&id](const NoteCodeLanguage& language) { return language.id == id; });
}

std::optional<NoteCodeMarkup> parseHighlightedCode(const QString& html) {
    NoteCodeMarkup markup;
    QList<QStringList> open; // the classes of each open span, outermost first
    QStringList current;     // innermost first
    auto addText = [&](QChar c) {
        if (markup.runs.isEmpty() || markup.runs.back().classes != current ||
            markup.runs.back().offset + markup.runs.back().length != markup.text.size())
            markup.runs.append({markup.text.size(), 0, current});
        markup.text += c;
        ++markup.runs.back().length;
    };
    auto restack = [&] {
        current.clear();
        for (auto span = open.crbegin(); span != open.crend(); ++span)
            current += *span;
    };
    static const QString opening = QStringLiteral("<span class=\"");
    static const QString closing = QStringLiteral("</span>");
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html[i];
        if (c == u'<') {
            if (QStringView(html).mid(i).startsWith(closing)) {
                if (open.isEmpty()) return std::nullopt;
                open.removeLast();
                restack();
                i += closing.size();
                continue;
            }
            if (!QStringView(html).mid(i).startsWith(opening)) return std::nullopt;
            const qsizetype end = html.indexOf(QLatin1String("\">"), i + opening.size());
            if (end < 0) return std::nullopt;
            QStringList classes;
            const QStringList names =
                html.mid(i + opening.size(), end - i - opening.size()).split(u' ', Qt::SkipEmptyParts);
            // Within a span the later class is the more specific one.
            for (auto name = names.crbegin(); name != names.crend(); ++name)
                classes << (name->startsWith(QLatin1String("hljs-")) ? name->mid(5) : *name);
            open.append(classes);
            restack();
            i = end + 2;
            continue;
        }
        if (c == u'&') {
            const qsizetype end = html.indexOf(u';', i);
            const std::optional<QChar> decoded =
                end < 0 ? std::nullopt : entity(QStringView(html).mid(i + 1, end - i - 1));
            if (!decoded) return std::nullopt;
            addText(*decoded);
            i = end + 1;
            continue;
        }
        addText(c);
        ++i;
    }
    if (!open.isEmpty()) return std::nullopt;
    return markup;
}

NoteCodeHighlighter::NoteCodeHighlighter(QString scriptPath) : scriptPath_(std::move(scriptPath)) {}

NoteCodeHighlighter::~NoteCodeHighlighter() = default;

NoteCodeHighlighter& NoteCodeHighlighter::shared() {
    static NoteCodeHighlighter highlighter;
    return highlighter;
}

void NoteCodeHighlighter::load() {
    QFile file(scriptPath_);
    if (!file.open(QIODevice::ReadOnly))
        throw NoteCodeHighlightError("The highlighter script is missing: " + scriptPath_.toStdString());
    const QString source = QString::fromUtf8(file.readAll());
    engine_ = std::make_unique<QJSEngine>();
    const CategoryFilterScope quiet;
    engine_->evaluate(QStringLiteral("var window = this; var console = {log() {}, warn() {}, error() {}};"));
    const QJSValue result = engine_->evaluate(source, scriptPath_);
    hljs_ = engine_->globalObject().property(QStringLiteral("hljs"));
    if (result.isError() || !hljs_.isObject())
        throw NoteCodeHighlightError("The highlighter script did not load: " +
                                     result.toString().toStdString());
}

QList<NoteCodeRun> NoteCodeHighlighter::highlight(const QString& code, const QString& language) {
    if (!engine_) load();
    if (!hljs_.isObject()) throw NoteCodeHighlightError("The highlighter script did not load");
    const QJSValue result =
        hljs_.property(QStringLiteral("highlight")).callWithInstance(hljs_, {language, code, true});
    if (result.isError())
        throw NoteCodeHighlightError("Highlighting failed: " + result.toString().toStdString());
    const std::optional<NoteCodeMarkup> markup =
        parseHighlightedCode(result.property(QStringLiteral("value")).toString());
    if (!markup || markup->text != code) throw NoteCodeHighlightError("The highlighter changed the code");
    return markup->runs;
}

const NoteCodeTheme& NoteCodeTheme::of(bool dark) {
    static const NoteCodeTheme light = [] {
        NoteCodeTheme t = theme("#24292E", "#FFFFFF",
                                {"#D73A49", "#6F42C1", "#005CC5", "#032F62", "#E36209", "#6A737D", "#22863A",
                                 "#005CC5", "#735C0F", "#22863A", "#B31D28"});
        t.classFormats["addition"].setBackground(QColor(0xF0, 0xFF, 0xF4));
        t.classFormats["deletion"].setBackground(QColor(0xFF, 0xEE, 0xF0));
        return t;
    }();
    static const NoteCodeTheme darkTheme = [] {
        NoteCodeTheme t = theme("#C9D1D9", "#0D1117",
                                {"#FF7B72", "#D2A8FF", "#79C0FF", "#A5D6FF", "#FFA657", "#8B949E", "#7EE787",
                                 "#1F6FEB", "#F2CC60", "#AFF5B4", "#FFDCD7"});
        t.classFormats["addition"].setBackground(QColor(0x03, 0x3A, 0x16));
        t.classFormats["deletion"].setBackground(QColor(0x67, 0x06, 0x0C));
        return t;
    }();
    return dark ? darkTheme : light;
}

QTextCharFormat NoteCodeTheme::format(const QStringList& classes) const {
    QTextCharFormat format;
    format.setForeground(text);
    for (auto name = classes.crbegin(); name != classes.crend(); ++name)
        if (const auto found = classFormats.constFind(*name); found != classFormats.constEnd())
            format.merge(*found);
    return format;
}

QList<NoteCodeSpan> highlightedCodeSpans(const QString& code, const QString& language, bool dark,
                                         NoteCodeHighlighter& highlighter) {
    const NoteCodeTheme& theme = NoteCodeTheme::of(dark);
    const QList<NoteCodeSpan> plain{{0, code.size(), theme.format({})}};
    if (code.isEmpty() || !isHighlightedCodeLanguage(language) ||
        code.size() > maxHighlightedCodeCharacters || code.count(u'\n') >= maxHighlightedCodeLines)
        return plain;
    try {
        QList<NoteCodeSpan> spans;
        for (const NoteCodeRun& run : highlighter.highlight(code, language))
            spans.append({run.offset, run.length, theme.format(run.classes)});
        return spans.isEmpty() ? plain : spans;
    } catch (const NoteCodeHighlightError&) {
        return plain;
    }
}

NoteCodeSyntaxHighlighter::NoteCodeSyntaxHighlighter(QTextDocument* document,
                                                     NoteCodeHighlighter& highlighter)
    : QSyntaxHighlighter(static_cast<QObject*>(document)), highlighter_(highlighter) {
    // Connected before the highlighter's own handler, so the code is highlighted anew before any block of
    // the change is drawn.
    changes_ =
        connect(document, &QTextDocument::contentsChange, this, &NoteCodeSyntaxHighlighter::onContentsChange);
    setDocument(document);
}

NoteCodeSyntaxHighlighter::~NoteCodeSyntaxHighlighter() {
    // The base class clears its formats from the document after this part of the object is gone.
    disconnect(changes_);
}

void NoteCodeSyntaxHighlighter::setLanguage(const QString& language) {
    if (language == language_) return;
    language_ = language;
    pending_.cancel();
    stale_ = true;
    rehighlight();
}

void NoteCodeSyntaxHighlighter::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    stale_ = true;
    rehighlight();
}

void NoteCodeSyntaxHighlighter::setDelay(std::chrono::milliseconds delay) {
    delay_ = delay;
}

void NoteCodeSyntaxHighlighter::onContentsChange(int position, int removed, int added) {
    if (delay_.count() <= 0 || spans_.isEmpty()) {
        stale_ = true;
        return;
    }
    // The spans follow the edit, so the block being typed in keeps its colours until the next pass:
    // what was removed goes, and the typed text joins the span it was typed at the end of or into (or,
    // where none is left, takes the base colour).
    const qsizetype end = position + removed;
    const qsizetype shift = added - removed;
    bool typedPlaced = added == 0;
    QList<NoteCodeSpan> moved;
    moved.reserve(spans_.size() + 1);
    for (NoteCodeSpan span : std::as_const(spans_)) {
        const qsizetype spanEnd = span.offset + span.length;
        if (span.length <= 0) continue;
        if (spanEnd < position || (spanEnd == position && removed > 0)) {
            // before the edit
        } else if (spanEnd == position) {
            if (!typedPlaced) span.length += added;
            typedPlaced = true;
        } else if (span.offset > position && span.offset >= end) {
            span.offset += shift;
        } else {
            // Overlaps the removed range, or starts right at the edit.
            const qsizetype kept =
                std::max<qsizetype>(0, position - span.offset) + std::max<qsizetype>(0, spanEnd - end);
            span.offset = std::min<qsizetype>(span.offset, position) +
                          (span.offset >= position && typedPlaced ? added : 0);
            span.length = kept + (typedPlaced ? 0 : added);
            typedPlaced = true;
        }
        if (span.length > 0) moved.append(span);
    }
    if (!typedPlaced) {
        const NoteCodeSpan typed{position, added, NoteCodeTheme::of(dark_).format({})};
        moved.insert(std::upper_bound(
                         moved.begin(), moved.end(), typed,
                         [](const NoteCodeSpan& a, const NoteCodeSpan& b) { return a.offset < b.offset; }),
                     typed);
    }
    spans_ = std::move(moved);
    pending_ = Timer::singleShot(delay_, [this] {
        stale_ = true;
        rehighlight();
    });
}

void NoteCodeSyntaxHighlighter::highlightBlock(const QString& text) {
    // Tokens span lines (comments, strings), so the whole code is highlighted once per change of the
    // document and each block takes its share.
    if (stale_) {
        stale_ = false;
        ++generation_;
        spans_ = highlightedCodeSpans(document()->toPlainText(), language_, dark_, highlighter_);
    }
    const qsizetype start = currentBlock().position();
    const qsizetype end = start + text.size();
    auto span =
        std::lower_bound(spans_.cbegin(), spans_.cend(), start,
                         [](const NoteCodeSpan& s, qsizetype at) { return s.offset + s.length <= at; });
    for (; span != spans_.cend() && span->offset < end; ++span) {
        const qsizetype from = std::max(span->offset, start);
        const qsizetype to = std::min(span->offset + span->length, end);
        if (from < to) setFormat(int(from - start), int(to - from), span->format);
    }
    // A new state on every change carries the highlighting on past the edited line: a comment opened
    // there recolours the lines after it.
    setCurrentBlockState(generation_ & 0x3fffffff);
}

} // namespace orvel
