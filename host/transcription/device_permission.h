#pragma once

#include <memory>
#include <qcoro/qcorotask.h>

namespace orvel::host {

// Whether this app may record from a device: the microphone, or the system audio the speakers play.
class DevicePermission {
public:
    // Restricted: a policy the user cannot change forbids it.
    enum class Status { authorized, denied, restricted, undetermined };

    virtual ~DevicePermission() = default;
    // The answer as it stands, asking nobody.
    virtual Status status() const = 0;
    // Asks the user where the desktop would; never fails. Undetermined means nobody could be asked.
    virtual QCoro::Task<Status> ensureAuthorized() = 0;
};

// The desktop session's programs use the microphone and the output's monitor without a prompt.
std::shared_ptr<DevicePermission> desktopDevicePermission();

} // namespace orvel::host
