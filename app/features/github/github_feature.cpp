#include "app/features/github/github_feature.h"

#include "app/core/github_client/github_providers.h"

namespace orvel {

namespace {

// The pane's count: the connected GitHub hosts.
const Provider<SettingsStatusMark> sourceControlStatusMarkProvider{
    "sourceControlStatusMarkProvider", [](Ref& ref) {
        const auto* connections = ref.watch(githubConnectionsProvider).valueOrNull();
        return countMark(connections ? std::optional<int>(int(connections->size())) : std::nullopt);
    }};

} // namespace

FeatureDescriptor githubFeature() {
    const QString module = QStringLiteral("Orvel.Github");
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("github");
    descriptor.settingsPane =
        SettingsPane{QStringLiteral("sourceControl"),
                     QStringLiteral("Source Control"),
                     QStringLiteral("GitHub hosts connected to your projects"),
                     QStringLiteral("sourceControl"),
                     QColor::fromRgba(0xFF1D3C59),
                     QStringLiteral("Connections"),
                     {QStringLiteral("github"), QStringLiteral("git"), QStringLiteral("pull requests"),
                      QStringLiteral("token"), QStringLiteral("oauth")},
                     60,
                     {module, QStringLiteral("GitHubSettingsSection")},
                     &sourceControlStatusMarkProvider};
    descriptor.intents = {
        {intents::githubToken, {module, QStringLiteral("GitHubTokenDialog")}, {}},
        {intents::githubDeviceFlow, {module, QStringLiteral("GitHubDeviceFlowDialog")}, {}},
        {intents::githubAlert, {module, QStringLiteral("GitHubAlertDialog")}, {}},
    };
    return descriptor;
}

} // namespace orvel
