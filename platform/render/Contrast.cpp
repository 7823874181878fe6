/*
 * Undoes each channel's sRGB encoding, weighs the channels into one luminance, ignoring alpha, and
 * compares two such luminances as a ratio.
 */
#include "platform/render/Contrast.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

double relativeLuminance(std::uint32_t pixel) {
  auto linear = [](std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((pixel >> 16) & 0xff) + 0.7152 * linear((pixel >> 8) & 0xff) + 0.0722 * linear(pixel & 0xff);
}

double contrastRatio(std::uint32_t a, std::uint32_t b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  // Larger over smaller makes argument order irrelevant; the 0.05 keeps black from dividing by
  // zero.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace platform::render
