#pragma once

#include "app/core/platform/desktop_wording.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// Texts that name the desktop, in this desktop's words (app/core/platform/desktop_wording.h):
//
//   title: Wording.of("Away from your Mac")      // "Away from your computer" here
class Wording : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString of(const QString& text) { return desktopWording(text); }
};

} // namespace orvel
