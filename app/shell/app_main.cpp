#include "app/shell/app_main.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/storage/app_data_directory.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/core/storage/secure_token_store.h"
#include "app/features/ai_assist/legacy_key_cleanup.h"
#include "app/features/meeting_recording/meeting_transcription_service.h"
#include "app/shell/app_provider_container.h"

namespace orvel {

namespace {

std::unique_ptr<ProviderContainer> createContainer(const QString& directory,
                                                   engine::BinaryMessenger& messenger,
                                                   std::vector<Override> overrides) {
    std::vector<Override> all{appDataDirectoryProvider.overrideWithValue(directory),
                              binaryMessengerProvider.overrideWithValue(&messenger)};
    for (auto& o : overrides)
        all.push_back(std::move(o));
    return appProviderContainer(std::move(all));
}

// Work that must begin early but that nothing waits for; each reports its own failure.
void startEarlyWork(ProviderContainer& container) {
    const auto transcription = container.read(meetingTranscriptionServiceProvider);
    runDetached(transcription->recoverOrphanedSessions(),
                QStringLiteral("Recovering interrupted recordings"));
    runDetached(transcription->primeRecordingPermissions(),
                QStringLiteral("Asking for the recording permissions"));
    runDetached(removeLegacyBrevantKey(container.read(tokenStoreProvider)),
                QStringLiteral("Removing the legacy API key"));
    container.read(transcriptionCapabilityProvider);
}

} // namespace

QCoro::Task<std::unique_ptr<ProviderContainer>> appMain(AppStartupHost& host,
                                                        std::vector<Override> overrides) {
    std::unique_ptr<ProviderContainer> container;
    QString directory;
    QString failure;
    try {
        host.bindUiToolkit();
        directory = co_await host.initAppDataDirectory();
        container = createContainer(directory, host.messenger(), std::move(overrides));
        container->read(appDatabaseProvider);
        // The database object exists now; its file opens at the first query, which nobody waits for here.
        co_await nextEventLoopTurn();
        startEarlyWork(*container);
        host.runApp(*container);
    } catch (const AppDataMigrationError& error) {
        failure = error.userMessage();
    } catch (...) {
        failure = QStringLiteral("Orvel could not start: %1").arg(exceptionMessage(std::current_exception()));
    }
    if (!failure.isEmpty()) {
        // Whatever was started closes again (the database included) before the message shows.
        container.reset();
        host.showStartupError(failure);
    }
    co_return std::move(container);
}

} // namespace orvel
