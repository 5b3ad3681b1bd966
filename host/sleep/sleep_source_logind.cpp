#include "host/sleep/sleep_log.h"
#include "host/sleep/sleep_source.h"
#include "host/system/deadline.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <cmath>
#include <qcoro/qcorodbuspendingcall.h>

namespace orvel::host {

namespace {

const QString login1 = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString storedKey = QStringLiteral("orvel.lastSleepTime");
// systemd's "System sleep state entered" message.
constexpr QLatin1String sleepStartId("6bbd95ee977941e497c48be27c254128");
// The journal is read at most this long; past it the stored time answers alone.
constexpr auto journalLimit = std::chrono::seconds(2);

class LogindSleepSource final : public QObject, public SleepSource {
    Q_OBJECT
public:
    LogindSleepSource(QDBusConnection bus, const HostClock& clock, std::shared_ptr<ProcessRunner> runner)
        : bus_(std::move(bus)), clock_(clock), runner_(std::move(runner)) {
        if (!bus_.isConnected()) return;
        if (!bus_.connect(login1, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                          SLOT(prepareForSleep(bool))))
            qCInfo(lcSleep) << "Cannot follow logind's sleep:" << bus_.lastError().message();
        takeInhibitor();
    }

    QCoro::Task<std::optional<std::int64_t>> lastSleepMillis() override {
        const std::optional<double> stored = storedSleep();
        std::optional<double> logged;
        if (runner_) {
            // The last few entries are enough: the last readable one wins.
            const QStringList arguments{QStringLiteral("--output=json"), QStringLiteral("--no-pager"),
                                        QStringLiteral("--quiet"), QStringLiteral("--lines=50"),
                                        QStringLiteral("MESSAGE_ID=") + sleepStartId};
            auto read = runner_->run(QStringLiteral("journalctl"), arguments);
            const std::optional<std::optional<QByteArray>> output =
                co_await within(journalLimit, std::move(read));
            if (!output) qCInfo(lcSleep) << "The journal did not answer in time; the stored sleep answers";
            if (output && *output) logged = lastSleepInJournal(**output);
        }
        std::optional<double> last = stored;
        if (logged && (!last || *logged > *last)) last = logged;
        if (!last) co_return std::nullopt;
        co_return static_cast<std::int64_t>(std::llround(*last * 1000.0));
    }

    void setOnWake(std::function<void()> onWake) override { onWake_ = std::move(onWake); }

private Q_SLOTS:
    void prepareForSleep(bool sleeping) {
        sleeping_ = sleeping;
        if (sleeping) {
            QSettings settings;
            settings.setValue(storedKey, static_cast<double>(clock_.now().toMSecsSinceEpoch()) / 1000.0);
            settings.sync();
            // Written: the machine may sleep now.
            inhibitor_ = QDBusUnixFileDescriptor();
            return;
        }
        if (onWake_) onWake_();
        takeInhibitor();
    }

private:
    static std::optional<double> storedSleep() {
        bool ok = false;
        const double seconds = QSettings().value(storedKey).toDouble(&ok);
        if (!ok || !std::isfinite(seconds)) return std::nullopt;
        return seconds;
    }

    // A delay lock: logind waits for its release (or its own limit) before sleeping, so the sleep time is
    // stored first.
    void takeInhibitor() {
        if (inhibitor_.isValid() || asking_) return;
        asking_ = true;
        QDBusMessage inhibit =
            QDBusMessage::createMethodCall(login1, managerPath, managerInterface, QStringLiteral("Inhibit"));
        inhibit << QStringLiteral("sleep") << QStringLiteral("Orvel")
                << QStringLiteral("Noting when the computer goes to sleep") << QStringLiteral("delay");
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(inhibit, 5000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            asking_ = false;
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
            if (reply.isError()) {
                qCInfo(lcSleep) << "No sleep delay from logind:" << reply.error().message();
                return;
            }
            // One granted as the machine goes to sleep would hold the sleep up; it is taken again on wake.
            if (!sleeping_) inhibitor_ = reply.value();
        });
    }

    QDBusConnection bus_;
    const HostClock& clock_;
    std::shared_ptr<ProcessRunner> runner_;
    std::function<void()> onWake_;
    QDBusUnixFileDescriptor inhibitor_;
    bool asking_ = false;
    bool sleeping_ = false;
};
} // namespace

std::unique_ptr<SleepSource> logindSleepSource(QDBusConnection bus, const HostClock& clock,
                                               std::shared_ptr<ProcessRunner> runner) {
    return std::make_unique<LogindSleepSource>(std::move(bus), clock, std::move(runner));
}

std::optional<double> lastSleepInJournal(const QByteArray& journalJson) {
    std::optional<double> last;
    for (const QByteArray& line : journalJson.split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QLatin1String("MESSAGE_ID")).toString() != sleepStartId) continue;
        // Microseconds since the epoch, as text.
        bool ok = false;
        const qint64 micros = entry.value(QLatin1String("__REALTIME_TIMESTAMP")).toString().toLongLong(&ok);
        if (!ok || micros <= 0) continue;
        last = static_cast<double>(micros) / 1e6;
    }
    return last;
}

} // namespace orvel::host

#include "sleep_source_logind.moc"
