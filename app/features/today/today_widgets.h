#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts and layout breakpoints of the Today view's small widgets (the carry-over banner, the idle
// prompt, the encouragement card and the progress pill), for their QML and their tests.

namespace orvel {

// Below these widths a widget takes its compact form.
inline constexpr double carryOverRowWidth = 300;
inline constexpr double idlePromptFullWidth = 380;

class TodayWidgets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "1 task unfinished from earlier", "2 tasks unfinished from earlier".
    Q_INVOKABLE static QString carryOverText(int count);
    // The button goes under the text below 300 pixels.
    Q_INVOKABLE static bool carryOverStacked(double width) { return width < carryOverRowWidth; }
    // One row of title, start and later below 380 pixels.
    Q_INVOKABLE static bool idlePromptCompact(double width) { return width < idlePromptFullWidth; }

    Q_INVOKABLE static bool encouragementShown(int done) { return done > 0; }
    Q_INVOKABLE static QString encouragementHeadline(int done, int total);
    // "All 5 tasks cleared today." once all are done, else "2 tasks remaining today.".
    Q_INVOKABLE static QString encouragementDetail(int done, int total);

    // done / total, 0 with nothing planned.
    Q_INVOKABLE static double progressFraction(int done, int total);
    Q_INVOKABLE static QString progressText(int done, int total);
};

} // namespace orvel
