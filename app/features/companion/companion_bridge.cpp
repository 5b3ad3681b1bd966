#include "app/features/companion/companion_bridge.h"

#include "app/core/platform/platform_providers.h"
#include "app/features/companion/capture_panel.h"
#include "app/features/companion/companion_actions.h"
#include "app/features/companion/companion_providers.h"

namespace orvel {

const Provider<std::shared_ptr<CompanionChannel>> companionChannelProvider{
    "companionChannelProvider", [](Ref& ref) {
        auto channel = std::make_shared<CompanionChannel>(*ref.watch(binaryMessengerProvider));
        ref.onDispose([channel] { channel->dispose(); });
        return channel;
    }};

const Provider<std::shared_ptr<CompanionChannel>> companionBridgeProvider{
    "companionBridgeProvider", [](Ref& ref) {
        const auto channel = ref.watch(companionChannelProvider);
        const auto actions = ref.watch(companionActionsProvider);
        ProviderContainer& container = ref.container();
        channel->setOnRun([actions](CompanionCommand command) { return actions->run(std::move(command)); });
        channel->setOnFindTasks([actions](std::optional<QString> query, std::optional<QStringList> ids) {
            return actions->findTasks(std::move(query), std::move(ids));
        });
        channel->setOnOpenCapture([&container](const QuickCaptureHotkey& request) {
            container.notifier(capturePanelRequestProvider).request(request);
        });
        ref.onDispose([channel] {
            channel->setOnRun({});
            channel->setOnFindTasks({});
            channel->setOnOpenCapture({});
        });
        // A failed push is dropped: the next change sends a whole snapshot again.
        ref.listen(
            companionSnapshotProvider,
            [channel](const CompanionSnapshot& snapshot) { channel->update(snapshot); },
            ListenOptions{.fireImmediately = true});
        channel->ready();
        return channel;
    }};

} // namespace orvel
