#include "app/shared/widgets/meetings/decline_offer.h"

namespace orvel {

namespace {

class NoDeclineOffer final : public DeclineOffer {
public:
    QCoro::Task<void> offer(DeclineOfferRequest, QPointer<SnackBarMessenger>) override { co_return; }
};

} // namespace

const Provider<std::shared_ptr<DeclineOffer>> declineOfferProvider{
    "declineOfferProvider",
    [](Ref&) -> std::shared_ptr<DeclineOffer> { return std::make_shared<NoDeclineOffer>(); }};

} // namespace orvel
