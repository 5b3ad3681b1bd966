#include "app/core/platform/file_chooser.h"

#include "app/core/platform/file_chooser_portal.h"
#include "app/core/platform/platform_log.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

namespace orvel {

const Provider<std::shared_ptr<FileChooserPortal>> fileChooserPortalProvider{
    "fileChooserPortalProvider",
    [](Ref&) { return std::make_shared<FileChooserPortal>(QDBusConnection::sessionBus()); }};

QString fileChooserModeName(FileChooserMode mode) {
    switch (mode) {
    case FileChooserMode::open:
        return QStringLiteral("open");
    case FileChooserMode::save:
        return QStringLiteral("save");
    case FileChooserMode::folder:
        return QStringLiteral("folder");
    }
    return QStringLiteral("open");
}

QString fileChooserAcceptLabel(const FileChooserRequest& request) {
    if (!request.acceptLabel.isEmpty()) return request.acceptLabel;
    switch (request.mode) {
    case FileChooserMode::open:
        return QStringLiteral("Open");
    case FileChooserMode::save:
        return QStringLiteral("Save");
    case FileChooserMode::folder:
        return QStringLiteral("Choose");
    }
    return QStringLiteral("Open");
}

QStringList fileChooserGlobs(const QString& nameFilter) {
    static const QRegularExpression inParentheses(QStringLiteral("\\(([^)]*)\\)"));
    const QRegularExpressionMatch match = inParentheses.match(nameFilter);
    const QString globs = match.hasMatch() ? match.captured(1) : nameFilter;
    return globs.split(u' ', Qt::SkipEmptyParts);
}

QString folderWriteProblem(const QString& folder) {
    const QFileInfo info(folder);
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!info.isDir()) return QStringLiteral("The folder “%1” does not exist.").arg(shown);
    if (!info.isWritable()) return QStringLiteral("The folder “%1” is not writable.").arg(shown);
    return {};
}

FileChooserFolders::FileChooserFolders(QString home, QString stateFile)
    : home_(home.isEmpty() ? QDir::homePath() : std::move(home)), stateFile_(std::move(stateFile)) {
    if (stateFile_.isEmpty()) return;
    QFile file(stateFile_);
    // No file yet, or one that cannot be read, only means the first dialog starts at home.
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonDocument state = QJsonDocument::fromJson(file.read(64 * 1024));
    const QString last = state.object().value(QStringLiteral("lastFolder")).toString();
    if (QDir::isAbsolutePath(last)) last_ = QDir::cleanPath(last);
}

QString FileChooserFolders::startFolder() const {
    if (!last_.isEmpty() && QFileInfo(last_).isDir()) return last_;
    return home_;
}

void FileChooserFolders::remember(const QString& chosenPath, FileChooserMode mode) {
    if (chosenPath.isEmpty()) return;
    const QString folder =
        mode == FileChooserMode::folder ? QDir::cleanPath(chosenPath) : QFileInfo(chosenPath).absolutePath();
    if (folder == last_) return;
    last_ = folder;
    if (stateFile_.isEmpty()) return;
    QSaveFile file(stateFile_);
    const QByteArray state =
        QJsonDocument(QJsonObject{{QStringLiteral("lastFolder"), last_}}).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || file.write(state) != state.size() || !file.commit())
        qCWarning(lcPlatform).noquote()
            << "Could not keep the last folder chosen in" << stateFile_ << ":" << file.errorString();
}

QVariantMap fileChooserDialogProperties(const FileChooserRequest& request, const QString& startFolder,
                                        const QString& homeFolder) {
    return {{QStringLiteral("mode"), fileChooserModeName(request.mode)},
            {QStringLiteral("title"), request.title},
            {QStringLiteral("suggestedName"), request.suggestedName},
            {QStringLiteral("nameFilters"), request.nameFilters},
            {QStringLiteral("defaultSuffix"), request.defaultSuffix},
            {QStringLiteral("acceptLabel"), fileChooserAcceptLabel(request)},
            {QStringLiteral("startFolder"), startFolder},
            {QStringLiteral("homeFolder"), homeFolder}};
}

QCoro::Task<std::optional<QString>> chooseFile(std::shared_ptr<RootNavigator> navigator,
                                               std::shared_ptr<FileChooserPortal> portal,
                                               std::shared_ptr<FileChooserFolders> folders,
                                               FileChooserRequest request) {
    const QString start = folders->startFolder();
    std::optional<QString> chosen;
    bool answered = false;
    if (portal) {
        QCoro::Task<FileChooserPortal::Answer> asking = portal->choose(request, start);
        const FileChooserPortal::Answer answer = co_await std::move(asking);
        answered = answer.answered;
        chosen = answer.path;
    }
    if (!answered) {
        const QVariantMap properties = fileChooserDialogProperties(request, start, folders->home());
        const QVariant result = co_await navigator->open(intents::fileChoose, properties);
        const QString path = result.toString();
        if (!path.isEmpty()) chosen = path;
    }
    if (chosen) folders->remember(*chosen, request.mode);
    co_return chosen;
}

} // namespace orvel
