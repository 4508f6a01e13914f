/*
 * Puts the UI's graphics in drawing order and turns tagged text into plain text with styled runs
 * and links. Collect notes a sort key for each drawn graphic while walking the runtime's objects,
 * then sorts by those keys. Parse scans the text once with a stack of open tags, and each piece of
 * visible text takes the style of the tags open at that point. A tag it cannot accept stays in the
 * visible text as written.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"

namespace Platform {

Canvas* Graphic::GetCanvas() const { return Canvas::NearestAbove(GetSceneObject()); }

bool Graphic::IsDrawn() const { return IsActiveAndEnabled() && GetCanvas() != nullptr; }

void Image::SetFillAmount(float amount) {
    // std::clamp returns a NaN unchanged, since both of its comparisons fail.
    if (std::isnan(amount)) return;
    fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

namespace {
// The sort key, compared in this order: the sorting canvas's order, the number of that canvas in
// order of first meeting, and the graphic's place in the walk.
struct DrawEntry {
    Graphic* graphic;
    int order;
    int batch;
    int seq;
};
struct DrawScratch {
    std::vector<DrawEntry> entries;
    std::vector<const Canvas*> batches;
    int seq = 0;
};
}  // namespace

void DrawOrder::Collect(std::vector<Graphic*>& out) {
    out.clear();
    Runtime* runtime = Runtime::Current();
    if (!runtime) return;
    // Collected on every frame with a touch: the lists keep their storage between frames.
    static thread_local DrawScratch scratch;
    // The lambda cannot capture a thread_local, and naming it inside would mean the copy of
    // whichever thread runs it; the pointer holds on to this one.
    DrawScratch* s = &scratch;
    s->entries.clear();
    s->batches.clear();
    s->seq = 0;
    runtime->ForEachObject(false, [s](SceneObject* o) {
        for (Component* c : o->Components()) {
            auto* g = dynamic_cast<Graphic*>(c);
            if (!g || !g->Enabled()) continue;
            const Canvas* canvas = g->GetCanvas();
            if (!canvas) continue;
            // A nested canvas that does not override sorting shares its parent's batch, so its
            // graphics stay in hierarchy order among the parent's.
            const Canvas* sorting = canvas->SortingCanvas();
            auto it = std::find(s->batches.begin(), s->batches.end(), sorting);
            // Graphics met under canvases A, B, A get batches 0, 1, 0, so with equal orders both
            // of A's are drawn before B's.
            const int batch = static_cast<int>(it - s->batches.begin());
            if (it == s->batches.end()) s->batches.push_back(sorting);
            s->entries.push_back({g, sorting->SortingOrder(), batch, s->seq++});
        }
        return true;
    });
    // std::sort does not keep equal elements in place; the unique seq leaves no ties, so the order
    // is the same on every frame.
    std::sort(s->entries.begin(), s->entries.end(), [](const DrawEntry& a, const DrawEntry& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.batch != b.batch) return a.batch < b.batch;
        return a.seq < b.seq;
    });
    out.reserve(s->entries.size());
    for (const DrawEntry& e : s->entries) out.push_back(e.graphic);
}

// Rich text.

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes a hash with six or eight hex digits, or one of the names below in lower case, with or
// without double quotes. `out` is written only on success.
bool ParseColour(std::string value, Color& out) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        const std::string hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Alpha stays 1 when only six digits are given.
        float channels[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            // The digits 80 make 8 * 16 + 0 = 128, a channel of about 0.502.
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = Color(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    static const std::pair<const char*, Color> names[] = {
        {"white", Color::White()}, {"black", Color::Black()},   {"red", Color::Red()},
        {"green", Color::Green()}, {"blue", Color::Blue()},     {"yellow", Color::Yellow()},
        {"cyan", Color::Cyan()},   {"magenta", Color::Magenta()}, {"grey", Color::Gray()},
        {"gray", Color::Gray()},   {"clear", Color::Clear()},
    };
    for (const auto& [name, colour] : names)
        if (value == name) {
            out = colour;
            return true;
        }
    return false;
}

enum class TagKind { Bold, Italic, Colour, Size, Link };

struct OpenTag {
    TagKind kind;
    Color colour;
    int size = 0;
    int link = -1;
};

bool TagKindOf(const std::string& name, TagKind& kind) {
    if (name == "b") kind = TagKind::Bold;
    else if (name == "i") kind = TagKind::Italic;
    else if (name == "color") kind = TagKind::Colour;
    else if (name == "size") kind = TagKind::Size;
    else if (name == "link") kind = TagKind::Link;
    else return false;
    return true;
}

}  // namespace

void RichText::SetText(const std::string& text) {
    // Comes first because Parse reads the stored text_, not the argument.
    Text::SetText(text);
    Parse(text_, visible_, runs_, links_);
}

// Starts and lengths count bytes of `visible`, not characters. The outputs are cleared first, so
// `tagged` must not be the same string as `visible`. A tag left open styles the text to its end.
void RichText::Parse(const std::string& tagged, std::string& visible, std::vector<Run>& runs,
                     std::vector<Link>& links) {
    visible.clear();
    runs.clear();
    links.clear();
    std::vector<OpenTag> open;

    auto currentStyle = [&] {
        Run r;
        // Runs from the outermost tag inward, so the innermost value wins: size 30 inside size 20
        // gives 30, and 20 again once the inner tag is popped.
        for (const OpenTag& t : open) {
            switch (t.kind) {
                case TagKind::Bold: r.bold = true; break;
                case TagKind::Italic: r.italic = true; break;
                case TagKind::Colour:
                    r.hasColor = true;
                    r.color = t.colour;
                    break;
                case TagKind::Size: r.size = t.size; break;
                case TagKind::Link: r.link = t.link; break;
            }
        }
        return r;
    };
    auto sameStyle = [](const Run& a, const Run& b) {
        return a.bold == b.bold && a.italic == b.italic && a.hasColor == b.hasColor &&
               (!a.hasColor || a.color == b.color) && a.size == b.size && a.link == b.link;
    };
    auto append = [&](const std::string& piece) {
        if (piece.empty()) return;
        Run style = currentStyle();
        style.start = static_cast<int>(visible.size());
        style.length = static_cast<int>(piece.size());
        visible += piece;
        if (style.link >= 0) {
            Link& l = links[static_cast<std::size_t>(style.link)];
            // Other tags can split a link's text into several pieces: the first fixes the start,
            // later ones stretch the length to their own end.
            if (l.length == 0) l.start = style.start;
            l.length = style.start + style.length - l.start;
            l.text += piece;
        }
        // Joins pieces that differ in nothing, such as plain text and a rejected tag beside it,
        // into one run.
        if (!runs.empty() && sameStyle(runs.back(), style) && runs.back().start + runs.back().length == style.start) {
            runs.back().length += style.length;
        } else {
            runs.push_back(style);
        }
    };

    std::size_t i = 0;
    while (i < tagged.size()) {
        const std::size_t lt = tagged.find('<', i);
        if (lt == std::string::npos) {
            append(tagged.substr(i));
            break;
        }
        append(tagged.substr(i, lt - i));
        const std::size_t gt = tagged.find('>', lt + 1);
        // Without a closing bracket the rest is plain text, the opening bracket included.
        if (gt == std::string::npos) {
            append(tagged.substr(lt));
            break;
        }
        const std::string body = tagged.substr(lt + 1, gt - lt - 1);
        const std::string whole = tagged.substr(lt, gt - lt + 1);
        // Moved past the tag before any `continue`, so each pass makes progress.
        i = gt + 1;
        TagKind kind;
        if (!body.empty() && body[0] == '/') {
            // A closer ends the innermost open tag of its kind, if it is the innermost at all.
            if (TagKindOf(body.substr(1), kind) && !open.empty() && open.back().kind == kind) {
                open.pop_back();
            } else {
                append(whole);
            }
            continue;
        }
        // Splits at the first equals sign; later ones stay in the value. Without one, substr up to
        // npos makes the whole body the name.
        const std::size_t eq = body.find('=');
        const std::string name = body.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : body.substr(eq + 1);
        if (!TagKindOf(name, kind)) {
            append(whole);
            continue;
        }
        OpenTag tag{kind, Color(), 0, -1};
        bool ok = true;
        switch (kind) {
            case TagKind::Bold:
            case TagKind::Italic: ok = eq == std::string::npos; break;
            case TagKind::Colour: ok = ParseColour(value, tag.colour); break;
            case TagKind::Size: {
                char* end = nullptr;
                const long size = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
                // The number must fill the whole value and lie in 1 to 9999: "12px" fails because
                // `end` stops at the p. strtol caps an overflowing number at the limits of long,
                // which the range check turns down.
                ok = !value.empty() && end && *end == '\0' && size > 0 && size < 10000;
                tag.size = static_cast<int>(size);
                break;
            }
            case TagKind::Link: {
                std::string id = value;
                if (id.size() >= 2 && id.front() == '"' && id.back() == '"') id = id.substr(1, id.size() - 2);
                // An empty id is accepted as long as the equals sign is there.
                ok = eq != std::string::npos;
                if (ok) {
                    // An index, not a pointer, since later links may make the vector move its
                    // storage.
                    tag.link = static_cast<int>(links.size());
                    // Length 0 tells `append` that no text has arrived yet; a link that stays
                    // empty keeps this start.
                    links.push_back({id, static_cast<int>(visible.size()), 0, {}});
                }
                break;
            }
        }
        if (ok) {
            open.push_back(tag);
        } else {
            append(whole);
        }
    }
}

}  // namespace Platform
