#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/math/Rect.h"
#include "platform/reflection/Registry.h"

// Texture-streaming figures over the screen, with advice on the memory budget.
class TextureStreamingDebug : public Platform::Component {
    PLATFORM_REFLECT(TextureStreamingDebug, Platform::Component,
                     f.Field("X", &Self::X);
                     f.Field("Y", &Self::Y);
                     f.Field("MemoryBudgetPercentThreshold", &Self::MemoryBudgetPercentThreshold);
                     f.Field("TextureStreamingPercentThreshold", &Self::TextureStreamingPercentThreshold));

public:
    // Top left of the text, in pixels.
    float X = 10.0f;
    float Y = 20.0f;
    int MemoryBudgetPercentThreshold = 80;
    int TextureStreamingPercentThreshold = 50;
    // The highest desired texture memory seen, in bytes.
    std::uint64_t HighestDesiredTextureMemory = 0;
    // Where the next line goes.
    Platform::Rect TextRect;

    // Bytes as megabytes with one decimal, e.g. "12.5M".
    static std::string HumanReadableSize(std::uint64_t size);
    // A label at TextRect, which then moves down a line.
    void ShowText(const std::string& text);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnGui() override;
};
