#include "app/core/github/github_repository_link.h"

#include "app/core/github/github_host.h"

#include <QRegularExpression>
#include <QUrl>

namespace orvel {

QString GithubRepositoryLinkInput::label() const {
    return host == publicGithubHost() ? slug() : key();
}

namespace {

QStringList pathPieces(const QString& path) {
    return path.split(u'/', Qt::SkipEmptyParts);
}

std::optional<GithubRepositoryLinkInput> build(QString host, QString owner, QString repo) {
    if (repo.endsWith(QLatin1String(".git"))) repo.chop(4);
    host = host.toLower();
    owner = owner.toLower();
    repo = repo.toLower();
    static const QRegularExpression hostPattern(QStringLiteral("^[a-z0-9.-]+$"));
    static const QRegularExpression namePattern(QStringLiteral("^[a-z0-9._-]+$"));
    if (!hostPattern.match(host).hasMatch() || !namePattern.match(owner).hasMatch() ||
        !namePattern.match(repo).hasMatch())
        return std::nullopt;
    return GithubRepositoryLinkInput{host, owner, repo,
                                     QStringLiteral("https://") + host + u'/' + owner + u'/' + repo};
}

// "owner/repo" on the given host, or "host/owner/repo" where the first piece is a host name.
std::optional<GithubRepositoryLinkInput> fromPath(const QString& host, const QString& path) {
    const QStringList pieces = pathPieces(path);
    if (pieces.size() == 2 && !pieces[0].contains(u'.')) return build(host, pieces[0], pieces[1]);
    if (pieces.size() == 3 && pieces[0].contains(u'.')) return build(pieces[0], pieces[1], pieces[2]);
    return std::nullopt;
}

} // namespace

std::optional<GithubRepositoryLinkInput> GithubRepositoryLinkParser::parse(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;

    static const QRegularExpression ssh(QStringLiteral("^git@([^:]+):(.+)$"));
    if (const QRegularExpressionMatch match = ssh.match(trimmed); match.hasMatch())
        return fromPath(match.captured(1), match.captured(2));

    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) {
        const QStringList pieces = pathPieces(url.path());
        if (pieces.size() < 2) return std::nullopt;
        return build(url.host(), pieces[0], pieces[1]);
    }
    return fromPath(publicGithubHost(), trimmed);
}

} // namespace orvel
