#pragma once

#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orvel {

// What a meeting block offers on any screen: its attendance menu and its editor.
//
//   MeetingActions { id: meetingActions; messenger: screenMessenger }
//   onClicked: meetingActions.showEditor(meetingId, occurrence ? start : null)
//   onPressed: meetingActions.showAttendanceMenu(meetingId, start, isOccurrence, intent,
//                                                block.mapToItem(null, mouse.x, mouse.y), past)
class MeetingActions : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Where failures and the decline offer's results show; none shows nothing.
public:
    explicit MeetingActions(QObject* parent = nullptr);

    // `intent` is the recorded intent's name, or empty; `position` is in window coordinates.
    Q_INVOKABLE void showAttendanceMenu(const QString& meetingId, const QDateTime& occurrenceStart,
                                        bool isOccurrence, const QString& intent, const QPointF& position,
                                        bool past);
    // `occurrenceStart` only for one occurrence of a series (a date), else null.
    Q_INVOKABLE void showEditor(const QString& meetingId, const QVariant& occurrenceStart = {});

signals:

protected:
    void bind(ProviderContainer&) override {}

private:
};

} // namespace orvel
