#pragma once

#include <QString>

namespace orvel {

// One GitHub repository as a project links it: host, owner and repository name (lower case, as the
// parser leaves them) and its web address.
struct GithubRepositoryLinkInput {
    QString host;
    QString owner;
    QString repo;
    QString url;

    // "owner/repo".
    QString slug() const { return owner + u'/' + repo; }
    // "host/owner/repo": a project links each repository once.
    QString key() const { return host + u'/' + owner + u'/' + repo; }
    // What the user sees: the slug on the public host, the key on an enterprise host.
    QString label() const;

    bool operator==(const GithubRepositoryLinkInput&) const = default;
};

} // namespace orvel
