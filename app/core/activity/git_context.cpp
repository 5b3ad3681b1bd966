#include "app/core/activity/git_context.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace orvel {

namespace {

// A file of the repository that exists but cannot be read: the whole lookup gives none.
struct Unreadable {};

// The file's whole text, or none when it does not exist.
std::optional<QString> readText(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) throw Unreadable{};
    return QString::fromUtf8(file.readAll());
}

QString joined(const QString& folder, const QString& path) {
    return QDir::cleanPath(QDir(folder).filePath(path));
}

// The URL of the origin remote in a git config file: the first "url = ..." of its [remote "origin"]
// section.
std::optional<QString> originUrl(const QString& config) {
    bool inOrigin = false;
    for (const QStringView raw : QStringView(config).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inOrigin = line == u"[remote \"origin\"]";
            continue;
        }
        if (!inOrigin || !line.startsWith(u"url")) continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0) return line.mid(equals + 1).trimmed().toString();
    }
    return std::nullopt;
}

GitContext readContext(const QString& workTree, const QString& gitFolder) {
    QString common = gitFolder;
    if (const std::optional<QString> commonDir =
            readText(QDir(gitFolder).filePath(QStringLiteral("commondir"))))
        common = joined(gitFolder, commonDir->trimmed());

    // Every repository has a config: without one the folder is no repository (a worktree whose main clone
    // has gone), and the lookup gives none.
    const std::optional<QString> config = readText(QDir(common).filePath(QStringLiteral("config")));
    if (!config) throw Unreadable{};
    GitContext context;
    if (const std::optional<QString> url = originUrl(*config)) {
        // The last two segments of the address: "git@host:owner/repo.git", "https://host/owner/repo/".
        static const QRegularExpression ownerAndRepo(QStringLiteral(R"([:/]([^/:]+)/([^/]+?)(?:\.git)?/?$)"));
        if (const QRegularExpressionMatch match = ownerAndRepo.match(*url); match.hasMatch()) {
            context.owner = match.captured(1);
            context.repo = match.captured(2);
        }
    }
    if (!context.repo) {
        // A linked worktree's common folder is the main clone's ".git": name the main clone.
        const QFileInfo commonInfo(common);
        context.repo = common != gitFolder && commonInfo.fileName() == QLatin1String(".git")
                           ? QFileInfo(commonInfo.path()).fileName()
                           : QFileInfo(workTree).fileName();
    }

    const std::optional<QString> head = readText(QDir(gitFolder).filePath(QStringLiteral("HEAD")));
    static const QLatin1String branchRef("ref: refs/heads/");
    if (const QString ref = head ? head->trimmed() : QString(); ref.startsWith(branchRef))
        context.branch = ref.mid(branchRef.size());
    return context;
}

std::optional<QString> startFolder(const QString& document) {
    if (document.isEmpty()) return std::nullopt;
    QString path = document;
    if (document.startsWith(QLatin1String("file:"))) {
        const QUrl url(document, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
        path = url.toLocalFile();
    }
    if (!QDir::isAbsolutePath(path)) return std::nullopt;
    path = QDir::cleanPath(path);
    const QFileInfo info(path);
    return info.isDir() ? path : info.path();
}

std::optional<GitContext> resolve(const QString& document) {
    const std::optional<QString> start = startFolder(document);
    if (!start) return std::nullopt;
    for (QString folder = *start;;) {
        const QString entry = QDir(folder).filePath(QStringLiteral(".git"));
        const QFileInfo info(entry);
        if (info.isDir()) return readContext(folder, entry);
        if (info.isFile()) {
            // A linked worktree or a submodule: ".git" names the git folder elsewhere.
            const QString pointer = readText(entry).value_or(QString()).trimmed();
            static const QLatin1String gitdir("gitdir:");
            if (!pointer.startsWith(gitdir)) return std::nullopt;
            return readContext(folder, joined(folder, pointer.mid(gitdir.size()).trimmed()));
        }
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) return std::nullopt;
        folder = parent;
    }
}

} // namespace

std::optional<GitContext> resolveGitContext(const QString& document) {
    try {
        return resolve(document);
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

} // namespace orvel
