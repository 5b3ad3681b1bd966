// Note export: names, the Markdown and HTML of fixture notes against golden files, the cases of each
// renderer, images, the link rule, many notes at once, and bundles of linked notes.
#include "app/core/notes/note_code_block.h"
#include "app/core/notes/note_table.h"
#include "app/features/notes/note_export.h"
#include "tests/app/core/notes/note_ops.h"
#include "tests/support/database_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::test;

namespace {

const QString goldenDir = orvel::test::testsSourceDir() + QStringLiteral("/app/features/notes/golden/");

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Compares with the golden file; ORVEL_UPDATE_GOLDEN=1 writes it instead (to be reviewed in the diff).
void expectGolden(const QString& name, const QString& text) {
    const QString path = goldenDir + name;
    if (qEnvironmentVariableIsSet("ORVEL_UPDATE_GOLDEN")) writeFile(path, text.toUtf8());
    EXPECT_EQ(QString::fromUtf8(readFile(path)).toStdString(), text.toStdString()) << name.toStdString();
}

QByteArray noteExportPngBytes() {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

Note noteRow(const QString& id, const QString& title) {
    Note note;
    note.id = id;
    note.title = title;
    return note;
}

NoteExportDocument documentOf(const QString& title, const QJsonArray& operations) {
    return noteExportDocumentFromDelta(title, operations, std::nullopt, {}, {}, {});
}

// The fixture note of the golden files: metadata of every kind, every block and run kind.
NoteExportDocument fixtureNote(const QString& imagePath) {
    Project project;
    project.name = QStringLiteral("Launch");
    Tag beta, alpha, upper;
    beta.name = "beta";
    alpha.name = "alpha";
    upper.name = "Zed";
    const QJsonObject bold{{"bold", true}};
    return noteExportDocumentFromDelta(
        QStringLiteral("  Q3 <Plan> & \"more\"  "),
        {textOp("Goals"),
         textOp("\n", {{"header", 1}}),
         textOp("Ship "),
         textOp("today", bold),
         textOp(", read "),
         textOp("the plan", {{"link", "https://example.com/plan?a=1&b=2"}}),
         textOp(", run "),
         textOp("make test", {{"code", true}}),
         textOp(" and "),
         textOp("relax", {{"italic", true}}),
         textOp(" "),
         textOp("all", {{"bold", true}, {"italic", true}, {"code", true}, {"link", "mailto:a@b.co"}}),
         textOp("\n"),
         textOp("Deep"),
         textOp("\n", {{"header", 6}}),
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
         textOp("old style"),
         textOp("\n", {{"checked", true}}),
         embedOp("code", NoteCodeBlock{"python", "def f():\n    return '<ok>'", false}.encode()),
         textOp("\n"),
         embedOp("code", NoteCodeBlock{"plaintext", "plain", false}.encode()),
         textOp("\n"),
         embedOp("table", NoteTable{{{"Name", "Qty"}, {"a|b", "2"}}}.encode()),
         textOp("\n"),
         embedOp("image", imagePath),
         textOp("\n"),
         embedOp("image", "note-images/gone.png"),
         textOp("\n"),
         textOp("The end\n")},
        project, {beta, alpha, upper}, {noteRow("b", "Retro"), noteRow("c", "  ")}, {noteRow("d", "A/B")});
}

NoteExporter exporterIn(const QString& appData) {
    return NoteExporter([appData](const QString& path) {
        return QDir::isAbsolutePath(path) ? path : QDir(appData).filePath(path);
    });
}

} // namespace

TEST(NoteExportNames, BaseNamesAndSuggestedNames) {
    const std::vector<std::pair<QString, QString>> cases{
        {"Q3 Plan: Launch!", "q3-plan-launch"},
        {"  ?!... ", "untitled-note"},
        {"", "untitled-note"},
        {"Été", "t"},
        {"--Retro--2024--", "retro-2024"},
    };
    for (const auto& [title, base] : cases)
        EXPECT_EQ(noteExportBasename(title), base) << title.toStdString();
    EXPECT_EQ(noteExportSuggestedName("Q3 Plan: Launch!", NoteExportFormat::markdown), "q3-plan-launch.md");
    EXPECT_EQ(noteExportSuggestedName("x", NoteExportFormat::pdf), "x.pdf");
}

TEST(NoteExportMarkdown, TheFixtureNoteMatchesItsGoldenFile) {
    QTemporaryDir appData;
    writeFile(appData.filePath("pic.PNG"), noteExportPngBytes());
    const NoteExporter exporter = exporterIn(appData.path());
    const NoteExportDocument document = fixtureNote(appData.filePath("pic.PNG"));
    const QString path = appData.filePath("Q3 plan.md");
    await(exporter.exportNote(document, NoteExportFormat::markdown, path));
    expectGolden("note.md", QString::fromUtf8(readFile(path)));
    // The first image is copied under its export name, the second is missing.
    EXPECT_EQ(readFile(appData.filePath("Q3 plan_assets/image-1.png")), noteExportPngBytes());
    EXPECT_EQ(QDir(appData.filePath("Q3 plan_assets")).entryList(QDir::Files), QStringList{"image-1.png"});
}

TEST(NoteExportMarkdown, BlocksRunsAndMetadata) {
    const QJsonObject ordered{{"list", "ordered"}};
    struct Case {
        const char* name;
        QString title;
        QJsonArray operations;
        QString markdown;
    };
    const std::vector<Case> cases{
        {"a blank title", "  ", {textOp("x\n")}, "# Untitled note\n\nx\n"},
        {"a title with a line break", "One\nTwo", {}, "# One Two\n"},
        {"an empty line between ordered lines keeps the count",
         "T",
         {textOp("a"), textOp("\n", ordered), textOp("b"), textOp("\n", ordered), textOp("\n"), textOp("c"),
          textOp("\n", ordered)},
         "# T\n\n1. a\n2. b\n3. c\n"},
        {"a line of one space restarts it",
         "T",
         {textOp("a"), textOp("\n", ordered), textOp("b"), textOp("\n", ordered), textOp(" \n"), textOp("c"),
          textOp("\n", ordered)},
         "# T\n\n1. a\n2. b\n1. c\n"},
        {"a paragraph after a list starts after an empty line, not inside the last item",
         "T",
         {textOp("a"), textOp("\n", {{"list", "bullet"}}), textOp("b"), textOp("\n", {{"list", "bullet"}}),
          textOp("after\n")},
         "# T\n\n- a\n- b\n\nafter\n"},
        {"a heading or a code fence ends a list by itself: no empty line before it",
         "T",
         {textOp("a"), textOp("\n", {{"list", "bullet"}}), textOp("Next"), textOp("\n", {{"header", 2}}),
          textOp("b"), textOp("\n", {{"list", "bullet"}}),
          embedOp("code", NoteCodeBlock{"python", "print(1)", false}.encode()), textOp("\n")},
         "# T\n\n- a\n## Next\n\n- b\n```python\nprint(1)\n```\n"},
        {"a table after a list starts after an empty line: its rows would join the last item",
         "T",
         {textOp("a"), textOp("\n", {{"list", "bullet"}}),
          embedOp("table", NoteTable{{{"x", "y"}, {"1", "2"}}}.encode()), textOp("\n")},
         "# T\n\n- a\n\n| x | y |\n| --- | --- |\n| 1 | 2 |\n"},
        {"bold keeps its spaces outside",
         "T",
         {textOp("x"), textOp(" hello ", {{"bold", true}}), textOp("y\n")},
         "# T\n\nx **hello** y\n"},
        {"inline code around backticks",
         "T",
         {textOp("a``b", {{"code", true}}), textOp(" "), textOp("`x", {{"code", true}}), textOp("\n")},
         "# T\n\n```a``b``` `` `x ``\n"},
        {"a code block holding four backticks",
         "T",
         {embedOp("code", NoteCodeBlock{"go", "x\n````\ny", false}.encode()), textOp("\n")},
         "# T\n\n`````go\nx\n````\ny\n`````\n"},
        {"a plain-text code block opens with a bare fence",
         "T",
         {embedOp("code", NoteCodeBlock{"plaintext", "", false}.encode()), textOp("\n")},
         "# T\n\n```\n\n```\n"},
        {"table cells: pipes escaped, short rows filled",
         "T",
         {embedOp("table", QStringLiteral("{\"rows\":[[\"a|b\"],[\"1\",\"2\",\"3\"]]}")), textOp("\n")},
         "# T\n\n| a\\|b |  |  |\n| --- | --- | --- |\n| 1 | 2 | 3 |\n"},
        {"a javascript link is written as its text",
         "T",
         {textOp("bad", {{"link", "javascript:alert(1)"}}), textOp(" "),
          textOp("good", {{"link", "https://example.com"}}), textOp("\n")},
         "# T\n\nbad [good](https://example.com)\n"},
        {"a link with a parenthesis goes in angle brackets",
         "T",
         {textOp("wiki", {{"link", "https://en.wikipedia.org/wiki/A_(b)"}}), textOp("\n")},
         "# T\n\n[wiki](<https://en.wikipedia.org/wiki/A_(b)>)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            NoteExporter::renderMarkdown(documentOf(c.title, c.operations), "/x/n.md", {}).toStdString(),
            c.markdown.toStdString());
    }
}

TEST(NoteExportMarkdown, ImagesAreCopiedOnlyWhenTheyAreImageFiles) {
    QTemporaryDir appData;
    writeFile(appData.filePath("noext"), noteExportPngBytes());
    writeFile(appData.filePath("secret.png"), "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    const NoteExporter exporter = exporterIn(appData.path());

    const QString path = appData.filePath("n.md");
    await(exporter.exportNote(documentOf("T", {embedOp("image", "noext"), textOp("\n"),
                                               embedOp("image", appData.filePath("secret.png")), textOp("\n"),
                                               embedOp("image", "/etc/passwd"), textOp("\n")}),
                              NoteExportFormat::markdown, path));
    EXPECT_EQ(QString::fromUtf8(readFile(path)), "# T\n\n![image](n_assets/image-1.png)\n\n"
                                                 "[Missing image: secret.png]\n\n[Missing image: passwd]\n");
    EXPECT_EQ(QDir(appData.filePath("n_assets")).entryList(QDir::Files), QStringList{"image-1.png"});

    const QString none = appData.filePath("none.md");
    await(exporter.exportNote(documentOf("T", {embedOp("image", "gone.gif"), textOp("\n")}),
                              NoteExportFormat::markdown, none));
    EXPECT_FALSE(QFileInfo::exists(appData.filePath("none_assets")));

    struct Sniff {
        const char* name;
        QByteArray head;
        bool image;
    };
    for (const Sniff& s : std::vector<Sniff>{
             {"jpeg", "\xFF\xD8\xFF\xE0", true},
             {"gif", "GIF89a...", true},
             {"webp", QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), true},
             {"tiff", QByteArray("II*\0\x08\0\0\0", 8), true},
             {"heic",
              QByteArray("\0\0\0\x18"
                         "ftypheic",
                         12),
              true},
             {"svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>", true},
             {"bmp", QByteArray("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0", 18), true},
             {"text starting BM", "BMW service notes, and more text", false},
             {"text starting MM", "MMM good", false},
             {"html", "<html><script>alert(1)</script></html>", false},
         }) {
        writeFile(appData.filePath("sniff"), s.head);
        EXPECT_EQ(isExportableImageFile(appData.filePath("sniff")), s.image) << s.name;
    }
    EXPECT_FALSE(isExportableImageFile(appData.path())) << "a folder";
}

TEST(NoteExportHtml, TheFixtureNoteMatchesItsGoldenPage) {
    QTemporaryDir appData;
    writeFile(appData.filePath("pic.PNG"), noteExportPngBytes());
    const NoteExporter exporter = exporterIn(appData.path());
    const QString path = appData.filePath("n.html");
    await(exporter.exportNote(fixtureNote(appData.filePath("pic.PNG")), NoteExportFormat::html, path));
    expectGolden("note.html", QString::fromUtf8(readFile(path)));
}

TEST(NoteExportHtml, BodyCases) {
    QTemporaryDir appData;
    writeFile(appData.filePath("photo.JPG"), "\xFF\xD8\xFF\xE0 jpeg");
    const NoteExporter exporter = exporterIn(appData.path());
    const QJsonObject ordered{{"list", "ordered"}}, bullet{{"list", "bullet"}};
    struct Case {
        const char* name;
        QString title;
        QJsonArray operations;
        QStringList contains;
        QStringList lacks;
    };
    const std::vector<Case> cases{
        {"an escaped title", "A<B / C", {}, {"<title>A&lt;B &#47; C</title>", "<h1>A&lt;B &#47; C</h1>"}, {}},
        {"a level-1 heading is an h2",
         "T",
         {textOp("Goals"), textOp("\n", {{"header", 1}}), textOp("Fine"), textOp("\n", {{"header", 6}})},
         {"<h2>Goals</h2>\n", "<h6>Fine</h6>\n"},
         {}},
        {"ordered items are lists of their own",
         "T",
         {textOp("a"), textOp("\n", ordered), textOp("b"), textOp("\n", ordered)},
         {"<ol start=\"1\"><li>a</li></ol>\n<ol start=\"2\"><li>b</li></ol>\n"},
         {}},
        {"a bullet between restarts them",
         "T",
         {textOp("a"), textOp("\n", ordered), textOp("x"), textOp("\n", bullet), textOp("b"),
          textOp("\n", ordered)},
         {"<ol start=\"1\"><li>a</li></ol>\n<ul><li>x</li></ul>\n<ol start=\"1\"><li>b</li></ol>\n"},
         {}},
        {"a space-only paragraph is written", "T", {textOp(" \n")}, {"<p> </p>\n"}, {}},
        {"a JPG is a jpeg data URI",
         "T",
         {embedOp("image", "photo.JPG"), textOp("\n")},
         {"<img src=\"data:image/jpeg;base64," +
          QString::fromLatin1(QByteArray("\xFF\xD8\xFF\xE0 jpeg").toBase64())},
         {}},
        {"a plain-text code block has no class",
         "T",
         {embedOp("code", NoteCodeBlock{"plaintext", "a<b", false}.encode()), textOp("\n")},
         {"<pre class=\"code\"><code>a&lt;b</code></pre>\n"},
         {"language-"}},
        {"only web and mail links are links",
         "T",
         {textOp("bad", {{"link", "javascript:alert(1)"}}), textOp("data", {{"link", "data:text/html,x"}}),
          textOp("good", {{"link", "https://example.com"}})},
         {"<p>baddata<a href=\"https:&#47;&#47;example.com\">good</a></p>"},
         {"javascript", "data:text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString page = await(exporter.renderHtml(documentOf(c.title, c.operations)));
        for (const QString& part : c.contains)
            EXPECT_TRUE(page.contains(part)) << part.toStdString() << "\n" << page.toStdString();
        for (const QString& part : c.lacks)
            EXPECT_FALSE(page.contains(part)) << part.toStdString();
    }
}

TEST(NoteExportFiles, ManyNotesTakeFreeNamesInOrder) {
    QTemporaryDir folder;
    writeFile(folder.filePath("plan.md"), "mine");
    const NoteExporter exporter = exporterIn(folder.path());
    const QStringList written = await(
        exporter.exportMany({documentOf("Plan", {textOp("one\n")}), documentOf("Plan", {textOp("two\n")})},
                            folder.path(), NoteExportFormat::markdown));
    EXPECT_EQ(written, (QStringList{folder.filePath("plan-2.md"), folder.filePath("plan-3.md")}));
    EXPECT_EQ(readFile(folder.filePath("plan.md")), "mine");
    EXPECT_EQ(readFile(folder.filePath("plan-3.md")), "# Plan\n\ntwo\n");

    EXPECT_THROW(await(exporter.exportNote(documentOf("T", {}), NoteExportFormat::markdown,
                                           folder.filePath("missing/dir/n.md"))),
                 NoteExportError);
}

// ---- Bundles
// ------------------------------------------------------------------------------------------------

namespace {
struct BundleFixture : DatabaseFixture {
    std::shared_ptr<NotesDao> dao = std::make_shared<NotesDao>(*db);
    QTemporaryDir out;

    void note(const QString& id, const QString& title, const QJsonArray& body = {textOp("x\n")}) {
        auto row = NotesCompanion::insert(title);
        row.id = id;
        row.content = documentOf(body).toJson();
        await(dao->upsertNote(row));
    }
    void link(const QString& from, const QString& to) { await(dao->addLink(from, to)); }
    std::vector<NoteBundleEntry> bundle(const QString& start, NoteLinkDirection direction) {
        return await(collectNoteBundle(dao, start, direction, {}));
    }
    static QStringList idsOf(const std::vector<NoteBundleEntry>& entries) {
        QStringList ids;
        for (const auto& entry : entries)
            ids << entry.note.id;
        return ids;
    }
    static orvel::NoteDocument documentOf(const QJsonArray& body) { return test::documentOf(body); }
};
} // namespace

TEST(NoteBundles, TheWalkFollowsLinksBreadthFirstTakingEachNoteOnce) {
    BundleFixture f;
    f.note("a", "A");
    f.note("b", "B");
    f.note("c", "C");
    f.note("d", "D");
    f.link("a", "b");
    f.link("a", "c");
    f.link("b", "c");
    f.link("b", "a");
    f.link("d", "a");
    EXPECT_EQ(BundleFixture::idsOf(f.bundle("a", NoteLinkDirection::outbound)), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(BundleFixture::idsOf(f.bundle("c", NoteLinkDirection::outbound)), QStringList{"c"});
    EXPECT_EQ(BundleFixture::idsOf(f.bundle("c", NoteLinkDirection::both)),
              (QStringList{"c", "a", "b", "d"}));
    EXPECT_TRUE(f.bundle("gone", NoteLinkDirection::both).empty());

    // D links to A from outside the outbound bundle: a plain title under "Linked from".
    const auto entries = f.bundle("a", NoteLinkDirection::outbound);
    const auto names = noteBundleBaseNames(entries, "md", std::nullopt);
    const NoteExportDocument first =
        noteBundleDocument(entries[0], names, NoteBundleOutput::combined, NoteExportFormat::markdown);
    EXPECT_EQ(first.linksTo, (QList<NoteExportLink>{{"B", "#b", "b"}, {"C", "#c", "c"}}));
    EXPECT_EQ(first.linkedFrom, (QList<NoteExportLink>{{"B", "#b", "b"}, {"D", std::nullopt, std::nullopt}}));
}

TEST(NoteBundles, SeparateFilesTakeFreeNamesAndLinkToEachOther) {
    BundleFixture f;
    f.note("p1", "Plan", {textOp("first\n")});
    f.note("p2", "Plan", {textOp("second\n")});
    f.link("p1", "p2");
    const auto entries = f.bundle("p1", NoteLinkDirection::outbound);
    EXPECT_EQ(noteBundleBaseNames(entries, "md", std::nullopt).value("p2"), "plan-2");

    writeFile(f.out.filePath("plan.md"), "mine");
    const NoteExporter exporter = exporterIn(f.out.path());
    const NoteBundleResult result = await(
        exporter.exportBundle(entries, NoteExportFormat::markdown, NoteBundleOutput::separate, f.out.path()));
    EXPECT_EQ(result, (NoteBundleResult{2, f.out.path()}));
    EXPECT_EQ(QString::fromUtf8(readFile(f.out.filePath("plan-2.md"))),
              "# Plan\n\n**Links to:** [Plan](plan-3.md)\n\nfirst\n");
    EXPECT_EQ(QString::fromUtf8(readFile(f.out.filePath("plan-3.md"))),
              "# Plan\n\n**Linked from:** [Plan](plan-2.md)\n\nsecond\n");
    EXPECT_EQ(readFile(f.out.filePath("plan.md")), "mine");
}

TEST(NoteBundles, CombinedFilesHoldEveryNoteWithSectionsAndAnchors) {
    BundleFixture f;
    writeFile(f.out.filePath("a.png"), noteExportPngBytes());
    writeFile(f.out.filePath("b.png"), noteExportPngBytes());
    f.note("p", "Plan", {textOp("See retro\n"), embedOp("image", f.out.filePath("a.png")), textOp("\n")});
    f.note("r", "Retro", {embedOp("image", f.out.filePath("b.png")), textOp("\n")});
    f.link("p", "r");
    const auto entries = f.bundle("p", NoteLinkDirection::outbound);
    const NoteExporter exporter = exporterIn(f.out.path());

    const QString markdown = f.out.filePath("both.md");
    await(exporter.exportBundle(entries, NoteExportFormat::markdown, NoteBundleOutput::combined, markdown));
    expectGolden("bundle.md", QString::fromUtf8(readFile(markdown)));
    EXPECT_EQ(QDir(f.out.filePath("both_assets")).entryList(QDir::Files),
              (QStringList{"plan-image-1.png", "retro-image-1.png"}));

    const QString html = f.out.filePath("both.html");
    const NoteBundleResult result =
        await(exporter.exportBundle(entries, NoteExportFormat::html, NoteBundleOutput::combined, html));
    EXPECT_EQ(result, (NoteBundleResult{2, html}));
    const QString page = QString::fromUtf8(readFile(html));
    EXPECT_TRUE(page.contains("<title>Plan</title>"));
    EXPECT_TRUE(page.contains("<section id=\"plan\">\n<h1>Plan</h1>\n"));
    EXPECT_TRUE(page.contains("<section id=\"retro\">\n<h1>Retro</h1>\n"));
    EXPECT_TRUE(page.contains("<dd><a href=\"#retro\">Retro</a></dd>"));
    EXPECT_TRUE(page.contains("<dd><a href=\"#plan\">Plan</a></dd>"));
    EXPECT_EQ(page.count("<img src=\"data:image/png;base64,"), 2);
}
