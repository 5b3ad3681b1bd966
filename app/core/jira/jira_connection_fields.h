#pragma once

#include <QString>
#include <optional>

namespace orvel {

// The rules for the three fields of a project's Jira connection (site URL, account e-mail, API token),
// shared by the project editor and the connection service. Each validator gives the message to show, or
// none when the text is fine.
struct JiraConnectionFields {
    // The placeholder Jira Cloud site shown in examples.
    static QString exampleSite();

    // Trimmed, without trailing "/" characters.
    static QString normalizeBaseUrl(const QString& text);
    // An http(s) URL with a host. Plain http only for this machine: the e-mail and token travel in every
    // request's Basic authorization and must not cross the network unencrypted.
    static std::optional<QString> validateBaseUrl(const QString& text);
    static std::optional<QString> validateEmail(const QString& text);
    static std::optional<QString> validateApiToken(const QString& text);
};

} // namespace orvel
