// Highlighting a 200-line C++ block into formats for the code view, beside highlight.js's own highlight
// call on the same block in the same script engine setup; the summary prints the ratio.
#include "app/features/notes/note_code_highlight.h"
#include "bench/support/bench_support.h"

#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

const QString& cppBlock() {
    static const QString code = [] {
        QString text;
        for (int line = 0; line < 200; ++line) {
            switch (line % 4) {
            case 0:
                text += QStringLiteral("// Sums the values of row %1\n").arg(line);
                break;
            case 1:
                text += QStringLiteral("static int total%1(const std::vector<int>& values) {\n").arg(line);
                break;
            case 2:
                text += QStringLiteral("    return std::accumulate(values.begin(), values.end(), %1) * 2; "
                                       "/* \"doubled\" */\n")
                            .arg(line);
                break;
            default:
                text += QStringLiteral("}\n");
            }
        }
        return text;
    }();
    return code;
}

void BM_ScriptHighlight(benchmark::State& state) {
    QJSEngine engine;
    QFile script(QString::fromLatin1(NoteCodeHighlighter::defaultScript));
    if (!script.open(QIODevice::ReadOnly)) {
        state.SkipWithError("highlight.min.js is not in the resources");
        return;
    }
    engine.evaluate(QStringLiteral("var window = this; var console = {log() {}, warn() {}, error() {}};"));
    engine.evaluate(QString::fromUtf8(script.readAll()));
    QJSValue hljs = engine.globalObject().property(QStringLiteral("hljs"));
    QJSValue highlight = hljs.property(QStringLiteral("highlight"));
    for (auto _ : state)
        benchmark::DoNotOptimize(highlight.callWithInstance(hljs, {QStringLiteral("cpp"), cppBlock(), true})
                                     .property(QStringLiteral("value"))
                                     .toString());
}
BENCHMARK(BM_ScriptHighlight)->Unit(benchmark::kMillisecond);

void BM_HighlightIntoFormats(benchmark::State& state) {
    NoteCodeHighlighter highlighter;
    highlightedCodeSpans(cppBlock(), QStringLiteral("cpp"), false, highlighter); // loads the script
    for (auto _ : state)
        benchmark::DoNotOptimize(highlightedCodeSpans(cppBlock(), QStringLiteral("cpp"), false, highlighter));
}
BENCHMARK(BM_HighlightIntoFormats)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {
                             {"highlight", "BM_HighlightIntoFormats", "BM_ScriptHighlight",
                              "200 lines of C++ into formats / highlight.js alone"},
                         });
}
