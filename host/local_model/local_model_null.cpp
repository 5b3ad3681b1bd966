#include "host/local_model/local_model.h"

namespace orvel::host {

namespace {

class NullSession final : public LocalModelSession {
public:
    QCoro::Task<QJsonObject> generate(QString, QByteArray, bool, GenerationOptions) override {
        // Callers ask only after availability said yes; this answers one that did not.
        throw LocalModelError(LocalModelError::Kind::assetsUnavailable,
                              QStringLiteral("No on-device language model runs on this computer"));
        co_return QJsonObject();
    }
};

class NullLocalModel final : public LocalModel {
public:
    ModelAvailability availability(ModelUseCase) const override {
        return ModelAvailability::deviceNotEligible;
    }
    std::optional<int> contextSize(ModelUseCase) const override { return std::nullopt; }
    QCoro::Task<std::optional<int>> countTokens(ModelUseCase, QString) override { co_return std::nullopt; }
    std::unique_ptr<LocalModelSession> openSession(ModelUseCase, const QString&) override {
        return std::make_unique<NullSession>();
    }
};

} // namespace

std::unique_ptr<LocalModel> nullLocalModel() {
    return std::make_unique<NullLocalModel>();
}

} // namespace orvel::host
