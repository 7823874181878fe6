#pragma once
// How far two drawn pixels stand apart to the eye: the contrast ratio of their
// relative luminances, as readability is judged (1 none, 21 black on white;
// text reads at 3 or more).
#include <cstdint>

namespace platform::render {

// The relative luminance of an opaque 0xAARRGGBB pixel (0 black, 1 white).
double relativeLuminance(std::uint32_t pixel);

// The contrast ratio between two opaque 0xAARRGGBB pixels, from 1 to 21.
double contrastRatio(std::uint32_t a, std::uint32_t b);

}  // namespace platform::render
