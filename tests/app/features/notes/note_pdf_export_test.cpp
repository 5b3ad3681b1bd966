// PDF export of notes, read back with poppler's and qpdf's tools: page setup, embedded faces, the text in
// order, links and their annotations, images, a missing face, and bundles as separate and combined files.
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/features/notes/note_export.h"
#include "app/features/notes/note_pdf.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray imageBytes(const char* format, int width = 40, int height = 20) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Runs one of poppler's or qpdf's tools (poppler-utils and qpdf, installed by scripts/setup.sh) and returns
// what it printed.
QString tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text in the order it is drawn, which keeps a list marker on its item's line; pages end with a form
// feed.
QString pdfText(const QString& path) {
    return tool("pdftotext", {"-raw", path, "-"});
}

// The lines of the text that are not empty, with their white space simplified.
QStringList textLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.simplified().isEmpty()) lines << line.simplified();
    return lines;
}

// Each expected line occurs after the one before it.
void expectInOrder(const QStringList& lines, const QStringList& expected) {
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = lines.indexOf(line, at);
        EXPECT_GE(found, 0) << "'" << line.toStdString() << "' missing or out of order in:\n"
                            << lines.join(u'\n').toStdString();
        if (found >= 0) at = found + 1;
    }
}

// The objects of the file as qpdf's JSON shows them, by reference ("7 0 R").
struct PdfObjects {
    QJsonObject objects;
    QStringList pages; // page object references, in page order

    explicit PdfObjects(const QString& path) {
        const QJsonObject json = QJsonDocument::fromJson(tool("qpdf", {"--json", path}).toUtf8()).object();
        for (const QJsonValue& page : json.value("pages").toArray())
            pages << page.toObject().value("object").toString();
        const QJsonArray qpdf = json.value("qpdf").toArray();
        const QJsonObject all = qpdf.at(1).toObject();
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it.key().startsWith("obj:"))
                objects.insert(it.key().mid(4), it.value().toObject().value("value"));
    }

    // A value, or the object it refers to.
    QJsonValue resolve(const QJsonValue& value) const {
        return value.isString() && value.toString().endsWith(" R") ? objects.value(value.toString()) : value;
    }
    QJsonObject dictionary(const QJsonValue& value) const { return resolve(value).toObject(); }

    // The link annotations of each page.
    QList<QList<QJsonObject>> links() const {
        QList<QList<QJsonObject>> out;
        for (const QString& page : pages) {
            QList<QJsonObject> annotations;
            for (const QJsonValue& annotation : resolve(dictionary(page).value("/Annots")).toArray())
                if (dictionary(annotation).value("/Subtype") == "/Link")
                    annotations << dictionary(annotation);
            out << annotations;
        }
        return out;
    }
};

// The URI of a link annotation; qpdf marks text strings with "u:".
QString uriOf(const PdfObjects& pdf, const QJsonObject& annotation) {
    return pdf.dictionary(annotation.value("/A")).value("/URI").toString().remove(QRegularExpression("^u:"));
}

NoteExporter exporterIn(const QString& folder, NotePdfFontFiles fonts = {}) {
    return NoteExporter(
        [folder](const QString& path) {
            return QDir::isAbsolutePath(path) ? path : QDir(folder).filePath(path);
        },
        std::move(fonts));
}

NoteExportDocument documentOf(const QString& title, const QJsonArray& operations) {
    return noteExportDocumentFromDelta(title, operations, std::nullopt, {}, {}, {});
}

Note noteRow(const QString& id, const QString& title) {
    Note note;
    note.id = id;
    note.title = title;
    return note;
}

QString exportPdf(const NoteExporter& exporter, const NoteExportDocument& document, const QString& path) {
    await(exporter.exportNote(document, NoteExportFormat::pdf, path));
    return path;
}

} // namespace

TEST(NotePdfExport, OneNotePrintsItsTitleMetadataAndBlocksOnA4WithTheAppsFaces) {
    QTemporaryDir folder;
    writeFile(folder.filePath("chart.png"), imageBytes("PNG"));
    Project project;
    project.name = "Launch";
    Tag beta, alpha;
    beta.name = "beta";
    alpha.name = "alpha";
    const NoteExportDocument document = noteExportDocumentFromDelta(
        "  Q3 Plan  ",
        {textOp("Goals"),
         textOp("\n", {{"header", 1}}),
         textOp("Ship "),
         textOp("today", {{"bold", true}}),
         textOp(" and "),
         textOp("relax", {{"italic", true}}),
         textOp(" with "),
         textOp("make", {{"code", true}}),
         textOp("\n"),
         textOp("one"),
         textOp("\n", {{"list", "bullet"}}),
         textOp("first"),
         textOp("\n", {{"list", "ordered"}}),
         textOp("second"),
         textOp("\n", {{"list", "ordered"}}),
         textOp("done"),
         textOp("\n", {{"list", "checked"}}),
         textOp("todo"),
         textOp("\n", {{"list", "unchecked"}}),
         embedOp("code", NoteCodeBlock{"python", "def f():\n    return 1", false}.encode()),
         textOp("\n"),
         embedOp("code", NoteCodeBlock{"plaintext", "just text", false}.encode()),
         textOp("\n"),
         embedOp("table", NoteTable{{{"Name", "Qty"}, {"apples", "2"}}}.encode()),
         textOp("\n"),
         embedOp("image", "chart.png"),
         textOp("\n"),
         embedOp("image", "note-images/gone.png"),
         textOp("\n"),
         textOp("The end\n")},
        project, {beta, alpha}, {noteRow("b", "Retro"), noteRow("c", " ")}, {noteRow("d", "Kickoff")});
    const QString path = exportPdf(exporterIn(folder.path()), document, folder.filePath("plan.pdf"));

    const QString info = tool("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Q3 Plan\\n"))) << info.toStdString();

    // Four faces, each embedded, and no fallback.
    const QStringList fonts = tool("pdffonts", {path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(fonts.size(), 4) << fonts.join(u'\n').toStdString();
    for (const char* face : {"Inter-Regular", "Inter-Italic", "Inter-Bold", "JetBrainsMono-Regular"})
        EXPECT_EQ(fonts.filter(face).size(), 1) << face;
    for (const QString& font : fonts)
        EXPECT_TRUE(font.contains(QRegularExpression("CID TrueType\\s+Identity-H\\s+yes\\b")))
            << font.toStdString();

    const QStringList lines = textLines(pdfText(path));
    expectInOrder(lines, {"Q3 Plan",
                          "Project: Launch",
                          "Tags: alpha, beta",
                          "Links to: Retro, Untitled note",
                          "Linked from: Kickoff",
                          "Goals",
                          "Ship today and relax with make",
                          "• one",
                          "1. first",
                          "2. second",
                          "[x] done",
                          "[ ] todo",
                          "Python",
                          "def f():",
                          "return 1",
                          "just text",
                          "Name Qty",
                          "apples 2",
                          "Missing image: gone.png",
                          "The end"});
    EXPECT_FALSE(lines.contains("Plain text"));
    // No page numbers.
    EXPECT_TRUE(lines.filter(QRegularExpression("^\\d+$")).isEmpty()) << lines.join(u'\n').toStdString();

    const QStringList images = tool("pdfimages", {"-list", path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 1) << images.join(u'\n').toStdString();
}

TEST(NotePdfExport, WithoutProjectTagsOrLinksTheFirstBlockFollowsTheTitle) {
    QTemporaryDir folder;
    const QString path =
        exportPdf(exporterIn(folder.path()), documentOf("", {textOp("Hello\n")}), folder.filePath("x.pdf"));
    EXPECT_EQ(textLines(pdfText(path)), (QStringList{"Untitled note", "Hello"}));
}

TEST(NotePdfExport, OrderedItemsCountOnAndRestartAfterAnyOtherBlock) {
    QTemporaryDir folder;
    const QString path = exportPdf(
        exporterIn(folder.path()),
        documentOf("Lists",
                   {textOp("a"), textOp("\n", {{"list", "ordered"}}), textOp("b"),
                    textOp("\n", {{"list", "ordered"}}), textOp("x"), textOp("\n", {{"list", "bullet"}}),
                    textOp("c"), textOp("\n", {{"list", "ordered"}}), textOp("y"),
                    textOp("\n", {{"checked", false}}), textOp("d"), textOp("\n", {{"list", "ordered"}})}),
        folder.filePath("lists.pdf"));
    EXPECT_EQ(textLines(pdfText(path)),
              (QStringList{"Lists", "1. a", "2. b", "• x", "1. c", "[ ] y", "1. d"}));
}

TEST(NotePdfExport, LinksAreEncodedAnnotationsAndOnlyForWebAndMail) {
    struct Case {
        QString link;
        std::optional<QString> uri; // none: the run is plain text
    };
    const std::vector<Case> cases{
        {"https://example.com/a_(b)\\c é", "https://example.com/a_%28b%29%5Cc%20%C3%A9"},
        {"https://example.com/x)", "https://example.com/x%29"},
        {"https://example.com/q?a=1&b=%20#top", "https://example.com/q?a=1&b=%20#top"},
        {"https://example.com/100%/a%2", "https://example.com/100%25/a%252"}, // a lone "%" is encoded
        {"mailto:ana@example.com", "mailto:ana@example.com"},
        {"javascript:alert(1)", std::nullopt},
        {"#elsewhere", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    QTemporaryDir folder;
    const NoteExporter exporter = exporterIn(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const QString path = exportPdf(
            exporter, documentOf("Links", {textOp("see "), textOp("this", {{"link", c.link}}), textOp("\n")}),
            folder.filePath("links.pdf"));
        tool("qpdf", {"--check", path});
        const PdfObjects pdf(path);
        const QList<QJsonObject> links = pdf.links().value(0);
        ASSERT_EQ(links.size(), c.uri ? 1 : 0);
        if (c.uri) {
            EXPECT_EQ(uriOf(pdf, links.first()), *c.uri);
        }
        EXPECT_TRUE(textLines(pdfText(path)).contains("see this"));
    }
    EXPECT_EQ(notePdfLinkTarget("https://example.com/a b"), "https://example.com/a%20b");
}

// Laid out once, not again after every cell: a 200 by 50 table, which did not finish before, exports to a
// valid file. Too wide for the page, its columns go on in tables below, each with the header row: every
// cell is printed, none runs off the page's edge.
TEST(NotePdfExport, ALargeTableExportsToAValidPdfWithEveryCell) {
    QList<QStringList> rows;
    for (int r = 0; r < 200; ++r) {
        QStringList row;
        for (int c = 0; c < 50; ++c)
            row << QStringLiteral("r%1c%2").arg(r).arg(c);
        rows << row;
    }
    QTemporaryDir folder;
    const QString path =
        exportPdf(exporterIn(folder.path()),
                  documentOf("Inventory", {embedOp("table", NoteTable{rows}.encode()), textOp("\n")}),
                  folder.filePath("inventory.pdf"));
    tool("qpdf", {"--check", path});
    // Narrow cells wrap their text anywhere: read the cells with the line ends taken out.
    QString text = pdfText(path);
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    for (int r : {0, 1, 100, 199})
        for (int c = 0; c < 50; ++c) {
            const QString cell = QStringLiteral("r%1c%2").arg(r).arg(c);
            EXPECT_TRUE(text.contains(QRegularExpression(cell + QStringLiteral("(?!\\d)"))))
                << cell.toStdString();
        }
    EXPECT_TRUE(text.contains(QStringLiteral("r0c0r0c1"))) << "a row's cells side by side";
}

TEST(NotePdfExport, ImagesThatDoNotDecodeShowTheMissingImageBox) {
    QTemporaryDir folder;
    writeFile(folder.filePath("wide.jpg"), imageBytes("JPEG", 900, 100));
    QByteArray corrupt = imageBytes("PNG");
    corrupt.truncate(40);
    writeFile(folder.filePath("broken.png"), corrupt);
    // A HEIC header: accepted as an image file, but there is no decoder for it here.
    writeFile(folder.filePath("photo.heic"), QByteArray("\0\0\0\x18"
                                                        "ftypheic\0\0\0\0mif1heic",
                                                        24));
    const QString path = exportPdf(
        exporterIn(folder.path()),
        documentOf("Pictures", {embedOp("image", "wide.jpg"), textOp("\n"), embedOp("image", "broken.png"),
                                textOp("\n"), embedOp("image", "photo.heic"), textOp("\n")}),
        folder.filePath("pictures.pdf"));
    EXPECT_EQ(textLines(pdfText(path)),
              (QStringList{"Pictures", "Missing image: broken.png", "Missing image: photo.heic"}));
    const QStringList images = tool("pdfimages", {"-list", path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(images.size(), 1);
    EXPECT_TRUE(images.first().contains(QRegularExpression("\\b900\\s+100\\b")))
        << images.first().toStdString();
}

TEST(NotePdfExport, AFaceThatDoesNotLoadFailsTheExportAndWritesNothing) {
    QTemporaryDir folder;
    for (QString NotePdfFontFiles::*face : {&NotePdfFontFiles::regular, &NotePdfFontFiles::italic,
                                            &NotePdfFontFiles::bold, &NotePdfFontFiles::mono}) {
        NotePdfFontFiles fonts;
        fonts.*face = folder.filePath("no-such-face.ttf");
        const NoteExporter exporter = exporterIn(folder.path(), fonts);
        const QString path = folder.filePath("note.pdf");
        EXPECT_THROW(
            await(exporter.exportNote(documentOf("A", {textOp("x\n")}), NoteExportFormat::pdf, path)),
            NoteExportError);
        EXPECT_THROW(await(exporter.renderPdf(documentOf("A", {textOp("x\n")}))), NoteExportError);
        EXPECT_FALSE(QFile::exists(path));
    }
    // A good set renders.
    EXPECT_TRUE(
        await(exporterIn(folder.path()).renderPdf(documentOf("A", {textOp("x\n")}))).startsWith("%PDF-"));
}

namespace {
struct PdfBundleFixture : DatabaseFixture {
    std::shared_ptr<NotesDao> dao = std::make_shared<NotesDao>(*db);
    QTemporaryDir out;

    void note(const QString& id, const QString& title, const QString& text) {
        auto row = NotesCompanion::insert(title);
        row.id = id;
        row.content = test::documentOf({textOp(text + u'\n')}).toJson();
        await(dao->upsertNote(row));
    }
    void link(const QString& from, const QString& to) { await(dao->addLink(from, to)); }

    // Plan links to Retro and Review; Retro links back to Plan.
    std::vector<NoteBundleEntry> threeLinkedNotes() {
        note("p", "Plan", "The plan");
        note("r", "Retro", "The retro");
        note("v", "Review", "The review");
        link("p", "r");
        link("p", "v");
        link("r", "p");
        return await(collectNoteBundle(dao, "p", NoteLinkDirection::outbound, {}));
    }
};
} // namespace

TEST(NotePdfBundles, SeparateFilesListOtherNotesAsPlainText) {
    PdfBundleFixture f;
    const auto entries = f.threeLinkedNotes();
    const NoteBundleResult result =
        await(exporterIn(f.out.path())
                  .exportBundle(entries, NoteExportFormat::pdf, NoteBundleOutput::separate, f.out.path()));
    EXPECT_EQ(result, (NoteBundleResult{3, f.out.path()}));
    EXPECT_EQ(QDir(f.out.path()).entryList({"*.pdf"}, QDir::Files, QDir::Name),
              (QStringList{"plan.pdf", "retro.pdf", "review.pdf"}));
    const QString plan = f.out.filePath("plan.pdf");
    expectInOrder(textLines(pdfText(plan)),
                  {"Plan", "Links to: Retro, Review", "Linked from: Retro", "The plan"});
    EXPECT_TRUE(PdfObjects(plan).links().value(0).isEmpty());
}

TEST(NotePdfBundles, ACombinedFileStartsEachNoteOnANewPageAndItsLinksJumpBetweenThem) {
    PdfBundleFixture f;
    const auto entries = f.threeLinkedNotes();
    const QString path = f.out.filePath("bundle.pdf");
    const NoteBundleResult result =
        await(exporterIn(f.out.path())
                  .exportBundle(entries, NoteExportFormat::pdf, NoteBundleOutput::combined, path));
    EXPECT_EQ(result, (NoteBundleResult{3, path}));

    const QString info = tool("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Plan\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    const QStringList pages = pdfText(path).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(textLines(pages[0]).value(0), "Plan");
    EXPECT_EQ(textLines(pages[1]).value(0), "Retro");
    EXPECT_EQ(textLines(pages[2]).value(0), "Review");
    tool("qpdf", {"--check", path});

    // Each link goes to the top of the page of the note it names; no "#" address is left.
    const PdfObjects pdf(path);
    const QList<QList<QJsonObject>> links = pdf.links();
    ASSERT_EQ(links.size(), 3);
    const std::vector<std::pair<int, QList<int>>> expected{{0, {1, 2, 1}}, {1, {0, 0}}, {2, {0}}};
    for (const auto& [page, targets] : expected) {
        SCOPED_TRACE(page);
        ASSERT_EQ(links[page].size(), targets.size());
        QList<int> found;
        for (const QJsonObject& link : links[page]) {
            const QJsonObject action = pdf.dictionary(link.value("/A"));
            EXPECT_EQ(action.value("/S"), "/GoTo");
            EXPECT_FALSE(action.contains("/URI"));
            const QJsonArray destination = action.value("/D").toArray();
            found << int(pdf.pages.indexOf(destination.at(0).toString()));
            EXPECT_EQ(destination.at(1), "/XYZ");
            EXPECT_EQ(destination.at(3).toDouble(), 842);
        }
        EXPECT_EQ(found, targets);
    }
}
