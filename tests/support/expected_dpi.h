// The DPI the test command gave the prefix (BRENVOLT_EXPECTED_DPI; 96 when unset), and the
// layout's pixels at it.
#pragma once

#include <cstdlib>

#include "components/display_scale.h"

namespace brenvolt::testing {

inline int ExpectedDpi() {
    const char* dpi = std::getenv("BRENVOLT_EXPECTED_DPI");
    return dpi && std::atoi(dpi) > 0 ? std::atoi(dpi) : 96;
}

// A position or length of the layout at that DPI, to the nearest pixel.
inline int At(int layoutPixels) {
    return (layoutPixels * ExpectedDpi() + 48) / 96;
}

// Its edges, so that what touches at 96 DPI touches at any other.
inline Bounds At(const Bounds& layout) {
    return {At(layout.left), At(layout.top), At(layout.left + layout.width) - At(layout.left),
            At(layout.top + layout.height) - At(layout.top)};
}

}  // namespace brenvolt::testing
