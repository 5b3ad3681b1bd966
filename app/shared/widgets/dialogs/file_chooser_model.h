#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// What the app's file dialog decides: the folder on show, what a typed name means (an absolute path as
// typed, "~" for the home folder, anything else inside the folder on show) and whether a choice can be
// taken, with the reason when it cannot. The dialog lists the folder and shows what this says.
class FileChooserModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "open", "save" or "folder".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    // Where "~" and the home button lead (the user's home folder unless set).
    Q_PROPERTY(QString homeFolder READ homeFolder WRITE setHomeFolder NOTIFY homeFolderChanged)
    Q_PROPERTY(QUrl folderUrl READ folderUrl NOTIFY folderChanged)
    Q_PROPERTY(bool canGoUp READ canGoUp NOTIFY folderChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    // The globs of the first filter; every file when there is none.
    Q_PROPERTY(QStringList globs READ globs NOTIFY nameFiltersChanged)
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix WRITE setDefaultSuffix NOTIFY defaultSuffixChanged)
    // Why the last choice was not taken; empty when it was, or after an edit.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // A save over an existing file waits for a second accept; the accept button says "Replace" meanwhile.
    Q_PROPERTY(bool confirmingReplace READ confirmingReplace NOTIFY errorChanged)
public:
    explicit FileChooserModel(QObject* parent = nullptr);

    QString mode() const { return mode_; }
    void setMode(const QString& mode);
    QString folder() const { return folder_; }
    QString homeFolder() const { return home_; }
    void setHomeFolder(const QString& folder);
    // An existing folder only; anything else leaves the folder on show.
    void setFolder(const QString& folder);
    QUrl folderUrl() const { return QUrl::fromLocalFile(folder_); }
    bool canGoUp() const;
    QStringList nameFilters() const { return nameFilters_; }
    void setNameFilters(const QStringList& filters);
    QStringList globs() const;
    QString defaultSuffix() const { return defaultSuffix_; }
    void setDefaultSuffix(const QString& suffix);
    QString error() const { return error_; }
    bool confirmingReplace() const { return !replacing_.isEmpty(); }

    Q_INVOKABLE void goUp();
    Q_INVOKABLE void goHome();
    // The path a typed name stands for.
    Q_INVOKABLE QString resolve(const QString& typed) const;
    // Takes what the name field holds: the chosen path, or empty while the dialog stays open (it moved
    // into a typed folder, waits for a replace to be confirmed, or says why in `error`).
    Q_INVOKABLE QString accept(const QString& typed);
    // The name field changed: a pending replace or an error no longer applies.
    Q_INVOKABLE void edited();

signals:
    void modeChanged();
    void folderChanged();
    void homeFolderChanged();
    void nameFiltersChanged();
    void defaultSuffixChanged();
    void errorChanged();

private:
    QString acceptOpen(const QString& typed, const QString& path);
    QString acceptSave(const QString& path);
    QString acceptFolder(const QString& path);
    void setError(const QString& error, const QString& replacing = {});

    QString mode_ = QStringLiteral("open");
    QString folder_;
    QString home_;
    QStringList nameFilters_;
    QString defaultSuffix_;
    QString error_;
    QString replacing_;
};

} // namespace orvel
