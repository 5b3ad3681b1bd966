// Exporting a note with a 200 by 50 table and a 10,000-line code block to PDF, beside the same content
// built as one QTextDocument HTML import and printed the same way; and the table alone at growing sizes,
// to show the export grows with the number of cells, not with its square. The summary prints the ratio.
#include "app/features/notes/note_pdf.h"
#include "bench/support/bench_support.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using namespace orvel;
using namespace orvel::bench;

namespace {

constexpr int columns = 50;
constexpr int codeLines = 10000;

QString cellText(int row, int column) {
    return QStringLiteral("r%1 c%2").arg(row).arg(column);
}

QString codeLine(int line) {
    return QStringLiteral("    total += values[%1] * factor; // line %1").arg(line);
}

NotePdfNote noteWith(int rows, int lines) {
    NoteExportDocument document;
    document.title = QStringLiteral("Inventory");
    NoteExportTable table;
    for (int r = 0; r < rows; ++r) {
        QList<NoteTextRuns> row;
        for (int c = 0; c < columns; ++c)
            row.append(NoteTextRuns{NoteTextRun{cellText(r, c)}});
        table.rows.append(row);
    }
    document.blocks.push_back(table);
    if (lines > 0) {
        QStringList code;
        for (int line = 0; line < lines; ++line)
            code << codeLine(line);
        document.blocks.push_back(NoteExportCodeBlock{code.join(u'\n'), QStringLiteral("cpp")});
    }
    return {document, {}, std::nullopt};
}

const NotePdfFonts& fonts() {
    static const NotePdfFonts loaded = NotePdfFonts::load(NotePdfFontFiles{});
    return loaded;
}

void BM_NotePdf(benchmark::State& state) {
    const std::vector<NotePdfNote> notes{noteWith(200, codeLines)};
    for (auto _ : state) {
        const QByteArray pdf = renderNotesPdf(notes, QStringLiteral("Inventory"), fonts());
        if (!pdf.startsWith("%PDF")) state.SkipWithError("not a PDF");
        benchmark::DoNotOptimize(pdf.size());
    }
}
BENCHMARK(BM_NotePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same title, table and code as HTML, imported in one call and printed on the same A4 writer.
void BM_HtmlImportPdf(benchmark::State& state) {
    QString html = QStringLiteral("<h1>Inventory</h1><table border=\"1\" cellspacing=\"0\" cellpadding=\"5\" "
                                  "width=\"100%\">");
    for (int r = 0; r < 200; ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c)
            html += (r == 0 ? QStringLiteral("<th>") : QStringLiteral("<td>")) + cellText(r, c);
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><pre>");
    for (int line = 0; line < codeLines; ++line)
        html += codeLine(line).toHtmlEscaped() + u'\n';
    html += QStringLiteral("</pre>");
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(42, 42, 42, 42), QPageLayout::Point));
        QTextDocument document;
        document.documentLayout()->setPaintDevice(&writer);
        document.setPageSize(writer.pageLayout().paintRectPixels(writer.resolution()).size());
        QFont base(fonts().sans);
        base.setPointSizeF(12);
        document.setDefaultFont(base);
        document.setHtml(html);
        document.print(&writer);
        buffer.close();
        if (!bytes.startsWith("%PDF")) state.SkipWithError("not a PDF");
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_HtmlImportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The table alone, 50 columns wide and `rows` long.
void BM_NotePdfTable(benchmark::State& state) {
    const int rows = int(state.range(0));
    const std::vector<NotePdfNote> notes{noteWith(rows, 0)};
    for (auto _ : state)
        benchmark::DoNotOptimize(renderNotesPdf(notes, QStringLiteral("Inventory"), fonts()).size());
    state.SetComplexityN(rows * columns);
}
BENCHMARK(BM_NotePdfTable)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return runWithRatios(argc, argv,
                         {
                             {"pdf", "BM_NotePdf/iterations:3", "BM_HtmlImportPdf/iterations:3",
                              "200x50 table and 10,000 code lines: export / one HTML import"},
                         });
}
