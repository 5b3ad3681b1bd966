#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvel {

// The git repository and branch around a document the front application has open. Each part is none
// where the repository does not say: an origin that names no owner, a detached HEAD.
struct GitContext {
    std::optional<QString> owner;
    std::optional<QString> repo;
    std::optional<QString> branch;

    bool operator==(const GitContext&) const = default;
};

// Looks up the git context of a document path or file URL; synchronous file reads, run off the UI thread.
using GitResolver = std::function<std::optional<GitContext>(const QString& document)>;

// The repository and branch of the work tree holding the document (an absolute path or a "file:" URL, of
// a file or a folder), found by reading the repository's files alone: no git process runs. The owner and
// repository come from the origin remote ("git@host:owner/repo.git", "https://host/owner/repo/"); without
// one the repository is named after its folder, and a linked worktree reports its main clone. None for a
// relative path, a document outside any work tree, or a repository whose files cannot be read.
std::optional<GitContext> resolveGitContext(const QString& document);

} // namespace orvel
