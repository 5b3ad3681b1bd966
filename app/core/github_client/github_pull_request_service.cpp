#include "app/core/github_client/github_pull_request_service.h"

#include "app/core/network/http_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <qcoro/qcorotask.h>

namespace orvel {

namespace {

const QString unreachable = QStringLiteral("Couldn't reach GitHub. Check your network and try again.");
const QString unexpectedAnswer = QStringLiteral("GitHub returned an unexpected response.");

QString tryLaterText(int status) {
    return QStringLiteral("GitHub returned %1. Try again later.").arg(status);
}

QString repoPath(const QString& owner, const QString& repo) {
    return QStringLiteral("/repos/") + owner + u'/' + repo;
}

// Waits for every task, in order; they run side by side since each started when it was made.
template <typename T> QCoro::Task<std::vector<T>> awaitAll(std::vector<QCoro::Task<T>> tasks) {
    std::vector<T> results;
    results.reserve(tasks.size());
    std::exception_ptr firstError;
    for (QCoro::Task<T>& task : tasks) {
        try {
            results.push_back(co_await std::move(task));
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
    co_return results;
}

} // namespace

// ---- Lookups ----------------------------------------------------------------------------------------

DefaultGitHubPullRequestLookupService::DefaultGitHubPullRequestLookupService(
    std::shared_ptr<GitHubConnectionService> connections, std::shared_ptr<HttpClient> http,
    GitHubEndpoints endpoints)
    : connections_(std::move(connections)), http_(std::move(http)), endpoints_(std::move(endpoints)) {}

QCoro::Task<std::vector<GitHubPullRequest>>
DefaultGitHubPullRequestLookupService::get(QString host, QString owner, QString repo, QString path,
                                           QUrlQuery query) {
    const std::optional<QString> token = co_await connections_->loadToken(host);
    HttpRequest request = githubApiRequest(githubApiUri(host, path, query, endpoints_), token);
    HttpResponse response;
    try {
        response = co_await http_->send(std::move(request));
    } catch (const HttpTransportError&) {
        throw GitHubPullRequestLookupException(unreachable);
    }
    switch (response.status) {
    case 200:
        break;
    case 401:
    case 403:
        throw GitHubPullRequestLookupException(
            QStringLiteral("GitHub rejected the request. You may need to authenticate or wait for the rate "
                           "limit to reset."));
    case 404:
        if (token)
            throw GitHubPullRequestLookupException(
                QStringLiteral(
                    "Your %1 token can't access %2/%3. On a fine-grained token, make sure its resource "
                    "owner is that org and the repo is granted (Pull requests: Read); the org may need "
                    "to approve it. Otherwise the repository or pull request may not exist.")
                    .arg(host, owner, repo));
        throw GitHubPullRequestLookupException(
            QStringLiteral(
                "No GitHub repository or pull request was found. Connect to %1 to access its private "
                "repositories.")
                .arg(host));
    default:
        throw GitHubPullRequestLookupException(tryLaterText(response.status));
    }
    const std::optional<QJsonValue> body = response.json();
    if (!body) throw GitHubPullRequestLookupException(unexpectedAnswer);
    const QJsonArray items = body->isObject() ? QJsonArray{*body} : body->toArray();
    std::vector<GitHubPullRequest> pullRequests;
    for (const QJsonValue& item : items)
        if (item.isObject())
            pullRequests.push_back(GitHubPullRequest::fromJson(item.toObject(), host, owner, repo));
    co_return pullRequests;
}

QCoro::Task<GitHubPullRequest>
DefaultGitHubPullRequestLookupService::fetchPullRequest(GitHubPullRequestRef ref) {
    const QString path =
        repoPath(ref.owner, ref.repo) + QStringLiteral("/pulls/") + QString::number(ref.number);
    const std::vector<GitHubPullRequest> found = co_await get(ref.host, ref.owner, ref.repo, path, {});
    if (found.empty())
        throw GitHubPullRequestLookupException(
            QStringLiteral("No pull request found for %1.").arg(ref.externalId()));
    co_return found.front();
}

QCoro::Task<std::vector<GitHubPullRequest>> DefaultGitHubPullRequestLookupService::listOpenPullRequests(
    std::vector<ProjectGithubRepository> repositories) {
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("state"), QStringLiteral("open"));
    query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100"));
    std::vector<QCoro::Task<std::vector<GitHubPullRequest>>> requests;
    for (const ProjectGithubRepository& repository : repositories) {
        const QString host = repository.host.toLower();
        const QString owner = repository.owner.toLower();
        const QString repo = repository.repo.toLower();
        requests.push_back(get(host, owner, repo, repoPath(owner, repo) + QStringLiteral("/pulls"), query));
    }
    std::vector<GitHubPullRequest> all;
    for (std::vector<GitHubPullRequest>& some : co_await awaitAll(std::move(requests)))
        all.insert(all.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    co_return all;
}

// ---- Review requests --------------------------------------------------------------------------------

DefaultGitHubReviewRequestService::DefaultGitHubReviewRequestService(
    std::shared_ptr<GitHubConnectionService> connections, std::shared_ptr<HttpClient> http,
    GitHubEndpoints endpoints)
    : connections_(std::move(connections)), http_(std::move(http)), endpoints_(std::move(endpoints)) {}

QCoro::Task<std::variant<std::vector<GitHubPullRequest>, QString>>
DefaultGitHubReviewRequestService::search(QString host) {
    std::optional<QString> token;
    try {
        token = co_await connections_->loadToken(host);
    } catch (const std::exception&) {
        co_return QStringLiteral("Couldn't read the saved GitHub token. Reconnect %1 in Settings.").arg(host);
    }
    if (!token) co_return QStringLiteral("Not connected.");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"),
                       QStringLiteral("is:pr is:open review-requested:@me archived:false"));
    query.addQueryItem(QStringLiteral("per_page"), QStringLiteral("100"));
    HttpRequest request =
        githubApiRequest(githubApiUri(host, QStringLiteral("/search/issues"), query, endpoints_), token);
    HttpResponse response;
    try {
        response = co_await http_->send(std::move(request));
    } catch (const HttpTransportError&) {
        co_return unreachable;
    }
    if (response.status == 401 || response.status == 403)
        co_return QStringLiteral(
            "GitHub rejected the request. Reconnect %1 or wait for the rate limit to reset.")
            .arg(host);
    if (response.status != 200) co_return tryLaterText(response.status);
    const QJsonValue body = response.json().value_or(QJsonValue());
    const QJsonValue items = body.toObject().value(QLatin1String("items"));
    if (!body.isObject() || !items.isArray()) co_return unexpectedAnswer;

    std::vector<GitHubPullRequest> pullRequests;
    for (const QJsonValue& value : items.toArray()) {
        const QJsonObject item = value.toObject();
        const QJsonValue pullRequest = item.value(QLatin1String("pull_request"));
        const QJsonValue htmlUrl = item.value(QLatin1String("html_url"));
        if (!value.isObject() || pullRequest.isNull() || pullRequest.isUndefined() || !htmlUrl.isString())
            continue;
        const QStringList pieces = QUrl(htmlUrl.toString()).path().split(u'/', Qt::SkipEmptyParts);
        bool numbered = false;
        if (pieces.size() != 4 || pieces[2] != u"pull") continue;
        pieces[3].toInt(&numbered);
        if (!numbered) continue;
        pullRequests.push_back(
            GitHubPullRequest::fromJson(item, host, pieces[0].toLower(), pieces[1].toLower()));
    }
    co_return pullRequests;
}

QCoro::Task<GitHubReviewRequests> DefaultGitHubReviewRequestService::listReviewRequests(QStringList hosts) {
    std::vector<QCoro::Task<std::variant<std::vector<GitHubPullRequest>, QString>>> searches;
    for (const QString& host : hosts)
        searches.push_back(search(host));
    GitHubReviewRequests requests;
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        auto outcome = co_await std::move(searches[std::size_t(i)]);
        if (const auto* message = std::get_if<QString>(&outcome))
            requests.errorsByHost.insert(hosts[i], *message);
        else
            for (GitHubPullRequest& pr : std::get<std::vector<GitHubPullRequest>>(outcome))
                requests.pullRequests.push_back(std::move(pr));
    }
    co_return requests;
}

// ---- Comments ---------------------------------------------------------------------------------------

DefaultGitHubCommentService::DefaultGitHubCommentService(std::shared_ptr<GitHubConnectionService> connections,
                                                         std::shared_ptr<HttpClient> http,
                                                         GitHubEndpoints endpoints)
    : connections_(std::move(connections)), http_(std::move(http)), endpoints_(std::move(endpoints)) {}

QCoro::Task<void> DefaultGitHubCommentService::commentOnPullRequest(GitHubPullRequestRef ref, QString body) {
    const QString text = body.trimmed();
    if (text.isEmpty())
        throw GitHubCommentException(QStringLiteral("Write something before posting the comment."));
    const std::optional<QString> token = co_await connections_->loadToken(ref.host);
    if (!token)
        throw GitHubCommentException(
            QStringLiteral("Connect to %1 in Settings to comment on pull requests.").arg(ref.host));
    const QString path = repoPath(ref.owner, ref.repo) + QStringLiteral("/issues/") +
                         QString::number(ref.number) + QStringLiteral("/comments");
    HttpRequest request = githubApiRequest(githubApiUri(ref.host, path, {}, endpoints_), token);
    const HttpRequest json = HttpRequest::json("POST", {}, QJsonObject{{QStringLiteral("body"), text}});
    request.method = "POST";
    request.body = json.body;
    request.setHeader("content-type", "application/json");
    HttpResponse response;
    try {
        response = co_await http_->send(std::move(request));
    } catch (const HttpTransportError&) {
        throw GitHubCommentException(unreachable);
    }
    const QString slug = ref.owner + u'/' + ref.repo;
    switch (response.status) {
    case 200:
    case 201:
        co_return;
    case 401:
    case 403:
        throw GitHubCommentException(
            QStringLiteral("Your %1 token can't comment on %2. A fine-grained token needs "
                           "write access to Pull requests (or Issues) on that repository.")
                .arg(ref.host, slug));
    case 404:
        throw GitHubCommentException(
            QStringLiteral(
                "Couldn't find %1. It may have been deleted, or your %2 token may not have access to %3.")
                .arg(ref.externalId(), ref.host, slug));
    case 410:
        throw GitHubCommentException(QStringLiteral("Comments are locked on %1.").arg(ref.externalId()));
    default:
        throw GitHubCommentException(
            QStringLiteral("GitHub returned %1 posting the comment. Try again later.").arg(response.status));
    }
}

} // namespace orvel
