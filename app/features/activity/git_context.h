#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvel {

// The git repository and branch around a document the front application has open.
struct GitContext {
    std::optional<QString> owner;
    std::optional<QString> repo;
    std::optional<QString> branch;

    bool operator==(const GitContext&) const = default;
};

// Looks up the git context of a document path or file URL; synchronous file reads, run off the UI thread.
using GitResolver = std::function<std::optional<GitContext>(const QString& document)>;

// The repository and branch of the document, or none.
std::optional<GitContext> resolveGitContext(const QString& document);

} // namespace orvel
