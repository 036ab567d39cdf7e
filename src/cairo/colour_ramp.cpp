/*
 * Turns a position on a colour scale into a colour: the sequential ramp evaluates a polynomial per
 * channel, the diverging one interpolates between fixed anchors. Both clamp their input and give
 * channels from 0 to 1, which Rgb::packed rounds into one integer. classColour joins the steps for
 * a class number.
 */
#include "cairo/colour_ramp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kartovan {

namespace {

// Coefficients of a degree-6 polynomial per channel, lowest power first.
constexpr std::array<std::array<double, 7>, 3> kViridis{{
    {0.2777273272234177, 0.1050930431085774, -0.3308618287255563, -4.634230498983486, 6.228269936347081,
     4.776384997670288, -5.435455855934631},
    {0.005407344544966578, 1.404613529898575, 0.214847559468213, -5.799100973351585, 14.17993336680509,
     -13.74514537774601, 4.645852612178535},
    {0.3340998053353061, 1.384590162594685, 0.09509516302823659, -19.33244095627987, 56.69055260068105,
     -65.35303263337234, 26.3124352495832},
}};

double channel(const std::array<double, 7>& c, double t) {
  double value = 0;
  // Horner's scheme from the highest power down, which is why the coefficients must stay ordered
  // lowest power first.
  for (auto it = c.rbegin(); it != c.rend(); ++it) value = value * t + *it;
  return std::clamp(value, 0.0, 1.0);
}

// The clamp keeps a channel within its 8 bits, so that packed cannot spill it into the
// neighbouring one.
std::uint32_t eightBits(double value) { return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

}  // namespace

std::uint32_t Rgb::packed() const { return eightBits(red) << 16 | eightBits(green) << 8 | eightBits(blue); }

Rgb viridis(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return Rgb{channel(kViridis[0], t), channel(kViridis[1], t), channel(kViridis[2], t)};
}

Rgb diverging(double t) {
  // Nine anchors from blue through white to red, evenly spaced in t.
  constexpr std::array<std::uint32_t, 9> kAnchors{0x2166AC, 0x4393C3, 0x92C5DE, 0xD1E5F0, 0xF7F7F7,
                                                  0xFDDBC7, 0xF4A582, 0xD6604D, 0xB2182B};
  const double at = (std::clamp(t, -1.0, 1.0) + 1) / 2 * (kAnchors.size() - 1);
  // At t = 1, at is 8; low is held at 7 and f becomes 1, so low + 1 stays inside the nine anchors.
  // At t = 0, at is 4, the near-white anchor itself.
  const std::size_t low = std::min(static_cast<std::size_t>(at), kAnchors.size() - 2);
  const double f = at - static_cast<double>(low);
  const auto part = [&](int shift) {
    const double a = (kAnchors[low] >> shift) & 0xFF, b = (kAnchors[low + 1] >> shift) & 0xFF;
    return (a + (b - a) * f) / 255;
  };
  return Rgb{part(16), part(8), part(0)};
}

std::uint32_t classColour(int contourClass) {
  if (contourClass < 0) return 0xD9D9D9;
  // Class 10 lies at t = 0.5; classes above 20 share the colour of class 20.
  return viridis(static_cast<double>(std::min(contourClass, kHighestKeyClass)) / kHighestKeyClass).packed();
}

}  // namespace kartovan
