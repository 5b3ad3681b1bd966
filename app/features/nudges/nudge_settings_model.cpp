#include "app/features/nudges/nudge_settings_model.h"

#include "app/core/async/detached.h"
#include "app/core/database/database_provider.h"
#include "app/core/platform/platform_providers.h"
#include "app/features/nudges/nudge_providers.h"
#include "app/features/nudges/nudges_settings.h"

#include <QPointer>
#include <algorithm>

namespace orvel {

namespace {
constexpr NudgeKind kinds[] = {NudgeKind::overEstimate, NudgeKind::preStandup, NudgeKind::endOfDay,
                               NudgeKind::clockIn};

std::optional<NudgeKind> kindNamed(const QString& name) {
    for (const NudgeKind kind : kinds)
        if (nudgeKindName(kind) == name) return kind;
    return std::nullopt;
}
} // namespace

const QString NudgeSettingsModel::notificationsOffFootnote =
    QStringLiteral("Notifications for Orvel are off, so no nudge can arrive. Turn them on in your desktop's "
                   "notification settings.");
const QString NudgeSettingsModel::generalFootnote =
    QStringLiteral("Each nudge arrives at most once a day (once per task for estimates), as a desktop "
                   "notification — so Do Not Disturb and your notification settings decide whether it "
                   "interrupts.");

QList<int> nudgeDelayChoices(int storedMinutes) {
    QList<int> minutes{15, 30, 45, 60, 90};
    if (!minutes.contains(storedMinutes)) minutes << storedMinutes;
    std::sort(minutes.begin(), minutes.end());
    return minutes;
}

NudgeSettingsModel::NudgeSettingsModel(QObject* parent)
    : ViewModel(parent), footnote_(generalFootnote), delayOptions_(new OptionListModel(this)) {}

void NudgeSettingsModel::bind(ProviderContainer&) {
    watch(settingsProvider, [this](const AsyncValue<Setting>& settings) {
        const Setting* row = settings.valueOrNull();
        if (!row) return;
        const bool stored[4] = {row->nudgeOverEstimateEnabled, row->nudgePreStandupEnabled,
                                row->nudgeEndOfDayEnabled, row->nudgeClockInEnabled};
        const int delay = int(row->nudgeClockInDelayMinutes);
        if (ready_ && quiet_ == row->nudgesQuiet && std::equal(stored, stored + 4, kinds_) && delay_ == delay)
            return;
        ready_ = true;
        quiet_ = row->nudgesQuiet;
        std::copy(stored, stored + 4, kinds_);
        delay_ = delay;
        QList<OptionListModel::Option> options;
        for (const int minutes : nudgeDelayChoices(delay_))
            options.push_back({minutes, QStringLiteral("%1 min").arg(minutes)});
        delayOptions_->setOptions(options);
        emit changed();
        updateFootnote();
    });
    watch(nudgesPermittedProvider, [this](const AsyncValue<bool>& answer) {
        permitted_ =
            answer.isSettled() && answer.hasValue() ? std::optional<bool>(answer.value()) : std::nullopt;
        updateFootnote();
    });
}

void NudgeSettingsModel::updateFootnote() {
    const bool anyOn = std::any_of(std::begin(kinds_), std::end(kinds_), [](bool on) { return on; });
    const QString text =
        ready_ && !quiet_ && anyOn && permitted_ == false ? notificationsOffFootnote : generalFootnote;
    if (text == footnote_) return;
    footnote_ = text;
    emit footnoteChanged();
}

void NudgeSettingsModel::setQuiet(bool quiet) {
    runDetached(setNudgesQuiet(*container().read(settingsDaoProvider), quiet),
                QStringLiteral("Saving quiet mode"));
}

void NudgeSettingsModel::setKindEnabled(const QString& name, bool enabled) {
    const std::optional<NudgeKind> kind = kindNamed(name);
    if (!kind || !kindsEnabled()) return;
    runDetached(setNudgeEnabled(*container().read(settingsDaoProvider), *kind, enabled),
                QStringLiteral("Saving a nudge switch"));
    if (enabled) runDetached(askPermission(), QStringLiteral("Asking to show nudges"));
}

void NudgeSettingsModel::chooseDelay(int minutes) {
    runDetached(setNudgeClockInDelayMinutes(*container().read(settingsDaoProvider), minutes),
                QStringLiteral("Saving the clock-in delay"));
}

QCoro::Task<void> NudgeSettingsModel::askPermission() {
    const QPointer<NudgeSettingsModel> self(this);
    const auto channel = container().read(nudgeNotificationsChannelProvider);
    co_await channel->requestPermission();
    if (!self) co_return;
    container().invalidate(nudgesPermittedProvider);
}

} // namespace orvel
