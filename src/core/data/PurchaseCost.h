#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace Platform {
class Image;
class Sprite;
class Text;
}  // namespace Platform

namespace VeltoEngine {

// What a purchase button costs: currency, a store product or a rewarded advert.
class PurchaseCost {
public:
    static constexpr const char* DEBUG_LOG_PREFIX = "[PurchaseCost] ";

    enum class EType : std::int32_t { NULL_ = 0, SOFT_CURRENCY = 1, HARD_CURRENCY = 2, REAL_CURRENCY = 3, REWARD_VIDEO_AD = 4 };

    static const PurchaseCost NULL_;

    EType _pType() const { return _type; }
    void _pType(EType value) { _type = value; }
    std::int32_t _pHardSoftCurrencyAmount() const { return _hardSoftCurrencyAmount; }
    void _pHardSoftCurrencyAmount(std::int32_t value) { _hardSoftCurrencyAmount = value; }
    const std::string& _pRealCurrencyPurchaseId() const { return _realCurrencyPurchaseId; }
    void _pRealCurrencyPurchaseId(const std::string& value) { _realCurrencyPurchaseId = value; }
    const std::string& _pRewardAdPlacementId() const { return _rewardAdPlacementId; }
    void _pRewardAdPlacementId(const std::string& value) { _rewardAdPlacementId = value; }

    // "NULL", "SOFT:<n>", "HARD:<n>", "REAL:<id>", "RVAD:<id>"; any other type throws
    // std::invalid_argument "Unhandled type: <name>".
    std::string ToString() const;
    // The enumeration's name ("NULL" for NULL_), else its number.
    static std::string TypeName(EType type);

    using SpriteMap = std::map<EType, std::vector<Platform::Sprite*>>;
    // Button images take the sprites listed for the cost's type; the text the amount, the
    // price or the advert text.
    static void SetupPurchaseButtonHelper(const std::vector<Platform::Image*>& buttonImages,
                                          const SpriteMap* buttonSprites, Platform::Text* costText,
                                          const PurchaseCost& cost, const std::string& rvAdText);

    EType _type = EType::NULL_;
    std::int32_t _hardSoftCurrencyAmount = 0;
    std::string _realCurrencyPurchaseId;
    std::string _rewardAdPlacementId;
};

}  // namespace VeltoEngine
