/*
 * Converts colours between RGB and HSV and formats them as text. RGBToHSV picks the dominant
 * channel and leaves the arithmetic to HsvFrom; HSVToRGB goes back by splitting the hue circle
 * into six sectors.
 */
#include "platform/math/Color.h"

#include <cmath>
#include <ostream>

namespace Platform {
namespace {
// Hue sector `offset` (0 red, 2 green, 4 blue) with the dominant channel and the two others
// in hue order.
void HsvFrom(float offset, float dominant, float c1, float c2, float& h, float& s, float& v) {
    v = dominant;
    // Black leaves early because the saturation below divides by v.
    if (v == 0.0f) {
        h = s = 0.0f;
        return;
    }
    float smallest = c1 > c2 ? c2 : c1;
    float diff = v - smallest;
    if (diff != 0.0f) {
        s = diff / v;
        h = offset + (c1 - c2) / diff;
    } else {
        s = 0.0f;
        h = offset + (c1 - c2);
    }
    h /= 6.0f;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, which wraps to about
    // 0.917.
    if (h < 0.0f) h += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1, which must become 0.
    if (h >= 1.0f) h -= 1.0f;
}
}  // namespace

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    if (c.b > c.g && c.b > c.r) {
        HsvFrom(4.0f, c.b, c.r, c.g, h, s, v);
    } else if (c.g > c.r) {
        HsvFrom(2.0f, c.g, c.b, c.r, h, s, v);
    } else {
        // Ties fail the strict comparisons above, so greys land here and get hue 0.
        HsvFrom(0.0f, c.r, c.g, c.b, h, s, v);
    }
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
    Color out(v, v, v, 1.0f);
    if (s != 0.0f) {
        float h6 = (h - std::floor(h)) * 6.0f;
        int sector = static_cast<int>(std::floor(h6));
        float f = h6 - static_cast<float>(sector);
        // A tiny negative hue can round up to sector 6, which is red again.
        sector %= 6;
        float p = v * (1.0f - s);
        float q = v * (1.0f - s * f);
        float t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0: out = {v, t, p}; break;
            case 1: out = {q, v, p}; break;
            case 2: out = {p, v, t}; break;
            case 3: out = {p, q, v}; break;
            case 4: out = {t, p, v}; break;
            default: out = {v, p, q}; break;
        }
    }
    if (!hdr) {
        out.r = Clamp01(out.r);
        out.g = Clamp01(out.g);
        out.b = Clamp01(out.b);
    }
    return out;
}

float Color::MaxColorComponent() const { return std::fmax(std::fmax(r, g), b); }

std::string Color::ToString() const {
    return "RGBA(" + MathText::Fixed(r, 3) + ", " + MathText::Fixed(g, 3) + ", " + MathText::Fixed(b, 3) + ", " +
           MathText::Fixed(a, 3) + ")";
}

std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.ToString(); }

}  // namespace Platform
