#pragma once

#include "engine/channel_value.h"
#include "host/service/channel_service.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace orvel::host {

// The library's answer to a command. A reply that is not a map, or a key missing or of another kind,
// reads as the defaults: a command that did not go through, with nothing said about why.
struct CompanionReply {
    static inline const QString noAnswer = QStringLiteral("Orvel didn't answer");

    bool ok = false;
    QString message = noAnswer;
    bool needsApp = false;

    static CompanionReply decode(const engine::ChannelValue& answer);
    bool operator==(const CompanionReply&) const = default;
};

// One task of a task search.
struct CompanionTaskRef {
    QString id;
    QString title;
    std::optional<QString> projectName;

    // Entries without a text id and title are dropped; an answer that is not a list gives none.
    static std::vector<CompanionTaskRef> decodeList(const engine::ChannelValue& answer);
    bool operator==(const CompanionTaskRef&) const = default;
};

// Why a request to the library did not get an answer; description() is the sentence to show.
class CompanionError : public std::runtime_error {
public:
    enum class Kind { Failed, NotRunning };
    static inline const QString notRunningText =
        QStringLiteral("Orvel didn't finish starting. Open Orvel and try again.");

    // The library refused: its own words.
    static CompanionError failed(const QString& description) { return {Kind::Failed, description}; }
    // The library is not there to answer, or never became ready.
    static CompanionError notRunning() { return {Kind::NotRunning, notRunningText}; }

    Kind kind() const { return kind_; }
    const QString& description() const { return description_; }

private:
    CompanionError(Kind kind, QString description)
        : std::runtime_error(description.toStdString()), kind_(kind), description_(std::move(description)) {}

    Kind kind_;
    QString description_;
};

// The host's end of the "companion" channel, shared by everything that acts on the library from outside
// the main window: the tray, the command line and the capture panel. It keeps the library's latest
// snapshot and sends commands and task searches once the library has shown it can take them.
class CompanionBridge final : public QObject, public ChannelService {
    Q_OBJECT
public:
    // How long a request waits for the library to become ready, and how often it asks meanwhile.
    static constexpr std::chrono::seconds readyDeadline{20};
    static constexpr std::chrono::milliseconds pingInterval{200};

    // A command that needs the app brings the main window forward through the context.
    explicit CompanionBridge(const ServiceContext& context);
    ~CompanionBridge() override;

    // The library said "ready" or answered "ping" with true; it stays so for the run.
    bool isReady() const { return ready_; }
    // The latest snapshot map; an empty map until the first, and after one that was not a map.
    const engine::ChannelValue& lastSnapshot() const { return lastSnapshot_; }

    // One listener each: setting one replaces the one before.
    void setOnSnapshot(std::function<void(const engine::ChannelValue&)> listener);
    void setOnNeedsApp(std::function<void()> listener);
    void setOnCaptureClosed(std::function<void()> listener);

    // Sends the command map ({"command": ..., further keys}) once the library is ready and gives back its
    // reply, bringing the main window forward first when the reply asks for the app. Throws CompanionError.
    QCoro::Task<CompanionReply> run(engine::ChannelValue command);
    // The tasks with these ids, else those matching the query, else today's. Throws CompanionError.
    QCoro::Task<std::vector<CompanionTaskRef>> findTasks(std::optional<QString> query,
                                                         std::optional<QStringList> ids);
    // Asks the library to open the capture palette in the capture panel; nothing waits for an answer.
    void openCapture(const engine::ChannelValue& payload) const;

private:
    struct Life;

    QCoro::Task<void> waitUntilReady();
    QCoro::Task<engine::ChannelValue> invoke(QString method, engine::ChannelValue arguments);
    QCoro::Task<engine::MethodReply> request(QString method, engine::ChannelValue arguments) const;
    QCoro::Task<void> pause();

    const HostClock& clock_;
    bool ready_ = false;
    engine::ChannelValue lastSnapshot_;
    std::function<void(const engine::ChannelValue&)> onSnapshot_;
    std::function<void()> onNeedsApp_;
    std::function<void()> onCaptureClosed_;
    // Requests still waiting hold it weakly: once the bridge is gone they end with notRunning.
    std::shared_ptr<Life> life_;
};

} // namespace orvel::host
