#pragma once
#include <vector>

namespace Platform {

class Graphic;
class Canvas;

// The one order in which the UI's graphics are drawn: by the sorting order of the canvas each
// draws in, then canvas by canvas in hierarchy order, then in hierarchy order within a canvas.
// Later entries draw over earlier ones, so pointer rays test them from the back of the list.
class DrawOrder {
public:
    // Every drawn graphic of the loaded scenes; `out` is cleared first.
    static void Collect(std::vector<Graphic*>& out);
};

}  // namespace Platform
