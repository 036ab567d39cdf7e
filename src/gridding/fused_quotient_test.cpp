// The kernels with FMA divide once per point and lane and recover Z/w from
// 1/w; these tests hold their sums to the true division: every mantissa of
// Z against a table of divisors at the middle and at each bound of the
// range where the fused steps are taken, and random pairs over every
// exponent, zeros, subnormals, infinities and NaN against the kernel of the
// same width that divides twice (lanes beyond the radius divide too, so a
// non-finite Z reaches them there as it does not in the scalar kernel).
#include "gridding/fused_quotient.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "gridding/lane_kernel.h"

namespace kartovan {
namespace {

const LaneKernel kFusedKernels[] = {LaneKernel::kAvx2Fma, LaneKernel::kAvx512Fma};

// The kernel of the same width that divides twice.
LaneKernel dividingKernel(LaneKernel kernel) {
  return kernel == LaneKernel::kAvx2Fma ? LaneKernel::kAvx2 : LaneKernel::kAvx512;
}

std::string kernelName(LaneKernel kernel) { return kernel == LaneKernel::kAvx2Fma ? "AVX2 with FMA" : "AVX-512 with FMA"; }

std::uint32_t bitsOf(Real value) { return std::bit_cast<std::uint32_t>(value); }

// One row of nodes at the given X and one control point at X 0 with dy^2 = 0,
// one that may coincide with a node, run through a kernel.
class OnePointRow {
 public:
  explicit OnePointRow(std::vector<Real> nodeX) : nodes_(nodeX.size()), nodeX_(std::move(nodeX)) {
    const std::size_t padded = (nodes_ + kLaneBlockMultiple - 1) / kLaneBlockMultiple * kLaneBlockMultiple;
    nodeX_.resize(padded, nodeX_.back());
    for (std::vector<Real>* sums : {&weightSum, &weightedSum, &count, &coincidentZ}) sums->assign(padded, -1);
    coincident.assign(padded, 2);
  }

  void run(LaneKernel kernel, Real z, Real squaredRadius, Real coincidence, bool byDistance) {
    const Real px = 0, dySquared = 0;
    const std::uint32_t mayCoincide = 0;
    LaneRowPoints points;
    points.x = &px;
    points.dySquared = &dySquared;
    points.z = &z;
    points.count = 1;
    points.mayCoincide = &mayCoincide;
    points.mayCoincideCount = 1;
    points.squaredSearchRadius = squaredRadius;
    points.coincidenceDistanceSquared = coincidence;
    points.weightByDistance = byDistance;
    points.summary.add(px, dySquared, z);
    sumLanes(kernel, points, nodeX_.data(), nodes_,
             LaneSums{weightSum.data(), weightedSum.data(), count.data(), coincidentZ.data(), coincident.data()});
  }

  // The divisor of node i, as the kernel forms it.
  Real divisor(std::size_t i, bool byDistance) const {
    const Real d = nodeX_[i] * nodeX_[i] + 0.0f;
    return byDistance ? std::sqrt(d) : d;
  }

  std::size_t nodes() const { return nodes_; }

  std::vector<Real> weightSum, weightedSum, count, coincidentZ;
  std::vector<unsigned char> coincident;

 private:
  std::size_t nodes_;
  std::vector<Real> nodeX_;
};

// 64 node positions whose squared distances from X 0 lie in [least, 2 least)
// for a power of two `least`: its own square root (the divisor a power of
// two), the one that gives the largest divisor below 2 least (a mantissa of
// all ones or near it) and evenly spaced ones between.
std::vector<Real> positionsOfBand(Real least) {
  const Real root = std::sqrt(least);
  std::vector<Real> positions{root};
  for (int i = 1; i < 63; ++i) positions.push_back(root * (1 + static_cast<Real>(i) * (0.41421f / 63)));
  Real top = root * std::sqrt(2.0f);
  while (top * top >= 2 * least) top = std::nextafter(top, 0.0f);
  positions.push_back(top);
  return positions;
}

struct ExhaustiveCase {
  const char* name;
  int bandExponent;  // squared distances in [2^e, 2^(e+1))
  int zExponent;     // Z = +-m 2^e for every mantissa m in [1, 2)
  bool byDistance;
};

TEST(FusedQuotient, EveryMantissaOfZGivesTheTrueQuotientForATableOfDivisors) {
  const ExhaustiveCase cases[] = {
      {"divisors near 1, power 2", 0, 0, false},
      {"divisors near 1, power 1", 0, 0, true},
      // The least Z taken for the largest divisors: quotients near 2^-123.
      {"quotients at the lower bound", 40, -82, false},
      // The greatest Z taken for the least divisors: quotients near 2^123.
      {"quotients at the upper bound", -40, 83, false},
      // The least |Z| taken at all, 2^-100: remainders near the subnormals.
      {"Z at its lower bound", -20, -100, false},
  };
  for (LaneKernel kernel : kFusedKernels) {
    if (!laneKernelSupported(kernel)) continue;
    for (const ExhaustiveCase& c : cases) {
      SCOPED_TRACE(kernelName(kernel) + ", " + c.name);
      const Real least = std::ldexp(1.0f, c.bandExponent);
      OnePointRow row(positionsOfBand(least));
      std::vector<Real> w;
      for (std::size_t i = 0; i < row.nodes(); ++i) w.push_back(row.divisor(i, c.byDistance));
      // The case reaches the fused steps: the kernel's range for this row
      // takes every Z of the case.
      const Real zFirst = std::ldexp(1.0f, c.zExponent);
      const Real zLast = std::ldexp(2 - 0x1p-23f, c.zExponent);
      const FusedQuotientRange range =
          c.byDistance ? fusedQuotientRange(std::sqrt(least), std::sqrt(2 * least) * (1 + 0x1p-20))
                       : fusedQuotientRange(least, 2 * least);
      ASSERT_TRUE(range.admits(zFirst) && range.admits(zLast));

      long differing = 0;
      for (std::uint32_t mantissa = 0; mantissa < (1u << 23); ++mantissa) {
        const Real magnitude = std::ldexp(1 + static_cast<Real>(mantissa) * 0x1p-23f, c.zExponent);
        const Real z = (mantissa & 1) != 0 ? -magnitude : magnitude;
        row.run(kernel, z, 2 * least, least, c.byDistance);
        for (std::size_t i = 0; i < row.nodes(); ++i) {
          const Real expected = 0.0f + z / w[i];
          if (bitsOf(row.weightedSum[i]) != bitsOf(expected)) {
            if (++differing <= 5) ADD_FAILURE() << z << " / " << w[i] << " gave " << row.weightedSum[i];
          }
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

// A Z from the whole range of floats: random bits (every exponent, the
// subnormals, infinities and NaN among them) and now and then a value of
// its own.
Real randomZ(std::mt19937& random) {
  static const Real kSpecial[] = {0.0f,
                                  -0.0f,
                                  std::numeric_limits<Real>::denorm_min(),
                                  -std::numeric_limits<Real>::denorm_min(),
                                  std::nextafter(std::numeric_limits<Real>::min(), 0.0f),
                                  std::numeric_limits<Real>::min(),
                                  -std::numeric_limits<Real>::min(),
                                  0x1p-100f,
                                  std::nextafter(0x1p-100f, 0.0f),
                                  std::numeric_limits<Real>::max(),
                                  -std::numeric_limits<Real>::max(),
                                  std::numeric_limits<Real>::infinity(),
                                  -std::numeric_limits<Real>::infinity(),
                                  std::numeric_limits<Real>::quiet_NaN()};
  if (random() % 8 == 0) return kSpecial[random() % std::size(kSpecial)];
  return std::bit_cast<Real>(static_cast<std::uint32_t>(random()));
}

TEST(FusedQuotient, RandomPairsOverEveryExponentGiveTheSumsOfTheKernelThatDividesTwice) {
  std::mt19937 random(20261231);
  for (LaneKernel kernel : kFusedKernels) {
    if (!laneKernelSupported(kernel)) continue;
    SCOPED_TRACE(kernelName(kernel));
    long differing = 0;
    for (int trial = 0; trial < 400000; ++trial) {
      // Squared distances around [2^e, 2^(e+1)): some lanes below the
      // coincidence distance, some beyond the radius (their w is
      // +infinity), the rest between.
      const int bandExponent = static_cast<int>(random() % 269) - 149;
      const Real least = std::ldexp(1.0f, bandExponent);
      const Real root = std::sqrt(least);
      std::vector<Real> positions;
      for (int i = 0; i < 40; ++i) positions.push_back(root * (0.8f + static_cast<Real>(random() % 1000) * 0.0007f));
      const bool byDistance = random() % 2 == 0;
      const Real z = randomZ(random);

      OnePointRow fused(positions), reference(positions);
      fused.run(kernel, z, 2 * least, least, byDistance);
      reference.run(dividingKernel(kernel), z, 2 * least, least, byDistance);
      for (std::size_t i = 0; i < fused.nodes(); ++i) {
        // A node that met its coincident point takes that point's Z; its sums mean nothing.
        const bool same = fused.coincident[i] == reference.coincident[i] &&
                          (fused.coincident[i] != 0
                               ? bitsOf(fused.coincidentZ[i]) == bitsOf(reference.coincidentZ[i])
                               : bitsOf(fused.weightSum[i]) == bitsOf(reference.weightSum[i]) &&
                                     bitsOf(fused.weightedSum[i]) == bitsOf(reference.weightedSum[i]) &&
                                     fused.count[i] == reference.count[i]);
        if (!same && ++differing <= 5) {
          ADD_FAILURE() << "Z " << z << ", w " << fused.divisor(i, byDistance) << ": weighted sum "
                        << fused.weightedSum[i] << " instead of " << reference.weightedSum[i];
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(FusedQuotient, TheRangeIsEmptyWhenTheDivisorsLeaveTheirBounds) {
  struct Case {
    double wLeast, wGreatest;
  };
  const Case outside[] = {{0, 1}, {0x1p-126, 1}, {1, 0x1p126}, {1, std::numeric_limits<double>::infinity()},
                          {std::nan(""), 1}, {1, std::nan("")}, {2, 1}};
  for (const Case& c : outside) {
    const FusedQuotientRange range = fusedQuotientRange(c.wLeast, c.wGreatest);
    for (Real z : {0.0f, 0x1p-100f, 1.0f, 0x1p100f}) EXPECT_FALSE(range.admits(z)) << c.wLeast << " " << c.wGreatest;
  }
  const FusedQuotientRange range = fusedQuotientRange(1, 4);
  EXPECT_TRUE(range.admits(1) && range.admits(-1e30f) && range.admits(0.0f));
  for (Real z : {-0.0f, 0x1p-101f, 0x1p126f, std::numeric_limits<Real>::infinity(),
                 std::numeric_limits<Real>::quiet_NaN()}) {
    EXPECT_FALSE(range.admits(z)) << z;
  }
}

}  // namespace
}  // namespace kartovan
