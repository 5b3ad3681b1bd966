#include "app/shell/app_main.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/database/schema.h"
#include "app/core/platform/platform_providers.h"
#include "app/core/router/router.h"
#include "app/core/storage/app_data_directory.h"
#include "app/core/storage/app_data_directory_provider.h"
#include "app/shell/app_features.h"
#include "app/shell/app_provider_container.h"
#include "app/shell/shell_log.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <sqlite3.h>
#include <stdexcept>

namespace orvel {

namespace {

// The file's path and one sentence for why it could not be opened.
QString databaseFailureMessage(const QString& path, const std::exception_ptr& error) {
    const QString opening =
        QStringLiteral("Orvel could not open its database %1").arg(QDir::toNativeSeparators(path));
    try {
        std::rethrow_exception(error);
    } catch (const SchemaTooNewError& e) {
        return opening + QStringLiteral(". ") + e.message();
    } catch (const SqlError& e) {
        if (e.code() == SQLITE_NOTADB || e.code() == SQLITE_CORRUPT)
            return opening + QStringLiteral(": the file is not an Orvel database or is damaged.");
        // A folder the app may not write to: SQLite names the last thing it tried (a read-only retry's
        // "No such file", or a journal it could not create), not the permission that stopped it.
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (e.code() == SQLITE_READONLY || e.code() == SQLITE_PERM ||
            (e.code() == SQLITE_CANTOPEN && !QFileInfo::exists(path) && !folder.isWritable()))
            return opening + QStringLiteral(": ") + qt_error_string(EACCES) + u'.';
        // Otherwise the system says it best ("Is a directory").
        if (e.systemError() != 0)
            return opening + QStringLiteral(": ") + qt_error_string(e.systemError()) + u'.';
        return opening + QStringLiteral(": ") + e.sqliteMessage() + u'.';
    } catch (const DatabaseError& e) {
        return opening + QStringLiteral(": ") + e.userReason();
    } catch (...) {
        return failureMessage(opening, error);
    }
}

// What must be settled before anything reads the data (a restore a crash cut short is finished or undone,
// so the app never opens half of one). A step that fails stops start-up with its own sentence.
QCoro::Task<void> runBeforeDatabaseSteps(ProviderContainer& container) {
    for (const BeforeDatabaseStep& step : beforeDatabaseStepsOf(appFeatures()))
        co_await step.run(container);
}

// Raised between the steps of start-up once the host has stopped it.
struct StartupStopped {};

void stopIfAsked(const AppStartupHost& host) {
    if (host.startupStopped()) throw StartupStopped();
}

// Opens the database before anything reads it, so a file that cannot be opened stops start-up with its
// reason instead of showing an empty planner that saves nowhere.
QCoro::Task<void> openDatabase(ProviderContainer& container, const QString& directory,
                               const AppStartupHost& host) {
    const auto database = container.read(appDatabaseProvider);
    co_await runBeforeDatabaseSteps(container);
    stopIfAsked(host);
    std::exception_ptr failure;
    try {
        co_await database->open();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        throw StartupFailure(databaseFailureMessage(
            QDir(directory).filePath(QString::fromLatin1(AppDatabase::fileName)), failure));
}

// Reads the settings row before the views are built, so their first frame already wears the stored theme.
// A row that cannot be read is left to the live query, which reports it where it is shown.
QCoro::Task<void> loadSettings(ProviderContainer& container) {
    try {
        co_await container.future(settingsProvider);
    } catch (...) {
        qCWarning(lcShell).noquote() << "The settings could not be read at start-up:"
                                     << exceptionDetails(std::current_exception());
    }
}

// Every intent opened from below the features has exactly one owner, or nothing would open (or two
// features would both claim it); a build that breaks this does not start.
void checkIntents(const FeatureList& features) {
    const QStringList problems = intentRegistryOf(features)->problems();
    if (problems.isEmpty()) return;
    throw StartupFailure(
        QStringLiteral("Orvel could not start: this build is incomplete. %1").arg(problems.join(u' ')));
}

std::unique_ptr<ProviderContainer> createContainer(const QString& directory,
                                                   engine::BinaryMessenger& messenger,
                                                   std::vector<Override> overrides) {
    std::vector<Override> all{appDataDirectoryProvider.overrideWithValue(directory),
                              binaryMessengerProvider.overrideWithValue(&messenger)};
    for (auto& o : overrides)
        all.push_back(std::move(o));
    return appProviderContainer(std::move(all));
}

// The features' work that begins once the database is open but that nothing waits for; each reports its
// own failure.
void startDatabasePhase(ProviderContainer& container) {
    for (const ServiceStart& service : servicesOf(appFeatures(), StartPhase::database))
        service.start(container);
}

} // namespace

QCoro::Task<std::unique_ptr<ProviderContainer>> appMain(AppStartupHost& host,
                                                        std::vector<Override> overrides) {
    std::unique_ptr<ProviderContainer> container;
    QString directory;
    QString failure;
    try {
        checkIntents(appFeatures());
        host.bindUiToolkit();
        directory = co_await host.initAppDataDirectory();
        stopIfAsked(host);
        container = createContainer(directory, host.messenger(), std::move(overrides));
        co_await openDatabase(*container, directory, host);
        stopIfAsked(host);
        co_await loadSettings(*container);
        stopIfAsked(host);
        startDatabasePhase(*container);
        host.runApp(*container);
    } catch (const StartupStopped&) {
        // Answered below.
    } catch (const AppDataMigrationError& error) {
        failure = error.userMessage();
    } catch (const StartupFailure& error) {
        failure = error.message;
    } catch (...) {
        failure = QStringLiteral("Orvel could not start: %1").arg(exceptionMessage(std::current_exception()));
    }
    // Stopped, or failed while the app quit under it: whatever was started closes (the database after the
    // work it was given), and nothing more is said.
    if (host.startupStopped()) {
        container.reset();
    } else if (!failure.isEmpty()) {
        // Whatever was started closes again (the database included) before the message shows.
        container.reset();
        host.showStartupError(failure);
    }
    co_return std::move(container);
}

QStringList settleDetachedWork(ProviderContainer& container, std::chrono::milliseconds limit) {
    if (!container.isDisposed() && container.exists(rootNavigatorKey))
        container.read(rootNavigatorKey)->dismissAll();
    return waitForDetachedWork(limit);
}

} // namespace orvel
