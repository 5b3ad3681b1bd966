#pragma once

#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

// The invitation on Today to plan the week: shown on and after the chosen weekday until that week is
// planned or skipped. Start opens the planner on the week; skipping records the week and can be undone.

namespace orvel {

// Skipping a week can be undone for this long.
inline constexpr int planWeekUndoMs = 6000;
// A failure says why for this long.
inline constexpr int planWeekFailureMs = 4000;

class PlanWeekPromptCardModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString startLabel READ startLabel CONSTANT)
    Q_PROPERTY(QString skipTooltip READ skipTooltip CONSTANT)
public:
    using SnackBarViewModel::SnackBarViewModel;

    bool shown() const { return week_.has_value(); }
    const std::optional<QDateTime>& week() const { return week_; }
    static QString title() { return QStringLiteral("Plan your week"); }
    QString text() const;
    static QString startLabel() { return QStringLiteral("Start"); }
    static QString skipTooltip() { return QStringLiteral("Skip this week"); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void skip();

signals:
    void changed();
    // A skip's writes (and its message) are done.
    void settled();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> runSkip(QDateTime week);

    std::optional<QDateTime> week_;
};

} // namespace orvel
