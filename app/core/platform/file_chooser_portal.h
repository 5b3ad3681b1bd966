#pragma once

#include "app/core/platform/file_chooser.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvel {

// The freedesktop file chooser portal ("org.freedesktop.portal.FileChooser"): OpenFile and SaveFile on
// the session bus, each answered later by the Response signal of the request object the call names.
class FileChooserPortal {
public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";
    static constexpr const char* interface = "org.freedesktop.portal.FileChooser";

    // A portal that never answers: the app's own dialog is always used.
    FileChooserPortal() = default;
    explicit FileChooserPortal(QDBusConnection bus, QString serviceName = QString::fromLatin1(service));

    // What one call came to: `answered` is false when the portal gave no answer (none on the bus, an
    // error, a folder asked of a version without folders), and the caller shows its own dialog.
    struct Answer {
        bool answered = false;
        std::optional<QString> path;
    };

    // Whether a file chooser portal answers on the bus; asked once, and its version kept.
    QCoro::Task<bool> available();
    QCoro::Task<Answer> choose(FileChooserRequest request, QString startFolder);

    // The options of a call, as the portal reads them (its token names the request object).
    static QVariantMap options(const FileChooserRequest& request, const QString& startFolder,
                               const QString& token);
    // The request object a call with that token answers on, for this connection's unique name.
    static QString requestPath(const QString& uniqueName, const QString& token);
    // The chosen path in a Response's results ("uris"), if it names a local file.
    static std::optional<QString> chosenPath(const QVariantMap& results);

private:
    std::optional<QDBusConnection> bus_;
    QString service_;
    std::optional<uint> version_;
    bool asked_ = false;
};

} // namespace orvel
