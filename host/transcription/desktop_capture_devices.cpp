#include "host/transcription/live_transcription_session.h"
#include "host/transcription/microphone_source.h"
#include "host/transcription/system_audio_tap.h"

namespace orvel::host {

CaptureDevices desktopCaptureDevices() {
    return CaptureDevices{
        .microphone = &defaultMicrophone,
        .systemAudio = &defaultOutputMonitor,
        .systemAudioPermission = desktopDevicePermission(),
        .microphonePermission = desktopDevicePermission(),
    };
}

} // namespace orvel::host
