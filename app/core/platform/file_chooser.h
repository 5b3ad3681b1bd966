#pragma once

// Choosing a file or a folder from any screen: the desktop's own dialog through the file chooser portal
// when one answers on the session bus, the app's dialog ("FileChooserDialog" in Orvel.Widgets) otherwise.
// Every dialog starts in the folder the last one ended in, else the home folder.

#include "app/core/router/root_navigator.h"
#include "app/core/router/router.h"
#include "app/core/state/provider.h"
#include "app/core/storage/app_data_directory_provider.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

class FileChooserPortal;

enum class FileChooserMode { open, save, folder };

struct FileChooserRequest {
    FileChooserMode mode = FileChooserMode::open;
    QString title;
    // The name a save starts with.
    QString suggestedName;
    // "Markdown (*.md)"; the first is the one in force.
    QStringList nameFilters;
    // Added to a saved name typed without one ("md").
    QString defaultSuffix;
    // The accept button's text; "Open", "Save" or "Choose" when empty.
    QString acceptLabel;
};

// The chosen local path, or nothing when the user cancelled.
using FileChooser = std::function<QCoro::Task<std::optional<QString>>(FileChooserRequest)>;

QString fileChooserModeName(FileChooserMode mode);
QString fileChooserAcceptLabel(const FileChooserRequest& request);
// The globs of one filter: "Markdown (*.md *.markdown)" gives {"*.md", "*.markdown"}; a filter without
// parentheses is read as globs itself.
QStringList fileChooserGlobs(const QString& nameFilter);

// Why files cannot be written into that folder, as a sentence ("The folder “…” does not exist."), or
// empty when they can.
QString folderWriteProblem(const QString& folder);

// The folder the next dialog starts in: the last one a choice was made in while it still exists, else
// the home folder. With a state file the last folder is kept there, so the next run starts in it too.
class FileChooserFolders {
public:
    static constexpr const char* stateFileName = "file_chooser.json";

    explicit FileChooserFolders(QString home, QString stateFile = {});
    QString home() const { return home_; }
    QString startFolder() const;
    // A chosen file's folder, or a chosen folder, becomes the start of the next dialog.
    void remember(const QString& chosenPath, FileChooserMode mode);

private:
    QString home_;
    QString stateFile_;
    QString last_;
};

inline constexpr const char* fileChooserDialogName = "FileChooserDialog";

// The properties the app's dialog opens with.
QVariantMap fileChooserDialogProperties(const FileChooserRequest& request, const QString& startFolder,
                                        const QString& homeFolder);

// The portal's answer when it gives one, else the app's dialog on the navigator; what was chosen is
// remembered as the next start.
QCoro::Task<std::optional<QString>> chooseFile(std::shared_ptr<RootNavigator> navigator,
                                               std::shared_ptr<FileChooserPortal> portal,
                                               std::shared_ptr<FileChooserFolders> folders,
                                               FileChooserRequest request);

inline const Provider<std::shared_ptr<FileChooserFolders>> fileChooserFoldersProvider{
    "fileChooserFoldersProvider", [](Ref& ref) {
        const QString appData = ref.watch(appDataDirectoryProvider);
        return std::make_shared<FileChooserFolders>(
            QString(), appData + QLatin1Char('/') + QLatin1String(FileChooserFolders::stateFileName));
    }};

// The session bus's portal; tests replace it with one that never answers.
extern const Provider<std::shared_ptr<FileChooserPortal>> fileChooserPortalProvider;

inline const Provider<FileChooser> fileChooserProvider{
    "fileChooserProvider", [](Ref& ref) {
        std::shared_ptr<RootNavigator> navigator = ref.watch(rootNavigatorKey);
        auto portal = ref.watch(fileChooserPortalProvider);
        auto folders = ref.watch(fileChooserFoldersProvider);
        return FileChooser([=](FileChooserRequest request) {
            return chooseFile(navigator, portal, folders, std::move(request));
        });
    }};

} // namespace orvel
