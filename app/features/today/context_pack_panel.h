#pragma once

#include "app/core/context_pack/context_pack.h"
#include "app/core/state/view_model.h"
#include "app/shared/widgets/layout/snack_bar.h"
#include "app/shared/widgets/layout/snack_bar_view_model.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <vector>

// What the context-pack pill and its flyout draw: the pack of the running timer's task turned into a
// header and sections of rows, each row with what a tap on it does.

namespace orvel {

// The short "when" of the flyout: "Today 9:05 AM", "Yesterday 11:30 PM", "Fri 4:00 PM" within the
// week, "Mar 1" from seven days back, and for a time on a later day. Days are counted on the calendar,
// so a change of daylight-saving time in between changes nothing.
QString relativeMoment(const QDateTime& time, const QDateTime& now);

// Notes, the meeting, links and recent entries; the logged time is not an item.
int contextPackItemCount(const ContextPack& pack);
// "1h 05m logged · 3 sittings", "1h 05m logged" for one sitting, empty without logged time.
QString contextPackMetaText(const ContextPack& pack);

inline const QString contextPackEmptyText = QStringLiteral(
    "Nothing gathered around this one yet — notes, meetings, and links on its project will show up here.");
inline const QString transcriptOnlyText =
    QStringLiteral("Transcript recorded — open the meeting to read it.");

// One thing a row does when tapped.
struct ContextPackAction {
    enum class Kind { openNote, openMeeting, openLink };
    Kind kind{};
    QString target; // note id, meeting id or URL
    std::optional<QDateTime> occurrenceStart;
    bool operator==(const ContextPackAction&) const = default;
};

// The flyout's sections as QML reads them: [{ name, rows: [{ kind: "row" | "text", icon, title,
// subtitle, tooltip, chip, chipClosed, trailing, action, muted }] }]; `action` indexes `actions`, or is -1.
struct ContextPackSections {
    QVariantList sections;
    std::vector<ContextPackAction> actions;
};
ContextPackSections contextPackSections(const ContextPack& pack, const QDateTime& now);

class ContextPackPanelModel : public SnackBarViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Where "Couldn't open the link" is said; the flyout's own when nobody gives one.
    // A timer runs and its task's pack is there: the pill is drawn.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY openChanged)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString taskTitle READ taskTitle NOTIFY changed)
    Q_PROPERTY(QString projectName READ projectName NOTIFY changed)
    Q_PROPERTY(QColor projectColor READ projectColor NOTIFY changed)
    Q_PROPERTY(QString metaText READ metaText NOTIFY changed)
    Q_PROPERTY(bool empty READ isEmpty NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
public:
    explicit ContextPackPanelModel(QObject* parent = nullptr);

    bool shown() const { return pack_.has_value(); }
    bool isOpen() const { return open_; }
    QString tooltip() const {
        return open_ ? QStringLiteral("Hide context") : QStringLiteral("Show context");
    }
    int count() const { return pack_ ? contextPackItemCount(*pack_) : 0; }
    QString taskTitle() const { return pack_ ? pack_->taskTitle : QString(); }
    QString projectName() const { return pack_ ? pack_->projectName : QString(); }
    QColor projectColor() const;
    QString metaText() const { return pack_ ? contextPackMetaText(*pack_) : QString(); }
    bool isEmpty() const { return !pack_ || pack_->isEmpty(); }
    QString emptyText() const { return contextPackEmptyText; }
    QVariantList sections() const { return sections_.sections; }
    const std::vector<ContextPackAction>& actions() const { return sections_.actions; }

    Q_INVOKABLE void toggle() { setOpen(!open_); }
    Q_INVOKABLE void setOpen(bool open);
    Q_INVOKABLE void close() { setOpen(false); }
    // Runs the row's action: a note opens on the notes screen, the meeting in its editor, a link in the
    // browser (web addresses only).
    Q_INVOKABLE void activate(int action);

signals:
    void changed();
    void openChanged();

protected:
    void bind(ProviderContainer& container) override;

private:
    void rebuild();

    std::optional<ContextPack> pack_;
    ContextPackSections sections_;
    bool open_ = false;
};

} // namespace orvel
