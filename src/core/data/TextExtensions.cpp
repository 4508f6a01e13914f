/*
 * Escapes angle brackets in text for display and builds form posts.
 */
#include "core/data/TextExtensions.h"

#include "platform/Runtime.h"

namespace Extensions {

std::string PrintFormatXML(std::string_view xml) {
    const Platform::Runtime* rt = Platform::Runtime::Current();
    // Without a current runtime the text is escaped as well; only a runtime that is not playing
    // returns it unchanged.
    if (rt && !rt->IsPlaying()) return std::string(xml);
    std::string out;
    out.reserve(xml.size());
    for (char c : xml) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

Platform::WebRequest HttpPost(std::string url, const std::vector<std::pair<std::string, std::string>>& post) {
    return Platform::WebRequest::PostForm(std::move(url), post);
}

}  // namespace Extensions
