#pragma once

// Requests to a Jira Cloud site with an account's credentials: Basic authorization of the e-mail and API
// token, JSON accepted. The URL is the site URL followed directly by the path.

#include "app/core/jira/jira_types.h"
#include "app/core/network/http_client.h"

#include <QJsonObject>
#include <optional>

namespace orvel {

HttpRequest jiraRequest(const JiraCredentials& credentials, QByteArray method, const QString& pathAndQuery);
HttpRequest jiraJsonRequest(const JiraCredentials& credentials, QByteArray method, const QString& path,
                            const QJsonObject& body);
// "/rest/api/3/issue/" + key + rest; the key is percent-encoded, which leaves a real key unchanged.
QString jiraIssuePath(const QString& key, const QString& rest = {});
// Why the credentials must not be sent to their site (plain http to another machine), or none.
std::optional<QString> jiraSiteRefusal(const JiraCredentials& credentials);

// Sends a request of a lookup, assignment or transition; no response at all becomes the
// JiraLookupException that says the site could not be reached.
QCoro::Task<HttpResponse> sendToJira(std::shared_ptr<HttpClient> http, HttpRequest request);

} // namespace orvel
