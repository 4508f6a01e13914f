#pragma once
// Display and web helpers of the library's extension family.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/web/WebRequest.h"

namespace Extensions {

// Angle brackets escaped for display while playing; unchanged in the editor.
std::string PrintFormatXML(std::string_view xml);

// An unsent request that posts one form field per entry, in order; names and values are
// percent-encoded in the body.
Platform::WebRequest HttpPost(std::string url, const std::vector<std::pair<std::string, std::string>>& post);

}  // namespace Extensions
