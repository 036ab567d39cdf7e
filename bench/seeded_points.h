// The benchmarks' control points: a deterministic linear congruential
// sequence over a square extent, Z between 0 and 100.
#pragma once

#include <cstdint>
#include <vector>

#include "fields/real.h"

namespace kartovan {

struct SeededPoints {
  std::vector<Real> x, y, z;
  SeededPoints(int count, Real extent) {
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<Real>(seed >> 8) / static_cast<Real>(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
      x.push_back(next() * extent);
      y.push_back(next() * extent);
      z.push_back(next() * 100);
    }
  }
};

}  // namespace kartovan
