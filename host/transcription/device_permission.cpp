#include "host/transcription/device_permission.h"

namespace orvel::host {

namespace {

class SessionPermission final : public DevicePermission {
public:
    Status status() const override { return Status::authorized; }
    QCoro::Task<Status> ensureAuthorized() override { co_return Status::authorized; }
};

} // namespace

std::shared_ptr<DevicePermission> desktopDevicePermission() {
    return std::make_shared<SessionPermission>();
}

} // namespace orvel::host
