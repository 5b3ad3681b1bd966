#include "app/features/today/context_pack_panel.h"

#include "app/core/async/detached.h"
#include "app/core/context_pack/context_pack_providers.h"
#include "app/core/database/database_provider.h"
#include "app/core/meetings/meeting_editor.h"
#include "app/core/router/router.h"
#include "app/core/state/clock.h"
#include "app/core/theme/icons.h"
#include "app/core/theme/orvel_colors.h"
#include "app/core/time/current_time.h"
#include "app/core/time/local_day.h"
#include "app/core/time/work_duration.h"
#include "app/features/today/today_icons.h"
#include "app/shared/widgets/layout/external_link.h"
#include "app/shared/widgets/layout/snack_bar.h"

#include <QLocale>
#include <QVariantMap>
#include <chrono>

namespace orvel {

namespace {

const QLocale& usEnglish() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString noteKindText(ContextNoteKind kind) {
    switch (kind) {
    case ContextNoteKind::working:
        return QStringLiteral("Working note");
    case ContextNoteKind::linked:
        return QStringLiteral("Linked note");
    case ContextNoteKind::project:
        return QStringLiteral("Project note");
    }
    return {};
}

QString linkIcon(ExternalLinkType type) {
    switch (type) {
    case ExternalLinkType::jira:
    case ExternalLinkType::linear:
        return Icons::ticket();
    case ExternalLinkType::github:
        return TodayIcons::pullRequest();
    case ExternalLinkType::confluence:
        return Icons::note();
    case ExternalLinkType::url:
        return Icons::link();
    }
    return Icons::link();
}

QString duration(qint64 seconds) {
    return formatWorkDuration(std::chrono::seconds(seconds));
}

struct Row {
    QString icon;
    QString title;
    QString subtitle;
    QString tooltip;
    std::optional<ContextPackAction> action;
    QString chip;
    bool chipClosed = false;
    QString trailing;
};

class SectionsBuilder {
public:
    void begin(const QString& name) {
        if (!rows_.isEmpty()) end();
        name_ = name;
    }
    void row(Row row) {
        int action = -1;
        if (row.action) {
            action = int(out_.actions.size());
            out_.actions.push_back(std::move(*row.action));
        }
        rows_.append(QVariantMap{{"kind", "row"},
                                 {"icon", row.icon},
                                 {"title", row.title},
                                 {"subtitle", row.subtitle},
                                 {"tooltip", row.tooltip},
                                 {"chip", row.chip},
                                 {"chipClosed", row.chipClosed},
                                 {"trailing", row.trailing},
                                 {"action", action}});
    }
    void text(const QString& text, bool muted) {
        rows_.append(QVariantMap{{"kind", "text"}, {"title", text}, {"muted", muted}, {"action", -1}});
    }
    ContextPackSections finish() {
        if (!rows_.isEmpty()) end();
        return std::move(out_);
    }

private:
    void end() {
        out_.sections.append(QVariantMap{{"name", name_}, {"rows", rows_}});
        rows_.clear();
    }

    QString name_;
    QVariantList rows_;
    ContextPackSections out_;
};

} // namespace

QString relativeMoment(const QDateTime& time, const QDateTime& now) {
    const QDate day = localDate(time);
    const qint64 days = day.daysTo(localDate(now));
    const QString at = usEnglish().toString(localTimeOfDay(time), QStringLiteral("h:mm AP"));
    if (days == 0) return QStringLiteral("Today ") + at;
    if (days == 1) return QStringLiteral("Yesterday ") + at;
    if (days >= 2 && days <= 6) return usEnglish().toString(day, QStringLiteral("ddd")) + u' ' + at;
    return usEnglish().toString(day, QStringLiteral("MMM d"));
}

int contextPackItemCount(const ContextPack& pack) {
    return int(pack.notes.size()) + (pack.lastMeeting ? 1 : 0) + int(pack.links.size()) +
           int(pack.recentEntries.size());
}

QString contextPackMetaText(const ContextPack& pack) {
    if (pack.loggedSeconds <= 0) return {};
    QString text = duration(pack.loggedSeconds) + QStringLiteral(" logged");
    if (pack.sittings > 1) text += QStringLiteral(" · %1 sittings").arg(pack.sittings);
    return text;
}

ContextPackSections contextPackSections(const ContextPack& pack, const QDateTime& now) {
    using Kind = ContextPackAction::Kind;
    SectionsBuilder out;
    if (pack.isEmpty()) return out.finish();

    out.begin(QStringLiteral("Notes"));
    for (const ContextNote& note : pack.notes) {
        const bool working = note.kind == ContextNoteKind::working;
        out.row({working ? Icons::edit() : Icons::note(), note.title,
                 noteKindText(note.kind) + QStringLiteral(" · ") + relativeMoment(note.updatedAt, now),
                 working ? QStringLiteral("Open working note") : QStringLiteral("Open note"),
                 ContextPackAction{Kind::openNote, note.id, std::nullopt}});
    }

    out.begin(QStringLiteral("Last meeting"));
    if (const auto& meeting = pack.lastMeeting) {
        out.row({Icons::calendar(), meeting->title, relativeMoment(meeting->start, now),
                 QStringLiteral("Open meeting"),
                 ContextPackAction{Kind::openMeeting, meeting->id, meeting->occurrenceStart}});
        if (meeting->summary)
            out.text(*meeting->summary, false);
        else if (meeting->hasTranscript)
            out.text(transcriptOnlyText, true);
        if (meeting->noteId)
            out.row({Icons::notes(),
                     QStringLiteral("Meeting note"),
                     {},
                     QStringLiteral("Open note"),
                     ContextPackAction{Kind::openNote, *meeting->noteId, std::nullopt}});
    }

    out.begin(QStringLiteral("Links"));
    for (const ContextLink& link : pack.links) {
        QString tooltip = link.url;
        if (link.status && !link.isLive)
            tooltip += u'\n' + *link.status + QStringLiteral(" when it was linked");
        out.row({linkIcon(link.type),
                 link.title,
                 {},
                 tooltip,
                 ContextPackAction{Kind::openLink, link.url, std::nullopt},
                 link.status.value_or(QString()),
                 link.isClosed});
    }

    out.begin(QStringLiteral("Recent work"));
    for (const ContextEntry& entry : pack.recentEntries) {
        Row row{entry.sameTask ? Icons::timer() : Icons::schedule(),
                entry.sameTask ? relativeMoment(entry.startedAt, now) : entry.taskTitle,
                entry.sameTask ? QString() : relativeMoment(entry.startedAt, now)};
        row.trailing = duration(entry.durationSeconds);
        out.row(std::move(row));
    }
    return out.finish();
}

ContextPackPanelModel::ContextPackPanelModel(QObject* parent) : SnackBarViewModel(parent) {}

QColor ContextPackPanelModel::projectColor() const {
    static const QColor fallback(QStringLiteral("#2D7DA0"));
    return pack_ && pack_->projectColor ? hexColor(*pack_->projectColor, fallback) : fallback;
}

void ContextPackPanelModel::setOpen(bool open) {
    if (open_ == open || (open && !pack_)) return;
    open_ = open;
    emit openChanged();
}

void ContextPackPanelModel::bind(ProviderContainer&) {
    watch(activeContextPackProvider, [this](const std::optional<ContextPack>& pack) {
        if (pack_ == pack) return;
        pack_ = pack;
        // The timer stopped: the flyout goes with the pill, and the next pack starts closed.
        if (!pack_) setOpen(false);
        rebuild();
    });
    // The "when" labels move on at midnight.
    watch(currentDayProvider, [this](const QDateTime&) { rebuild(); });
}

void ContextPackPanelModel::rebuild() {
    sections_ = pack_ ? contextPackSections(*pack_, clockNow()) : ContextPackSections{};
    emit changed();
}

void ContextPackPanelModel::activate(int action) {
    if (action < 0 || action >= int(sections_.actions.size())) return;
    const ContextPackAction target = sections_.actions[std::size_t(action)];
    switch (target.kind) {
    case ContextPackAction::Kind::openNote:
        container().read(routerProvider)->open(intents::noteOpen, {{QStringLiteral("id"), target.target}});
        break;
    case ContextPackAction::Kind::openMeeting:
        runDetached(showMeetingEditorById(container().read(rootNavigatorKey),
                                          container().read(meetingsDaoProvider), target.target,
                                          target.occurrenceStart),
                    QStringLiteral("Opening a meeting"));
        break;
    case ContextPackAction::Kind::openLink:
        openExternalLink(*container().read(urlOpenerProvider), messenger(), target.target);
        break;
    }
}

} // namespace orvel
