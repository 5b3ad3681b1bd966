#include "app/core/ai_assist/ai_assist_gate.h"

#include "app/core/ai_assist/ai_assist_settings.h"
#include "app/core/database/database_provider.h"
#include "app/core/state/clock.h"

namespace orvel {

QString localityLabel(AiProvider provider) {
    switch (provider) {
    case AiProvider::onDeviceModel:
        return QStringLiteral("Runs on-device with a language model");
    case AiProvider::heuristics:
        break;
    }
    return QStringLiteral("Runs on-device");
}

const std::array<AiFeatureInfo, 6>& aiFeatures() {
    static const std::array<AiFeatureInfo, 6> features{{
        {AiFeature::projectRouting, QStringLiteral("projectRouting"), QStringLiteral("Project routing"),
         QStringLiteral("Suggest a project for unassigned tasks and notes"),
         QStringLiteral("Reads task and note titles and descriptions"), false, AiProvider::onDeviceModel},
        {AiFeature::captureModeInference, QStringLiteral("captureModeInference"),
         QStringLiteral("Quick Capture mode"), QStringLiteral("Pick note, task, or pin from what you type"),
         QStringLiteral("Reads the capture palette text as you type, and the title of whatever a pin would "
                        "attach to"),
         false, AiProvider::onDeviceModel},
        {AiFeature::meetingAttendanceReconciliation, QStringLiteral("meetingAttendanceReconciliation"),
         QStringLiteral("Meeting attendance"),
         QStringLiteral("Reconcile whether you actually attended a meeting"),
         QStringLiteral("Reads structured signals only — RSVP state, whether a recording or note exists, and "
                        "how timers and work sessions overlap the block. Never a meeting title, body, "
                        "attendee list, or transcript"),
         true, AiProvider::heuristics},
        {AiFeature::backlogDayPlanProposals, QStringLiteral("backlogDayPlanProposals"),
         QStringLiteral("Day plan proposals"),
         QStringLiteral("Propose backlog tasks to schedule for the day"),
         QStringLiteral("Reads task titles and descriptions"), false, AiProvider::onDeviceModel},
        {AiFeature::meetingActionItemFiltering, QStringLiteral("meetingActionItemFiltering"),
         QStringLiteral("Meeting action items"),
         QStringLiteral("Filter and route action items from meeting transcripts"),
         QStringLiteral("Reads the action items pulled out of a meeting transcript, plus the meeting's "
                        "project and the names of who else was in the room. Never the transcript itself, "
                        "and never an attendee's address"),
         false, AiProvider::onDeviceModel},
        {AiFeature::untrackedGapClassification, QStringLiteral("untrackedGapClassification"),
         QStringLiteral("Untracked gaps"), QStringLiteral("Classify untracked gaps in Work Day Replay"),
         QStringLiteral("Reads structured signals only — when each gap starts and ends, whether a meeting or "
                        "timer sits either side, whether you were clocked in, and whether a note was edited "
                        "during it. Never a title or note body"),
         true, AiProvider::heuristics},
    }};
    return features;
}

const AiFeatureInfo& aiFeatureInfo(AiFeature feature) {
    return aiFeatures()[std::size_t(feature)];
}

QString localityLabel(AiFeature feature) {
    return localityLabel(aiFeatureInfo(feature).provider);
}

const Provider<std::shared_ptr<AiAssistGate>> aiAssistGateProvider{
    "aiAssistGateProvider", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        // A body that outlives the container finds every feature off.
        auto alive = std::make_shared<bool>(true);
        ref.onDispose([alive] { *alive = false; });
        return std::make_shared<AiAssistGate>([container, alive](AiFeature feature) {
            return *alive && container->read(isAiFeatureEnabledProvider(feature));
        });
    }};

namespace {
QCoro::Task<ProjectRoutingTally> lastWeeksTally(std::shared_ptr<ProjectRoutingDecisionsDao> decisions) {
    const QDateTime now = clockNow();
    co_return co_await decisions->tally(now.addDays(-7), now);
}
} // namespace

const FutureProvider<ProjectRoutingTally> projectRoutingTallyProvider{
    "projectRoutingTallyProvider",
    [](Ref& ref) { return lastWeeksTally(ref.watch(projectRoutingDecisionsDaoProvider)); },
    Lifetime::autoDispose};

} // namespace orvel
