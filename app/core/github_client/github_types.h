#pragma once

// The values of GitHub sign-in as every screen that connects a host sees them.

#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

namespace orvel {

// The answer to a device-code request: what the user types at the verification address, and how long
// and how often to ask for the token.
struct GitHubDeviceCode {
    QString deviceCode;
    QString userCode;
    QUrl verificationUri;
    std::chrono::seconds expiresIn{0};
    std::chrono::seconds interval{0};
    bool operator==(const GitHubDeviceCode&) const = default;
};

struct GitHubDevicePollSuccess {
    QString accessToken;
    bool operator==(const GitHubDevicePollSuccess&) const = default;
};
// Not yet: wait this long before asking again.
struct GitHubDevicePollPending {
    std::chrono::seconds interval{0};
    bool operator==(const GitHubDevicePollPending&) const = default;
};
struct GitHubDevicePollFailure {
    QString message;
    bool operator==(const GitHubDevicePollFailure&) const = default;
};
using GitHubDevicePollResult =
    std::variant<GitHubDevicePollSuccess, GitHubDevicePollPending, GitHubDevicePollFailure>;

struct GitHubVerificationSuccess {
    QString login;
    bool operator==(const GitHubVerificationSuccess&) const = default;
};
struct GitHubVerificationFailure {
    QString message;
    bool operator==(const GitHubVerificationFailure&) const = default;
};
using GitHubVerificationResult = std::variant<GitHubVerificationSuccess, GitHubVerificationFailure>;

// A failure with one sentence for the user, shown unchanged.
class GitHubException : public std::runtime_error {
public:
    GitHubException(const char* kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}
    const QString& message() const { return message_; }
    QString toString() const { return QString::fromLatin1(kind_) + QStringLiteral(": ") + message_; }

private:
    const char* kind_;
    QString message_;
};

class GitHubConnectionException : public GitHubException {
public:
    explicit GitHubConnectionException(const QString& message)
        : GitHubException("GitHubConnectionException", message) {}
};

class GitHubPullRequestLookupException : public GitHubException {
public:
    explicit GitHubPullRequestLookupException(const QString& message)
        : GitHubException("GitHubPullRequestLookupException", message) {}
};

class GitHubCommentException : public GitHubException {
public:
    explicit GitHubCommentException(const QString& message)
        : GitHubException("GitHubCommentException", message) {}
};

// Ends a running device flow at its next wait. Copies share one signal; firing it twice does nothing more.
class GitHubCancelSignal {
public:
    GitHubCancelSignal() : state_(std::make_shared<State>()) {}

    void cancel() const {
        if (state_->cancelled) return;
        state_->cancelled = true;
        const auto listeners = std::exchange(state_->listeners, {});
        for (const auto& listener : listeners)
            listener();
    }
    bool isCancelled() const { return state_->cancelled; }
    // Runs the callback once the signal fires (at once when it already has).
    void onCancel(std::function<void()> callback) const {
        if (state_->cancelled)
            callback();
        else
            state_->listeners.push_back(std::move(callback));
    }

private:
    struct State {
        bool cancelled = false;
        std::vector<std::function<void()>> listeners;
    };
    std::shared_ptr<State> state_;
};

} // namespace orvel
