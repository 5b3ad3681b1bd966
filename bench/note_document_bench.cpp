// A long note in the editor: loading a 1 MB body (about 20,000 lines of mixed formats with 200 embeds)
// into the text document, opening it as the editor page does (the body, then its saved content and
// outline read back), and saving it back (operations, plain text and outline), each beside
// QJsonDocument parsing and writing the same JSON; and the outline refreshed after a keystroke, beside
// reading the whole body back for it. The summary prints the ratios.
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_document.h"
#include "app/core/notes/note_table.h"
#include "app/features/notes/note_editor_controller.h"
#include "app/features/notes/note_outline.h"
#include "bench/support/bench_support.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

QJsonObject op(const QString& text, const QJsonObject& attributes = {}) {
    QJsonObject o{{"insert", text}};
    if (!attributes.isEmpty()) o.insert("attributes", attributes);
    return o;
}

// About 1 MB: every 100th line is an embed (code, table or image in turn), the rest cycle through
// headings, list lines and paragraphs with bold, italic, code and link runs.
const QString& longBody() {
    static const QString body = [] {
        QJsonArray ops;
        const QString code = NoteCodeBlock{"cpp", "int main() {\n    return 0;\n}", false}.encode();
        const QString table = NoteTable{{{"Name", "Qty"}, {"Pen", "2"}}}.encode();
        for (int line = 0; line < 20000; ++line) {
            if (line % 100 == 50) {
                const int kind = (line / 100) % 3;
                ops.append(QJsonObject{
                    {"insert", QJsonObject{{kind == 0   ? "code"
                                            : kind == 1 ? "table"
                                                        : "image",
                                            kind == 0   ? code
                                            : kind == 1 ? table
                                                        : QStringLiteral("note-images/x.png")}}}});
                ops.append(op("\n"));
                continue;
            }
            switch (line % 8) {
            case 0:
                ops.append(op(QStringLiteral("Section %1").arg(line)));
                ops.append(op("\n", {{"header", 1 + line % 3}}));
                break;
            case 1:
            case 2:
                ops.append(op(QStringLiteral("Item number %1 of the list").arg(line)));
                ops.append(op("\n", {{"list", line % 2 ? "bullet" : "ordered"}}));
                break;
            case 3:
                ops.append(op("Task to do"));
                ops.append(op("\n", {{"list", "unchecked"}}));
                break;
            default:
                ops.append(op("Plain words that make up a paragraph, then "));
                ops.append(op("bold", {{"bold", true}}));
                ops.append(op(", "));
                ops.append(op("italic", {{"italic", true}}));
                ops.append(op(", "));
                ops.append(op("code()", {{"code", true}}));
                ops.append(op(" and "));
                ops.append(op("a link", {{"link", "https://example.com/page"}}));
                ops.append(op(" to finish.\n"));
            }
        }
        return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
    }();
    return body;
}

void BM_JsonParse(benchmark::State& state) {
    const QByteArray bytes = longBody().toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

// A controller as the editor page has it: its highlighter has had the event-loop turn it styles the
// document on, and the page sizes the body from the laid-out height after each load.
void BM_Load(benchmark::State& state) {
    NoteEditorController controller;
    QCoreApplication::processEvents();
    for (auto _ : state) {
        controller.loadContent(longBody());
        benchmark::DoNotOptimize(controller.documentHeight());
    }
    state.SetBytesProcessed(state.iterations() * longBody().toUtf8().size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// Opening the note in the editor page: the body loaded, then the content the page keeps as saved and the
// outline it shows, both read from the loaded body.
void BM_Open(benchmark::State& state) {
    NoteEditorController controller;
    QCoreApplication::processEvents();
    for (auto _ : state) {
        controller.load(readNoteDocument(Note{.content = longBody()}));
        benchmark::DoNotOptimize(controller.documentHeight());
        benchmark::DoNotOptimize(controller.contentJson());
        benchmark::DoNotOptimize(buildNoteOutline(controller.document()));
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_JsonWrite(benchmark::State& state) {
    const QJsonDocument parsed = QJsonDocument::fromJson(longBody().toUtf8());
    for (auto _ : state)
        benchmark::DoNotOptimize(parsed.toJson(QJsonDocument::Compact));
}
BENCHMARK(BM_JsonWrite)->Unit(benchmark::kMillisecond);

// One character typed and taken back, outside the timing, so the body read back before is stale.
void untimedKeystroke(benchmark::State& state, NoteEditorController& controller) {
    state.PauseTiming();
    controller.replaceText(0, 0, QStringLiteral("x"));
    controller.replaceText(0, 1, QString());
    state.ResumeTiming();
}

void BM_Save(benchmark::State& state) {
    NoteEditorController controller;
    controller.loadContent(longBody());
    for (auto _ : state) {
        // A save follows an edit: the body read back before it no longer holds.
        untimedKeystroke(state, controller);
        const NoteDocument document = controller.document();
        benchmark::DoNotOptimize(document.toJson());
        benchmark::DoNotOptimize(notePlainText(document));
        benchmark::DoNotOptimize(buildNoteOutline(document));
    }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The outline after one keystroke, as the editor page refreshes it: from the text document's heading
// lines, beside reading the whole body back for it.
void outlineAfterKeystroke(benchmark::State& state, bool readBack) {
    NoteEditorController controller;
    controller.loadContent(longBody());
    for (auto _ : state) {
        untimedKeystroke(state, controller);
        if (readBack)
            benchmark::DoNotOptimize(buildNoteOutline(controller.document()));
        else
            benchmark::DoNotOptimize(buildNoteOutline(*controller.textDocument()));
    }
}
void BM_OutlineAfterKeystroke(benchmark::State& state) {
    outlineAfterKeystroke(state, false);
}
BENCHMARK(BM_OutlineAfterKeystroke)->Unit(benchmark::kMillisecond);
void BM_OutlineAfterKeystroke_ReadBack(benchmark::State& state) {
    outlineAfterKeystroke(state, true);
}
BENCHMARK(BM_OutlineAfterKeystroke_ReadBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return runWithRatios(
        argc, argv,
        {
            {"load", "BM_Load", "BM_JsonParse", "into the text document / JSON parse"},
            {"open", "BM_Open", "BM_JsonParse", "opened in the editor page / JSON parse"},
            {"save", "BM_Save", "BM_JsonWrite", "operations, plain text, outline / JSON write"},
            {"outline after a keystroke", "BM_OutlineAfterKeystroke", "BM_OutlineAfterKeystroke_ReadBack",
             "from the heading lines / from the body read back"},
        });
}
