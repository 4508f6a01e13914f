/*
 * Renders a purchase cost as text and dresses a purchase button to match it. The cost's type
 * decides which of the other fields counts: the amount for the two currencies, or one of the two
 * ids. The button helper works on images first and text second, and either part can be left out.
 */
#include "core/data/PurchaseCost.h"

#include <stdexcept>

#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace VeltoEngine {

const PurchaseCost PurchaseCost::NULL_{};

std::string PurchaseCost::TypeName(EType type) {
    switch (type) {
        case EType::NULL_: return "NULL";
        case EType::SOFT_CURRENCY: return "SOFT_CURRENCY";
        case EType::HARD_CURRENCY: return "HARD_CURRENCY";
        case EType::REAL_CURRENCY: return "REAL_CURRENCY";
        case EType::REWARD_VIDEO_AD: return "REWARD_VIDEO_AD";
    }
    // Values outside the enumeration come out as their number, so a type cast from 7 gives "7" and
    // ToString then throws "Unhandled type: 7".
    return std::to_string(static_cast<std::int32_t>(type));
}

std::string PurchaseCost::ToString() const {
    switch (_type) {
        case EType::NULL_: return "NULL";
        case EType::SOFT_CURRENCY: return "SOFT:" + std::to_string(_hardSoftCurrencyAmount);
        case EType::HARD_CURRENCY: return "HARD:" + std::to_string(_hardSoftCurrencyAmount);
        case EType::REAL_CURRENCY: return "REAL:" + _realCurrencyPurchaseId;
        case EType::REWARD_VIDEO_AD: return "RVAD:" + _rewardAdPlacementId;
    }
    throw std::invalid_argument("Unhandled type: " + TypeName(_type));
}

void PurchaseCost::SetupPurchaseButtonHelper(const std::vector<Platform::Image*>& buttonImages,
                                             const SpriteMap* buttonSprites, Platform::Text* costText,
                                             const PurchaseCost& cost, const std::string& rvAdText) {
    if (!buttonImages.empty()) {
        // Starts as all null, so a missing map or a type without an entry clears and disables the
        // images instead of leaving old sprites showing.
        std::vector<Platform::Sprite*> sprites(buttonImages.size(), nullptr);
        if (buttonSprites)
            if (auto it = buttonSprites->find(cost._type); it != buttonSprites->end()) sprites = it->second;
        for (std::size_t i = 0; i < buttonImages.size(); ++i) {
            Platform::Image* image = buttonImages[i];
            if (!image) continue;
            // The listed sprites may be fewer than the images: with three images and two sprites,
            // the third image gets null and is disabled. Surplus sprites are ignored.
            Platform::Sprite* sprite = i < sprites.size() ? sprites[i] : nullptr;
            image->SetSprite(sprite);
            image->SetEnabled(sprite != nullptr);
        }
    }
    if (!costText) return;
    switch (cost._type) {
        case EType::SOFT_CURRENCY:
        case EType::HARD_CURRENCY: costText->SetText(std::to_string(cost._hardSoftCurrencyAmount)); return;
        case EType::REAL_CURRENCY: costText->SetText("$2.99"); return;
        case EType::REWARD_VIDEO_AD: costText->SetText(rvAdText); return;
        default: break;
    }
    // NULL_ and unknown types end here. TypeName is used because, unlike ToString, it does not
    // throw for an unknown type.
    Platform::Log::Error(std::string(DEBUG_LOG_PREFIX) +
                         "SetupPurchaseButtonHelper: Unexpected cost type: " + TypeName(cost._type));
    costText->SetText("");
}

}  // namespace VeltoEngine
