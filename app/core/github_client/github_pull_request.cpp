#include "app/core/github_client/github_pull_request.h"

#include <QRegularExpression>
#include <QUrl>

namespace orvel {

namespace {

bool isNumber(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    return digits.match(text).hasMatch();
}

// Escapes what a JSON string may not hold as it is.
QString jsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString trimmedText(const QJsonValue& value) {
    return value.isString() ? value.toString().trimmed() : QString();
}

} // namespace

std::optional<GitHubPullRequestRef>
GitHubPullRequestRef::parse(const QString& text, const std::vector<ProjectGithubRepository>& repositories) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;

    const QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty() && !url.host().isEmpty()) {
        const QStringList pieces = url.path().split(u'/', Qt::SkipEmptyParts);
        if (pieces.size() < 4 || pieces[2] != u"pull" || !isNumber(pieces[3])) return std::nullopt;
        const QString host = url.host().toLower();
        const QString owner = pieces[0].toLower();
        const QString repo = pieces[1].toLower();
        for (const ProjectGithubRepository& saved : repositories)
            if (saved.host.toLower() == host && saved.owner.toLower() == owner &&
                saved.repo.toLower() == repo)
                return GitHubPullRequestRef{host, owner, repo, pieces[3].toInt()};
        return std::nullopt;
    }

    static const QRegularExpression ownerRepo(
        QStringLiteral("^([A-Za-z0-9._-]+)\\/([A-Za-z0-9._-]+)(?:#|\\/pull\\/)(\\d+)$"));
    if (const QRegularExpressionMatch match = ownerRepo.match(trimmed); match.hasMatch()) {
        const QString owner = match.captured(1).toLower();
        const QString repo = match.captured(2).toLower();
        for (const ProjectGithubRepository& saved : repositories)
            if (saved.owner.toLower() == owner && saved.repo.toLower() == repo)
                return GitHubPullRequestRef{saved.host.toLower(), owner, repo, match.captured(3).toInt()};
        return std::nullopt;
    }

    static const QRegularExpression bare(QStringLiteral("^#?(\\d+)$"));
    if (const QRegularExpressionMatch match = bare.match(trimmed);
        match.hasMatch() && repositories.size() == 1) {
        const ProjectGithubRepository& only = repositories.front();
        return GitHubPullRequestRef{only.host.toLower(), only.owner.toLower(), only.repo.toLower(),
                                    match.captured(1).toInt()};
    }
    return std::nullopt;
}

GitHubPullRequest GitHubPullRequest::fromJson(const QJsonObject& json, const QString& host,
                                              const QString& owner, const QString& repo) {
    GitHubPullRequest pr;
    pr.host = host;
    pr.owner = owner;
    pr.repo = repo;
    pr.number = json.value(QLatin1String("number")).isDouble()
                    ? int(json.value(QLatin1String("number")).toDouble())
                    : 0;
    pr.title = trimmedText(json.value(QLatin1String("title")));
    const QJsonValue state = json.value(QLatin1String("state"));
    pr.state = state.isString() ? state.toString().trimmed() : QStringLiteral("unknown");
    pr.author = trimmedText(json.value(QLatin1String("user")).toObject().value(QLatin1String("login")));
    const QJsonValue htmlUrl = json.value(QLatin1String("html_url"));
    pr.url = htmlUrl.isString()
                 ? htmlUrl.toString().trimmed()
                 : QStringLiteral("https://%1/%2/%3/pull/%4").arg(host, owner, repo).arg(pr.number);
    return pr;
}

QString GitHubPullRequest::toMetadataJson() const {
    // Written by hand: the keys keep this order, which QJsonObject would sort.
    return QStringLiteral("{\"host\":%1,\"owner\":%2,\"repo\":%3,\"number\":%4,\"title\":%5,\"state\":%6,"
                          "\"author\":%7,\"url\":%8}")
        .arg(jsonString(host), jsonString(owner), jsonString(repo), QString::number(number),
             jsonString(title), jsonString(state), jsonString(author), jsonString(url));
}

} // namespace orvel
