#include "app/core/database/daos/search_dao.h"
#include "app/core/database/fts_query.h"
#include "tests/support/database_fixture.h"

#include <gtest/gtest.h>

using namespace orvel;
using test::DatabaseFixture;

namespace {

void addTask(DatabaseFixture& f, const QString& title, std::optional<QString> description = std::nullopt,
             TaskStatus status = TaskStatus::todo) {
    auto task = TasksCompanion::insert(title);
    task.description = description;
    task.status = status;
    f.run([&](SqlConnection& c) { c.insert(f.db->tasks(), task); });
}

QStringList titlesOf(const std::vector<Task>& tasks) {
    QStringList titles;
    for (const auto& t : tasks)
        titles << t.title;
    titles.sort();
    return titles;
}

QString printable(const QString& text) {
    QString out;
    for (QChar c : text)
        out += c.unicode() < 0x20 || c.unicode() == 0x7f
                   ? QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QChar(u'0'))
                   : QString(c);
    return out;
}

} // namespace

TEST(FtsSafeQuery, QuotesEveryWordSoNothingTypedIsAnOperator) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("  foo   bar  "), QStringLiteral(R"("foo" "bar")")},
        {QStringLiteral(R"(say "hi")"), QStringLiteral(R"("say" """hi""")")},
        {QStringLiteral(R"(a"b)"), QStringLiteral(R"("a""b")")},
        {QString(), QString()},
        {QStringLiteral(" \t\n "), QString()},
        {QStringLiteral("cats OR dogs"), QStringLiteral(R"("cats" "OR" "dogs")")},
        {QStringLiteral("NEAR(a b) title:x -y z*"), QStringLiteral(R"q("NEAR(a" "b)" "title:x" "-y" "z*")q")},
        // Control characters, NUL included, separate words like blanks.
        {QStringLiteral("meeting") + QChar(0) + QStringLiteral("notes"),
         QStringLiteral(R"("meeting" "notes")")},
        {QStringLiteral("a\x01\x1f"
                        "b\x7f"),
         QStringLiteral(R"("a" "b")")},
        {QString(QChar(0)), QString()},
        {QStringLiteral("x") + QChar(0x00A0) + QStringLiteral("y") + QChar(0x3000) + QChar(0xFEFF) +
             QStringLiteral("z"),
         QStringLiteral(R"("x" "y" "z")")},
        {QStringLiteral("café ünïcode"), QStringLiteral(R"("café" "ünïcode")")},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(ftsSafeQuery(input), expected) << printable(input).toStdString();
}

TEST(SearchDao, FindsByWordPrefixAcrossTitleAndDescriptionWhateverTheStatus) {
    DatabaseFixture f;
    addTask(f, QStringLiteral("Quarterly meeting notes"));
    addTask(f, QStringLiteral("Book flights"), QStringLiteral("after the quarterly review"),
            TaskStatus::done);
    addTask(f, QStringLiteral("Unrelated"), std::nullopt, TaskStatus::cancelled);
    auto& dao = f.db->searchDao();
    auto search = [&](const char* typed) {
        return titlesOf(test::await(dao.searchTasks(ftsSafeQuery(QString::fromUtf8(typed)))));
    };

    EXPECT_EQ(search("meet"), QStringList{"Quarterly meeting notes"});
    EXPECT_EQ(search("notes quarter"), QStringList{"Quarterly meeting notes"});
    EXPECT_EQ(search("quarterly"), (QStringList{"Book flights", "Quarterly meeting notes"}));
    EXPECT_EQ(search("review"), QStringList{"Book flights"}) << "a match in the description counts";
    EXPECT_EQ(search("unrel"), QStringList{"Unrelated"});
    EXPECT_TRUE(search("quarterly flights nothing").isEmpty()) << "every word must match";

    // An empty query is not a search: SQLite refuses it, so callers skip it.
    EXPECT_THROW(test::await(dao.searchTasks(QString())), SqlError);
}

TEST(SearchDao, HostileQueriesNeverFailAndMatchOnlyTheTypedWords) {
    DatabaseFixture f;
    addTask(f, QStringLiteral("Quarterly meeting notes"));
    addTask(f, QStringLiteral("Weekly meeting"));
    addTask(f, QStringLiteral("Secret plan"), QStringLiteral("title of the plan"));
    auto& dao = f.db->searchDao();

    const std::pair<QString, QStringList> cases[] = {
        // Operators and filters are words to match, so they narrow and never widen.
        {QStringLiteral("meeting OR secret"), {}},
        {QStringLiteral("meeting NOT notes"), {}},
        {QStringLiteral("meeting AND"), {}},
        {QStringLiteral("title:secret"), {}},
        {QStringLiteral("title : plan"), {"Secret plan"}},
        {QStringLiteral("NEAR(quarterly notes)"), {}},
        {QStringLiteral("{title}: meeting"), {}},
        {QStringLiteral("meeting^"), {"Quarterly meeting notes", "Weekly meeting"}},
        {QStringLiteral("^weekly"), {"Weekly meeting"}},
        {QStringLiteral("quarterly*"), {"Quarterly meeting notes"}},
        {QStringLiteral("\"quarterly"), {"Quarterly meeting notes"}},
        {QStringLiteral("quarterly\" OR \"weekly"), {}},
        {QStringLiteral("(meeting"), {"Quarterly meeting notes", "Weekly meeting"}},
        {QStringLiteral("meeting + notes"), {"Quarterly meeting notes"}},
        {QStringLiteral("\""), {}},
        {QStringLiteral("*"), {}},
        {QStringLiteral("meeting") + QChar(0) + QStringLiteral("notes"), {"Quarterly meeting notes"}},
        {QStringLiteral("secret") + QChar(0x01) + QStringLiteral("plan"), {"Secret plan"}},
        {QStringLiteral("weekly\x7f"), {"Weekly meeting"}},
        {QStringLiteral("secret\n\r\tplan"), {"Secret plan"}},
    };
    for (const auto& [typed, expected] : cases) {
        const QString query = ftsSafeQuery(typed);
        ASSERT_FALSE(query.isEmpty()) << printable(typed).toStdString();
        try {
            EXPECT_EQ(titlesOf(test::await(dao.searchTasks(query))), expected)
                << printable(typed).toStdString();
            EXPECT_NO_THROW(test::await(dao.searchNotes(query))) << printable(typed).toStdString();
            EXPECT_NO_THROW(test::await(dao.searchArticles(query))) << printable(typed).toStdString();
        } catch (const SqlError& e) {
            ADD_FAILURE() << printable(typed).toStdString() << ": " << e.what();
        }
    }
    EXPECT_TRUE(ftsSafeQuery(QString(QChar(0)) + QStringLiteral("\x01 \x7f")).isEmpty());
}

TEST(SearchDao, SearchesNotesAndArticlesByTheirIndexedColumns) {
    DatabaseFixture f;
    f.run([&](SqlConnection& c) {
        auto note = NotesCompanion::insert(QStringLiteral("Standup"));
        note.contentPlain = QStringLiteral("discussed the migration plan");
        c.insert(f.db->notes(), note);
        auto archived = NotesCompanion::insert(QStringLiteral("Old migration notes"));
        archived.isArchived = true;
        c.insert(f.db->notes(), archived);
        auto article =
            ArticlesCompanion::insert(QStringLiteral("https://x.dev/p"), QStringLiteral("https://x.dev/p"),
                                      QStringLiteral("Fast builds"), QStringLiteral("x.dev"));
        article.siteName = QStringLiteral("Builder Weekly");
        c.insert(f.db->articles(), article);
    });
    auto& dao = f.db->searchDao();
    EXPECT_EQ(test::await(dao.searchNotes(ftsSafeQuery(QStringLiteral("migra")))).size(), 2u);
    const auto articles = test::await(dao.searchArticles(ftsSafeQuery(QStringLiteral("builder"))));
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles.front().title, QStringLiteral("Fast builds"));
}
