#pragma once

#include <QString>
#include <optional>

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

// Reads a repository address as the user types or pastes it: "owner/repo" (on the public host),
// "host/owner/repo", "git@host:owner/repo.git" or a web address of the repository or of anything inside
// it (a pull request, a file).
struct GithubRepositoryLinkParser {
    // The repository, lower-cased and without a trailing ".git"; none when the text names none.
    static std::optional<GithubRepositoryLinkInput> parse(const QString& text);
};

} // namespace orvel
