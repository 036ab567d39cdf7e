// The colours of the contour classes: viridis, which runs from dark blue
// through green to yellow with evenly rising lightness, so the classes keep
// their order in grey print and for readers with any common colour-vision
// deficiency. Undefined nodes are a light grey that is not on the ramp.
#pragma once

#include <cstdint>

namespace kartovan {

struct Rgb {
  double red = 0, green = 0, blue = 0;  // 0 to 1

  // 0xRRGGBB, each channel rounded to 8 bits.
  std::uint32_t packed() const;
};

inline constexpr int kUndefinedClass = -1;
inline constexpr int kHighestKeyClass = 20;

// The ramp at t from 0 to 1: a polynomial fit of viridis, within a few
// 8-bit steps of it.
Rgb viridis(double t);

// The colour of a class as 0xRRGGBB, the ramp rounded to 8 bits a channel
// (what a PNG pixel holds): class 0 to 20 along the ramp, class 21 (values
// that rounding carries to the top of the range) as class 20,
// kUndefinedClass grey.
std::uint32_t classColour(int contourClass);

// A diverging ramp for values either side of 0, t from -1 to 1: blue
// below, near-white at 0, red above, each half rising evenly in contrast
// with the middle.
Rgb diverging(double t);

}  // namespace kartovan
