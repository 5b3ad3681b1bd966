#include "app/core/database/daos/notes_dao.h"
#include "app/core/database/daos/tasks_dao.h"
#include "app/core/database/gen_id.h"
#include "app/core/router/router.h"
#include "app/features/search/search_model.h"
#include "app/features/search/search_providers.h"
#include "tests/support/app_intents.h"
#include "tests/support/articles_fixture.h"

using namespace orvel;
using namespace orvel::test;
using namespace std::chrono_literals;

namespace {

class SearchTest : public ArticlesFixture {
protected:
    QString addTask(const QString& title, std::optional<QString> projectId = std::nullopt,
                    TaskStatus status = TaskStatus::todo) {
        auto task = TasksCompanion::insert(title);
        const QString id = genId();
        task.id = id;
        task.status = status;
        if (projectId) task.projectId = *projectId;
        await(container.read(tasksDaoProvider)->insertTask(task));
        return id;
    }
    QString addNote(const QString& title, const QString& text) {
        auto note = NotesCompanion::insert(title);
        const QString id = genId();
        note.id = id;
        note.contentPlain = text;
        await(container.read(notesDaoProvider)->upsertNote(note));
        return id;
    }
    GlobalSearchResults search(const QString& text) {
        return await(globalSearch(container.read(searchDaoProvider), text));
    }
};

std::vector<QString> titles(const std::vector<Task>& tasks) {
    std::vector<QString> out;
    for (const Task& t : tasks)
        out.push_back(t.title);
    return out;
}

} // namespace

TEST_F(SearchTest, FindsEveryKindByPrefixAndKeepsUserTextPlain) {
    addTask("Send the invoice to Acme");
    addTask("Pay rent");
    addNote("Invoices", "Where the invoice numbers come from");
    insert("https://example.com/invoicing", "Invoicing done right");

    const GlobalSearchResults found = search("  inv ");
    EXPECT_EQ(titles(found.tasks), std::vector<QString>{"Send the invoice to Acme"});
    ASSERT_EQ(found.notes.size(), 1u);
    ASSERT_EQ(found.articles.size(), 1u);
    EXPECT_EQ(titles(search("invoice acme").tasks), std::vector<QString>{"Send the invoice to Acme"})
        << "every word must match";
    EXPECT_TRUE(search("invoice rent").isEmpty());

    // Full-text syntax stays text: a quote, a star, operators.
    for (const QString& text :
         {QStringLiteral("in\"voice"), QStringLiteral("\"unbalanced"), QStringLiteral("a* OR b"),
          QStringLiteral("NEAR(x y)"), QStringLiteral("col:umn"), QStringLiteral("-")})
        EXPECT_NO_THROW(search(text)) << text.toStdString();
    EXPECT_TRUE(search("   \t\n ").isEmpty());
}

TEST_F(SearchTest, AVeryLongQueryIsCutToItsFirstWords) {
    addTask("aa bb");
    QStringList words;
    for (int i = 0; i < 50000; ++i)
        words << (i % 2 ? QStringLiteral("bb") : QStringLiteral("aa"));
    const QString pasted = words.join(u' ');
    ASSERT_EQ(pasted.size(), 149999);

    const QString bounded = boundedSearchText(pasted);
    EXPECT_EQ(bounded.split(u' ').size(), searchTextMaxWords);
    EXPECT_EQ(boundedSearchText(QString(5000, u'x')).size(), searchTextMaxCharacters);
    EXPECT_EQ(boundedSearchText(QStringLiteral(" one\ttwo\nthree ")), "one two three");

    // Bounded, the paste still finds the task; what it costs is measured in bench/search_bench.
    EXPECT_EQ(search(pasted).tasks.size(), 1u);
}

TEST_F(SearchTest, TypingSearchesOnceAfterThePauseAndFollowsTheData) {
    const QString id = addTask("Quarterly review", std::nullopt, TaskStatus::done);
    SearchModel model;
    model.attach(container);
    EXPECT_EQ(model.state(), SearchModel::Hint);

    for (const char* typed : {"q", "qu", "qua", "quar"}) {
        model.setText(QString::fromLatin1(typed));
        clock_.advance(200ms);
    }
    EXPECT_EQ(model.state(), SearchModel::Hint) << "no search while typing";
    EXPECT_EQ(model.query(), "");
    clock_.advance(100ms);
    EXPECT_EQ(model.query(), "quar");
    ASSERT_TRUE(waitUntil([&] { return model.state() == SearchModel::Results; }));
    ASSERT_EQ(model.tasks()->rowCount(), 1);
    EXPECT_EQ(model.tasks()->label(), "TASKS (1)");
    EXPECT_EQ(model.tasks()->data(model.tasks()->index(0), SearchResultList::GlyphColorRole).toString(),
              "#6d9755");

    // Renamed elsewhere: the same text searched again shows what is there now.
    TasksCompanion rename;
    rename.id = id;
    rename.title = QStringLiteral("Annual review");
    await(container.read(tasksDaoProvider)->updateTask(rename));
    model.setText("zzz");
    clock_.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return model.state() == SearchModel::Empty; }));
    EXPECT_EQ(model.noMatchText(), "No tasks, notes, or articles match \"zzz\"");
    model.setText("quar");
    clock_.advance(300ms);
    ASSERT_TRUE(waitUntil([&] { return model.state() == SearchModel::Empty; }));

    model.setText("   ");
    clock_.advance(300ms);
    EXPECT_EQ(model.state(), SearchModel::Hint);
}

TEST(SearchRows, NoteSnippetAndArticleSubtitle) {
    const QString longText = QString(200, u'a');
    EXPECT_EQ(SearchModel::noteSnippet(longText), QString(120, u'a') + QStringLiteral("…"));
    EXPECT_EQ(SearchModel::noteSnippet(QString(120, u'b')), QString(120, u'b'));
    EXPECT_EQ(SearchModel::noteSnippet(QStringLiteral("  first\nsecond\r\nthird  ")), "first second third");
    const QString minutes =
        QString(100, u'x') + QStringLiteral(" the budget for Q3 was agreed ") + QString(200, u'y');
    const QString around = SearchModel::noteSnippet(minutes, QStringLiteral("Budget"));
    EXPECT_TRUE(around.startsWith(QStringLiteral("…"))) << around.toStdString();
    EXPECT_TRUE(around.contains(QStringLiteral("the budget for Q3"))) << "the match is in view";
    EXPECT_TRUE(around.endsWith(QStringLiteral("…")));
    EXPECT_EQ(SearchModel::noteSnippet(minutes, QStringLiteral("missing budget")), around)
        << "a word of the query when the whole is not found";

    EXPECT_EQ(searchTerms(QStringLiteral(" plan  Plan launch ")), (QStringList{"plan", "launch"}));
    EXPECT_EQ(highlightSearchMatches(QStringLiteral("Plan the <launch> & plan"), {"plan", "launch"}),
              "<b>Plan</b> the &lt;<b>launch</b>&gt; &amp; <b>plan</b>");
    EXPECT_EQ(highlightSearchMatches(QStringLiteral("a&b"), {}), "a&amp;b");

    Article article;
    article.domain = QStringLiteral("example.com");
    EXPECT_EQ(SearchModel::articleSubtitle(article), "example.com");
    article.note = QStringLiteral("for Friday");
    EXPECT_EQ(SearchModel::articleSubtitle(article), "example.com · for Friday");
    article.siteName = QStringLiteral("Example News");
    EXPECT_EQ(SearchModel::articleSubtitle(article), "Example News · for Friday");
}

TEST_F(SearchTest, OpeningATaskShowsTheTaskEditorAndAMissingTaskNothing) {
    const QString id = addTask("Quarterly review");
    SearchModel model;
    model.attach(container);
    const auto navigator = container.read(rootNavigatorKey);
    navigator->setIntents(test::appIntents());

    // The worker answers in order: once the second task's editor shows, the missing one has been read.
    model.openTask(QStringLiteral("gone"));
    model.openTask(id);
    ASSERT_TRUE(waitUntil([&] { return navigator->count() > 0; }));
    drainEvents();
    EXPECT_EQ(navigator->openDialogs(), QStringList{"TaskDialog"});
    navigator->dismissAll();
}
