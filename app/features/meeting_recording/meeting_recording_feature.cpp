#include "app/features/meeting_recording/meeting_recording_feature.h"

namespace orvel {

FeatureDescriptor meetingRecordingFeature() {
    FeatureDescriptor descriptor;
    descriptor.name = QStringLiteral("meeting_recording");
    return descriptor;
}

} // namespace orvel
