#include "host/transcription/live_transcription_session.h"
#include "host/transcription/microphone_source.h"

namespace orvel::host {

CaptureDevices desktopCaptureDevices() {
    return CaptureDevices{
        .microphone = &defaultMicrophone,
        .systemAudio = nullptr,
        .systemAudioPermission = desktopDevicePermission(),
    };
}

} // namespace orvel::host
