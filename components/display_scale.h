// The layout is given in pixels at 96 DPI; a form lays itself out at the system's DPI. Edges are
// scaled, not sizes, so that controls that touch at 96 DPI still touch and one that reaches an
// edge still reaches it.
#pragma once

#include <windows.h>

namespace brenvolt {

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class DisplayScale {
  public:
    static constexpr int kLayoutDpi = 96;

    explicit DisplayScale(int dpi = kLayoutDpi) : dpi_(dpi > 0 ? dpi : kLayoutDpi) {}

    // The DPI of the screen as this process sees it: the system's for a DPI-aware program.
    static DisplayScale OfScreen();

    int dpi() const { return dpi_; }
    // A length or position of the layout, rounded to the nearest pixel (halves away from zero).
    int operator()(int layoutPixels) const { return MulDiv(layoutPixels, dpi_, kLayoutDpi); }
    Bounds operator()(const Bounds& layout) const;

  private:
    int dpi_;
};

}  // namespace brenvolt
