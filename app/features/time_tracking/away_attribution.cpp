#include "app/features/time_tracking/away_attribution.h"

namespace orvel {

namespace {
const QString kindKey = QStringLiteral("kind");
const QString taskIdKey = QStringLiteral("taskId");
const QString projectIdKey = QStringLiteral("projectId");
const QString titleKey = QStringLiteral("title");

std::optional<QString> textOf(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}
} // namespace

QVariantMap awayAttributionToMap(const AwayAttribution& attribution) {
    return std::visit(
        [](const auto& a) -> QVariantMap {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, KeepOnTask>) {
                return {{kindKey, QStringLiteral("keepOnTask")}};
            } else if constexpr (std::is_same_v<A, DiscardAway>) {
                return {{kindKey, QStringLiteral("discardAway")}};
            } else if constexpr (std::is_same_v<A, LogToTask>) {
                return {{kindKey, QStringLiteral("logToTask")}, {taskIdKey, a.taskId}};
            } else if constexpr (std::is_same_v<A, LogToProject>) {
                return {{kindKey, QStringLiteral("logToProject")}, {projectIdKey, a.projectId}};
            } else {
                QVariantMap map{{kindKey, QStringLiteral("logAsMeeting")}, {titleKey, a.title}};
                if (a.projectId) map.insert(projectIdKey, *a.projectId);
                return map;
            }
        },
        attribution);
}

std::optional<AwayAttribution> awayAttributionFromMap(const QVariant& value) {
    if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = value.toMap();
    const QString kind = textOf(map, kindKey).value_or(QString());
    if (kind == QLatin1String("keepOnTask")) return KeepOnTask{};
    if (kind == QLatin1String("discardAway")) return DiscardAway{};
    if (kind == QLatin1String("logToTask")) {
        if (auto taskId = textOf(map, taskIdKey)) return LogToTask{*taskId};
    } else if (kind == QLatin1String("logToProject")) {
        if (auto projectId = textOf(map, projectIdKey)) return LogToProject{*projectId};
    } else if (kind == QLatin1String("logAsMeeting")) {
        if (auto title = textOf(map, titleKey)) return LogAsMeeting{*title, textOf(map, projectIdKey)};
    }
    return std::nullopt;
}

QString awayLabel(std::chrono::milliseconds duration) {
    const qint64 minutesTotal = std::chrono::duration_cast<std::chrono::minutes>(duration).count();
    const qint64 h = minutesTotal / 60;
    const qint64 m = minutesTotal % 60;
    if (h == 0) return QStringLiteral("%1m").arg(m);
    if (m == 0) return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h %2m").arg(h).arg(m);
}

} // namespace orvel
