// The repository and branch of a document, read from small repositories that git itself makes in a
// scratch folder: clones with each kind of origin, a linked worktree, a detached HEAD, and folders that
// only look like repositories.
#include "app/core/activity/git_context.h"
#include "tests/support/database_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

const QString featureBranch = QStringLiteral("feature/ABC-12-login");

GitContext context(std::optional<QString> owner, std::optional<QString> repo, std::optional<QString> branch) {
    return GitContext{std::move(owner), std::move(repo), std::move(branch)};
}

std::string show(const std::optional<GitContext>& found) {
    if (!found) return "none";
    const auto part = [](const std::optional<QString>& s) { return s ? s->toStdString() : "(none)"; };
    return part(found->owner) + " / " + part(found->repo) + " @ " + part(found->branch);
}

class GitContextTest : public ::testing::Test {
protected:
    QTemporaryDir dir_{test::scratchTemplate()};

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            GTEST_SKIP() << "git is not installed";
    }

    // Runs git in the folder, apart from any configuration of the machine's.
    void git(const QString& folder, QStringList arguments) {
        QProcess process;
        process.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), QStringLiteral("/dev/null"));
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("git"),
                      QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Test"),
                                  QStringLiteral("-c"), QStringLiteral("user.email=test@example.com")} +
                          arguments);
        ASSERT_TRUE(process.waitForFinished(30000) && process.exitCode() == 0)
            << "git " << arguments.join(u' ').toStdString() << ": "
            << process.readAllStandardError().toStdString();
    }

    // A clone in the named folder on the feature branch, with one source file and one commit, and the
    // origin when one is given.
    QString clone(const QString& name, const std::optional<QString>& origin) {
        const QString folder = dir_.filePath(name);
        QDir().mkpath(folder + QStringLiteral("/src"));
        git(folder, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), featureBranch});
        QFile source(folder + QStringLiteral("/src/login.cpp"));
        EXPECT_TRUE(source.open(QIODevice::WriteOnly));
        source.write("int main() {}\n");
        source.close();
        git(folder, {QStringLiteral("add"), QStringLiteral(".")});
        git(folder,
            {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Start")});
        if (origin)
            git(folder, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), *origin});
        return folder;
    }

    void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
};

} // namespace

TEST_F(GitContextTest, NamesTheOriginsOwnerAndRepositoryAndTheBranch) {
    struct Case {
        const char* name;
        QString folder;
        std::optional<QString> origin;
        std::optional<QString> owner;
        QString repo;
    };
    const Case cases[] = {
        {"ssh address", QStringLiteral("ssh"), QStringLiteral("git@github.com:acme/widgets.git"),
         QStringLiteral("acme"), QStringLiteral("widgets")},
        {"https address with a trailing slash", QStringLiteral("https"),
         QStringLiteral("https://github.com/acme/widgets/"), QStringLiteral("acme"),
         QStringLiteral("widgets")},
        {"local path: its last two segments", QStringLiteral("path"), QStringLiteral("/srv/git/widgets.git"),
         QStringLiteral("git"), QStringLiteral("widgets")},
        {"bare name: the work tree's folder", QStringLiteral("bare-name-clone"),
         QStringLiteral("widgets-upstream"), std::nullopt, QStringLiteral("bare-name-clone")},
        {"no origin: the work tree's folder", QStringLiteral("no-origin-clone"), std::nullopt, std::nullopt,
         QStringLiteral("no-origin-clone")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = clone(c.folder, c.origin);
        const GitContext expected = context(c.owner, c.repo, featureBranch);
        const QString file = folder + QStringLiteral("/src/login.cpp");
        // A file URL, a file path, a folder path and a path that needs tidying all name the same place.
        for (const QString& document :
             {QUrl::fromLocalFile(file).toString(), file, folder + QStringLiteral("/src"),
              folder + QStringLiteral("/src/../src/./login.cpp")}) {
            const std::optional<GitContext> found = resolveGitContext(document);
            EXPECT_EQ(found, expected) << document.toStdString() << " gave " << show(found);
        }
    }
}

TEST_F(GitContextTest, ALinkedWorktreeNamesItsMainClone) {
    for (const bool withOrigin : {true, false}) {
        SCOPED_TRACE(withOrigin ? "with an origin" : "without an origin");
        const QString main = clone(
            withOrigin ? QStringLiteral("main-with-origin") : QStringLiteral("main-clone"),
            withOrigin ? std::optional(QStringLiteral("git@github.com:acme/widgets.git")) : std::nullopt);
        const QString worktree = dir_.filePath(withOrigin ? QStringLiteral("wt-a") : QStringLiteral("wt-b"));
        git(main, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"),
                   QStringLiteral("-b"), QStringLiteral("fix/482-crash"), worktree});
        ASSERT_TRUE(QFileInfo(worktree + QStringLiteral("/.git")).isFile());

        const std::optional<GitContext> found =
            resolveGitContext(worktree + QStringLiteral("/src/login.cpp"));
        const GitContext expected =
            withOrigin
                ? context(QStringLiteral("acme"), QStringLiteral("widgets"), QStringLiteral("fix/482-crash"))
                : context(std::nullopt, QStringLiteral("main-clone"), QStringLiteral("fix/482-crash"));
        EXPECT_EQ(found, expected) << show(found);
        // The main clone keeps its own branch.
        EXPECT_EQ(resolveGitContext(main)->branch, featureBranch);
    }
}

TEST_F(GitContextTest, ADetachedHeadHasNoBranch) {
    const QString folder =
        clone(QStringLiteral("detached"), QStringLiteral("git@github.com:acme/widgets.git"));
    git(folder, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
    EXPECT_EQ(resolveGitContext(folder + QStringLiteral("/src/login.cpp")),
              context(QStringLiteral("acme"), QStringLiteral("widgets"), std::nullopt));
}

TEST_F(GitContextTest, GivesNoneOutsideAReadableRepository) {
    const QString folder =
        clone(QStringLiteral("widgets"), QStringLiteral("git@github.com:acme/widgets.git"));
    const QString outside = dir_.filePath(QStringLiteral("plain"));
    QDir().mkpath(outside);
    const QString notAPointer = dir_.filePath(QStringLiteral("not-a-pointer"));
    write(notAPointer + QStringLiteral("/.git"), "this is no repository\n");
    const QString pointsNowhere = dir_.filePath(QStringLiteral("points-nowhere"));
    write(pointsNowhere + QStringLiteral("/.git"), "gitdir: ../gone/.git/worktrees/x\n");
    const QString unreadableConfig = dir_.filePath(QStringLiteral("unreadable-config"));
    QDir().mkpath(unreadableConfig + QStringLiteral("/.git/config"));
    write(unreadableConfig + QStringLiteral("/.git/HEAD"), "ref: refs/heads/main\n");

    const struct {
        const char* name;
        QString document;
    } cases[] = {
        {"empty", QString()},
        {"relative path", QStringLiteral("widgets/src/login.cpp")},
        {"relative file URL", QStringLiteral("file:src/login.cpp")},
        {"outside any repository", outside},
        {"a .git file that names no git folder", notAPointer},
        {"a .git file naming a folder that is gone", pointsNowhere},
        {"a config that cannot be read", unreadableConfig},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveGitContext(c.document), std::nullopt) << c.name;
    // The clone beside them still resolves.
    EXPECT_TRUE(resolveGitContext(folder).has_value());
}
