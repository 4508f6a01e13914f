/*
 * Draws a column of texture-memory figures and tuning hints each time the GUI is drawn. OnGui
 * resets the text rectangle, and every ShowText call prints there and moves it down, so the order
 * of calls is the order on screen. The highest desired memory is kept between draws and feeds the
 * excess and saving lines, while utilisation and the budget advice use the present value.
 */
#include "diagnostics/TextureStreamingDebug.h"

#include <fmt/format.h>

#include "platform/device/Device.h"
#include "platform/graphics/TextureStreaming.h"
#include "platform/gui/Gui.h"

namespace {
constexpr double kBytesPerMB = 1048576.0;
}

// Divides by 1048576, so 13107200 bytes read "12.5M" and anything below about 52,000 bytes reads
// "0.0M".
std::string TextureStreamingDebug::HumanReadableSize(std::uint64_t size) {
    return fmt::format("{:.1f}M", static_cast<double>(size) / kBytesPerMB);
}

void TextureStreamingDebug::ShowText(const std::string& text) {
    Platform::Gui::Label(TextRect, text);
    TextRect.y += Platform::Gui::Skin()->label().LineHeight();
}

void TextureStreamingDebug::OnCreate() {
    Component::OnCreate();
    Platform::Gui::Attach();
}

void TextureStreamingDebug::OnFirstFrame() {
    Component::OnFirstFrame();
    HighestDesiredTextureMemory = 0;
}

void TextureStreamingDebug::OnGui() {
    Component::OnGui();
    const Platform::TextureStreamingValues& ts = Platform::TextureStreaming::Values();
    // Restarted on every call; otherwise the text would creep further down the screen with each
    // draw.
    TextRect = Platform::Rect(X, Y, static_cast<float>(Platform::Screen::Width()) - X,
                              static_cast<float>(Platform::Screen::Height()) - Y);

    if (!ts.supported) ShowText("Texture streaming unsupported");
    if (!ts.active) {
        ShowText("Texture streaming disabled");
        return;
    }
    // This return and the next keep zero out of the divisors used below, the budget and the total.
    if (ts.memoryBudgetMB == 0.0f) {
        ShowText("No texture streaming budget");
        return;
    }
    if (ts.totalTextureMemory == 0) {
        ShowText("No texture memory needed");
        return;
    }

    if (ts.desiredTextureMemory > HighestDesiredTextureMemory) HighestDesiredTextureMemory = ts.desiredTextureMemory;

    const auto budget = static_cast<std::uint64_t>(static_cast<double>(ts.memoryBudgetMB) * kBytesPerMB);
    const double utilisation = static_cast<double>(ts.desiredTextureMemory) * 100.0 / static_cast<double>(budget);
    ShowText(fmt::format("Memory budget utilisation {:.1f}% of {} texture budget\n\n", utilisation,
                         HumanReadableSize(budget)));

    const double total = static_cast<double>(ts.totalTextureMemory);
    // Compares the peak, not the present need, so a past spike keeps this line showing. With a
    // budget of 512 MB, a peak of 600 MB and 300 MB wanted now, it reports 88.0M over while
    // utilisation reads 58.6%.
    if (budget < HighestDesiredTextureMemory) {
        ShowText(fmt::format("Memory exceeds budget by {}\n\n", HumanReadableSize(HighestDesiredTextureMemory - budget)));
    } else {
        // Once textures unload the highest desired seen can pass the present total; unsigned,
        // the difference would wrap to an enormous "saving".
        const std::uint64_t saving = ts.totalTextureMemory > HighestDesiredTextureMemory
                                         ? ts.totalTextureMemory - HighestDesiredTextureMemory
                                         : 0;
        ShowText(fmt::format("Memory saving at least {} with streaming enabled ( at {:.1f}% of original {}) - "
                             "ignoring caching\n\n",
                             HumanReadableSize(saving), static_cast<double>(HighestDesiredTextureMemory) * 100.0 / total,
                             HumanReadableSize(ts.totalTextureMemory)));
    }

    // At the default threshold of 80, advice to reduce appears below 80% and advice to raise above
    // 100%; between them neither is shown. For example, 384 MB wanted of 512 MB is 75% and
    // suggests reducing.
    if (utilisation < static_cast<double>(MemoryBudgetPercentThreshold)) {
        ShowText(fmt::format("Reduce the Memory Budget closer to {}\n\n", HumanReadableSize(ts.desiredTextureMemory)));
    } else if (budget < ts.desiredTextureMemory) {
        ShowText(fmt::format("Raise Memory Budget above {}\n\n", HumanReadableSize(ts.desiredTextureMemory)));
    }

    // The part of the total not marked non-streaming: 800 MB with 500 MB non-streaming gives
    // 37.5%, below the default 50, so the hint appears. Subtracting as doubles avoids unsigned
    // wrap-around.
    const double streamingShare = (total - static_cast<double>(ts.nonStreamingTextureMemory)) * 100.0 / total;
    if (streamingShare < static_cast<double>(TextureStreamingPercentThreshold)) {
        ShowText(fmt::format(
            "Mark more textures streaming to improve savings ({:.1f}% texture memory marked as streaming)\n\n",
            streamingShare));
    }

    if (!ts.discardUnusedMips) {
        ShowText("Unused mips are kept cached: turn on discarding them to see the figures without cached "
                 "textures\n\n");
    }
}
