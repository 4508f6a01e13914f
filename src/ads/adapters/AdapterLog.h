#pragma once
#include <string>

#include "platform/Log.h"

namespace VeltoEngine::Ads {

// What the adapters whose network reports no revenue answer to a subscription.
inline void WarnRevenueNotImplemented(const std::string& tag, const Platform::Object* context) {
    Platform::Log::Warning(tag + "_pOnAdImpression not implemented", context);
}

}  // namespace VeltoEngine::Ads
