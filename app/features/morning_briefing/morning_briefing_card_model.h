#pragma once

#include "app/core/briefing/morning_briefing.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <vector>

// The morning briefing card on Today: the briefing's sections as rows with their texts and actions, the
// row actions, and accepting or skipping the briefing with an undo.

namespace orvel {

// A failed write started by a gesture says why for this long.
inline constexpr int briefingFailureMessageMs = 4000;
// Accepting or skipping can be undone for this long.
inline constexpr int briefingUndoMs = 6000;

enum class BriefingAction { doToday, moveToTomorrow, moveToBacklog, pushFollowUp, stopWaiting, done };

// Its key is briefingActionKey(action, the row's id), made when asked for: a card of thousands of rows
// would otherwise keep thousands of keys nobody reads.
struct BriefingRowAction {
    BriefingAction action{};
    QString label;
    bool operator==(const BriefingRowAction&) const = default;
};

struct BriefingRow {
    // The task's id, or the meeting's.
    QString id;
    QString title;
    QString subtitle;
    bool warning = false;
    // The project's colour or the meeting's; none for a task without a project.
    std::optional<QColor> color;
    std::vector<BriefingRowAction> actions;
    bool operator==(const BriefingRow&) const = default;
};

struct BriefingSection {
    // "meetings", "carriedOver", "planned", "deadlines", "followUps" or "agentWork".
    QString key;
    QString title;
    std::vector<BriefingRow> rows;
    bool operator==(const BriefingSection&) const = default;
};

// "Overdue · was due Sun, Mar 8", "Due today", "Due Fri, Mar 20, scheduled Mon, Mar 23".
QString deadlineLabel(const Task& task, DeadlineRisk risk);
// "Waiting on Dana · follow-up 3 days late".
QString followUpSubtitle(const QString& waitingOn, int daysLate);
// "Tuesday, March 10".
QString briefingDayTitle(const QDateTime& day);
// "briefing-" + the action + "-" + the task id.
QString briefingActionKey(BriefingAction action, const QString& taskId);
// The non-empty sections, in the card's order.
std::vector<BriefingSection> briefingSections(const MorningBriefing& briefing);
// "Plan accepted · carried forward 3 tasks", or "Briefing skipped for today" when skipped.
QString briefingClosedMessage(bool accepted, int carried);

// The card builds a section's rows this many at a time, as they come near what its scroller shows.
inline constexpr int briefingRowsPerBlock = 20;
// What decides a row's height on the card, as bits: a subtitle (1), a colour (2), actions (4) and a
// warning (8).
int briefingRowKind(const BriefingRow& row);

class MorningBriefingCardModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString dayTitle READ dayTitle NOTIFY changed)
    Q_PROPERTY(QString acceptLabel READ acceptLabel CONSTANT)
    Q_PROPERTY(QString skipLabel READ skipLabel CONSTANT)
    // Each a map with key, title, its index and its rows in blocks: each block the first row's index,
    // the count and each row's kind (briefingRowKind). The rows themselves come from rows().
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
public:
    using SnackBarViewModel::SnackBarViewModel;

    bool shown() const { return shown_; }
    QString title() const { return QStringLiteral("Morning briefing"); }
    QString dayTitle() const;
    QString acceptLabel() const { return QStringLiteral("Accept plan"); }
    QString skipLabel() const { return QStringLiteral("Skip for today"); }
    QVariantList sections() const { return sectionsValue_; }
    const std::vector<BriefingSection>& sectionList() const { return sections_; }
    // Rows `first` to `first + count` of a section, each a map with id, title, subtitle, warning,
    // hasColor, color and actions; an action has key, kind (the key's action word) and label, and the
    // push of a follow-up a menu of label and key. Built as the card shows them, never kept.
    Q_INVOKABLE QVariantList rows(int section, int first, int count) const;

    // Runs the row action of the key; the push of a follow-up takes "briefing-push-follow-up-tomorrow-"
    // or "briefing-push-follow-up-next-week-" and the id, its menu's keys. Unknown keys do nothing.
    Q_INVOKABLE void act(const QString& key);
    Q_INVOKABLE void accept();
    Q_INVOKABLE void skip();

signals:
    void shownChanged();
    void changed();
    // A gesture's writes (and their message) are done.
    void settled();

protected:
    void bind(ProviderContainer& container) override;

private:
    QCoro::Task<void> runAction(BriefingAction action, QString taskId, int days);
    QCoro::Task<void> runClose(bool accept);

    bool shown_ = false;
    // The briefing as its provider holds it: the state shares the value rather than copying it. Only
    // ever a state with a value.
    std::optional<AsyncValue<MorningBriefing>> briefing_;
    std::vector<BriefingSection> sections_;
    // What QML reads of sections_, built once per briefing.
    QVariantList sectionsValue_;
};

} // namespace orvel
