#include "host/decisions/on_device_decisions_service.h"

#include "host/decisions/decisions_log.h"

namespace orvel::host {

namespace on_device_decisions_contract = protocol::on_device_decisions;
using engine::ChannelValue;

namespace {

QCoro::Task<ChannelValue> runRequest(std::shared_ptr<const DecisionEngine> engine, DecisionRequest request) {
    try {
        co_return co_await engine->evaluate(std::move(request));
    } catch (const DecisionError& error) {
        throw engine::PlatformError(error.code, error.message);
    } catch (const std::exception& error) {
        throw engine::PlatformError(on_device_decisions_contract::failedError.toString(),
                                    QString::fromUtf8(error.what()));
    }
}

} // namespace

OnDeviceDecisionsService::OnDeviceDecisionsService(const ServiceContext& context,
                                                   std::shared_ptr<LocalModel> model, QDBusConnection bus)
    : ChannelService(context.messenger, on_device_decisions_contract::channelName(), lcDecisions()) {
    // The answers hold the engine, not the service: a request may end after the service.
    const auto engine = std::make_shared<const DecisionEngine>(std::move(model), std::move(bus));
    answer(on_device_decisions_contract::availability,
           [engine](const ChannelValue&) { return ChannelValue(engine->overallAvailability()); });
    answerAsync(on_device_decisions_contract::evaluate, [engine](ChannelValue arguments) {
        auto request = on_device_decisions_contract::decodeEvaluateRequest(arguments);
        if (!request)
            throw engine::PlatformError(on_device_decisions_contract::invalidArgsError.toString(),
                                        QStringLiteral("Malformed decision request"));
        return runRequest(engine, std::move(*request));
    });
}

} // namespace orvel::host
