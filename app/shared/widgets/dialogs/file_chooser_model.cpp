#include "app/shared/widgets/dialogs/file_chooser_model.h"

#include "app/core/platform/file_chooser.h"

#include <QDir>
#include <QFileInfo>

namespace orvel {

namespace {
QString shownName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}
} // namespace

FileChooserModel::FileChooserModel(QObject* parent)
    : QObject(parent), folder_(QDir::homePath()), home_(QDir::homePath()) {}

void FileChooserModel::setHomeFolder(const QString& folder) {
    if (folder.isEmpty() || folder == home_) return;
    home_ = QDir::cleanPath(folder);
    emit homeFolderChanged();
}

void FileChooserModel::setMode(const QString& mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    setError({});
    emit modeChanged();
}

void FileChooserModel::setFolder(const QString& folder) {
    const QString local = folder.startsWith(QStringLiteral("file:")) ? QUrl(folder).toLocalFile() : folder;
    if (local.isEmpty() || !QFileInfo(local).isDir()) return;
    const QString cleaned = QDir::cleanPath(QFileInfo(local).absoluteFilePath());
    if (cleaned == folder_) return;
    folder_ = cleaned;
    setError({});
    emit folderChanged();
}

bool FileChooserModel::canGoUp() const {
    return !QDir(folder_).isRoot();
}

void FileChooserModel::setNameFilters(const QStringList& filters) {
    if (nameFilters_ == filters) return;
    nameFilters_ = filters;
    emit nameFiltersChanged();
}

QStringList FileChooserModel::globs() const {
    if (nameFilters_.isEmpty()) return {QStringLiteral("*")};
    const QStringList globs = fileChooserGlobs(nameFilters_.constFirst());
    return globs.isEmpty() ? QStringList{QStringLiteral("*")} : globs;
}

void FileChooserModel::setDefaultSuffix(const QString& suffix) {
    QString cleaned = suffix;
    while (cleaned.startsWith(u'.'))
        cleaned.remove(0, 1);
    if (defaultSuffix_ == cleaned) return;
    defaultSuffix_ = cleaned;
    emit defaultSuffixChanged();
}

void FileChooserModel::goUp() {
    QDir dir(folder_);
    if (dir.cdUp()) setFolder(dir.absolutePath());
}

void FileChooserModel::goHome() {
    setFolder(home_);
}

QString FileChooserModel::resolve(const QString& typed) const {
    const QString text = typed.trimmed();
    if (text.isEmpty()) return folder_;
    if (text == u'~') return home_;
    if (text.startsWith(QStringLiteral("~/"))) return QDir::cleanPath(home_ + text.mid(1));
    if (QDir::isAbsolutePath(text)) return QDir::cleanPath(text);
    return QDir::cleanPath(folder_ + u'/' + text);
}

QString FileChooserModel::accept(const QString& typed) {
    const QString path = resolve(typed);
    if (mode_ == u"folder") return acceptFolder(path);
    if (mode_ == u"save") {
        if (typed.trimmed().isEmpty()) {
            setError(QStringLiteral("Type a name for the file."));
            return {};
        }
        return acceptSave(path);
    }
    return acceptOpen(typed, path);
}

QString FileChooserModel::acceptOpen(const QString& typed, const QString& path) {
    if (typed.trimmed().isEmpty()) {
        setError(QStringLiteral("Choose a file to open."));
        return {};
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        setFolder(path);
        return {};
    }
    if (!info.exists()) {
        setError(QStringLiteral("“%1” does not exist.").arg(shownName(path)));
        return {};
    }
    if (!info.isReadable()) {
        setError(QStringLiteral("“%1” cannot be read.").arg(shownName(path)));
        return {};
    }
    setError({});
    return path;
}

QString FileChooserModel::acceptSave(const QString& path) {
    QFileInfo info(path);
    if (info.isDir()) {
        setFolder(path);
        return {};
    }
    QString target = path;
    if (!defaultSuffix_.isEmpty() && info.suffix().isEmpty()) target += u'.' + defaultSuffix_;
    info = QFileInfo(target);
    const QString problem = folderWriteProblem(info.absolutePath());
    if (!problem.isEmpty()) {
        setError(problem);
        return {};
    }
    if (info.isDir()) {
        setError(QStringLiteral("“%1” is a folder.").arg(shownName(target)));
        return {};
    }
    if (info.exists() && replacing_ != target) {
        setError(QStringLiteral("“%1” already exists. Replace it?").arg(shownName(target)), target);
        return {};
    }
    setError({});
    return target;
}

QString FileChooserModel::acceptFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir()) {
        setError({});
        return QDir::cleanPath(info.absoluteFilePath());
    }
    if (info.exists())
        setError(QStringLiteral("“%1” is not a folder.").arg(shownName(path)));
    else
        setError(QStringLiteral("The folder “%1” does not exist.").arg(QDir::toNativeSeparators(path)));
    return {};
}

void FileChooserModel::edited() {
    setError({});
}

void FileChooserModel::setError(const QString& error, const QString& replacing) {
    if (error_ == error && replacing_ == replacing) return;
    error_ = error;
    replacing_ = replacing;
    emit errorChanged();
}

} // namespace orvel
