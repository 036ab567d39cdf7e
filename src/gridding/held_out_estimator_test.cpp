#include "gridding/held_out_estimator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fields/program_error.h"

namespace kartovan {
namespace {

// The brute force every way of computing must meet: the one-node loop at
// the position over the points but the left-out one, built here on its own.
HeldOutEstimate bruteForce(const std::vector<Real>& x, const std::vector<Real>& y, const std::vector<Real>& z,
                           std::size_t leftOut, Real px, Real py, Real coincidence, const EstimatorVariant& variant) {
  std::vector<Real> ox, oy, oz;
  for (std::size_t j = 0; j < x.size(); ++j) {
    if (j == leftOut) continue;
    ox.push_back(x[j]);
    oy.push_back(y[j]);
    oz.push_back(z[j]);
  }
  const InverseDistanceInput input{ox, oy, oz, variant.squaredSearchRadius, coincidence, variant.weightByDistance};
  try {
    return {estimateInverseDistance(input, px, py)};
  } catch (const ProgramError& error) {
    return {NodeRecord{kUndefinedNodeValue, 0}, error.code()};
  }
}

// Points on a coarse lattice (so that many pairs lie exactly on a radius),
// with repeated positions and points within the coincidence distance of
// another one.
struct PointSet {
  std::vector<Real> x, y, z;
  Real coincidence = 0;
  std::vector<EstimatorVariant> variants;

  PointSet(unsigned seed, std::size_t count) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> cell(0, 40);
    std::uniform_real_distribution<Real> value(-50, 150);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t kind = random() % 10;
      if (kind == 0 && i > 0) {  // the same position as an earlier point
        const std::size_t earlier = random() % i;
        x.push_back(x[earlier]);
        y.push_back(y[earlier]);
      } else if (kind == 1 && i > 0) {  // just beside an earlier point
        const std::size_t earlier = random() % i;
        x.push_back(x[earlier] + 0.1f);
        y.push_back(y[earlier]);
      } else {
        x.push_back(static_cast<Real>(cell(random)) * 2.5f);
        y.push_back(static_cast<Real>(cell(random)) * 2.5f);
      }
      z.push_back(i % 17 == 5 ? -0.0f : value(random));  // a -0 taken over keeps its sign
    }
    coincidence = 0.3f * 0.3f;
    // Squared radii that are squared distances of lattice points (5, 25,
    // 50 x 2.5^2 ...), one below every point and one beyond all of them.
    for (Real squared : {6.25f * 4, 6.25f * 25, 6.25f * 50, 0.0f, 0.05f, 1e6f, 6.25f * 9, 6.25f * 13, 6.25f * 100}) {
      variants.push_back({squared, false});
      variants.push_back({squared, true});
    }
    // A sweep whose radii all exceed the coincidence distance, out of
    // order: 8 radii of both powers, and an odd count of one power.
    for (Real squared : {6.25f * 100, 6.25f * 4, 6.25f * 50, 6.25f * 9, 6.25f * 25, 6.25f * 13, 6.25f * 2, 6.25f}) {
      sweep.push_back({squared, true});
      sweep.push_back({squared, false});
    }
    for (Real squared : {6.25f * 13, 6.25f * 2, 6.25f * 100, 6.25f * 5, 6.25f * 25}) oddSweep.push_back({squared, true});
  }
  std::vector<EstimatorVariant> sweep, oddSweep;
};

std::string describe(const HeldOutEstimate& e) {
  return std::to_string(std::bit_cast<std::uint32_t>(e.record.value)) + "/" + std::to_string(e.record.count) +
         "/error " + std::to_string(e.errorCode);
}

void expectSame(const HeldOutEstimate& expected, const HeldOutEstimate& actual, const std::string& where) {
  EXPECT_EQ(describe(expected), describe(actual)) << where;
}

const HeldOutMethod kMethods[] = {
    {.oneNodeLoop = true, .threads = {}, .kernel = {}, .pointIndex = false},
    {.oneNodeLoop = false, .threads = 0, .kernel = LaneKernel::kScalar, .pointIndex = false},
    {.oneNodeLoop = false, .threads = 0, .kernel = LaneKernel::kAvx2, .pointIndex = false},
    {.oneNodeLoop = false, .threads = 0, .kernel = LaneKernel::kAvx512, .pointIndex = false},
    {.oneNodeLoop = false, .threads = 3, .kernel = {}, .pointIndex = false},
    // Blocks of positions close together, each taking the points an index
    // finds near it.
    {.oneNodeLoop = false, .threads = 0, .kernel = LaneKernel::kScalar, .pointIndex = true},
    {.oneNodeLoop = false, .threads = 3, .kernel = LaneKernel::kAvx512, .pointIndex = true},
};

TEST(HeldOutEstimator, LeaveOneOutIsTheOneNodeLoopOverTheOtherPointsBitForBit) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const PointSet set(seed, 16 * 5 + 7);  // whole blocks and a part of one
    // Every radius, and radii small beside the points' extent alone, where
    // an index leaves most points out of a block.
    const std::vector<EstimatorVariant> small{{6.25f * 2, false}, {6.25f * 5, true}, {6.25f * 4, false}};
    for (const std::vector<EstimatorVariant>* variants : {&set.variants, &small, &set.sweep, &set.oddSweep}) {
      HeldOutRequest request{set.x, set.y, set.z, set.x, set.y, true, set.coincidence, *variants, {}};
      for (const HeldOutMethod& method : kMethods) {
        const std::vector<HeldOutEstimate> estimates = estimateHeldOut(request, method);
        ASSERT_EQ(estimates.size(), variants->size() * set.x.size());
        for (std::size_t v = 0; v < variants->size(); ++v) {
          for (std::size_t i = 0; i < set.x.size(); ++i) {
            expectSame(bruteForce(set.x, set.y, set.z, i, set.x[i], set.y[i], set.coincidence, (*variants)[v]),
                       estimates[v * set.x.size() + i],
                       "seed " + std::to_string(seed) + " variant " + std::to_string(v) + " point " + std::to_string(i));
          }
        }
      }
    }
  }
}

TEST(HeldOutEstimator, HeldOutPositionsUseEveryPoint) {
  const PointSet training(7, 50);
  const PointSet held(8, 21);
  for (const std::vector<EstimatorVariant>* variants : {&training.variants, &training.sweep}) {
    HeldOutRequest request{training.x, training.y, training.z, held.x, held.y, false, training.coincidence,
                           *variants, {}};
    for (const HeldOutMethod& method : kMethods) {
      const std::vector<HeldOutEstimate> estimates = estimateHeldOut(request, method);
      for (std::size_t v = 0; v < variants->size(); ++v) {
        for (std::size_t i = 0; i < held.x.size(); ++i) {
          expectSame(bruteForce(training.x, training.y, training.z, training.x.size(), held.x[i], held.y[i],
                                training.coincidence, (*variants)[v]),
                     estimates[v * held.x.size() + i],
                     "variant " + std::to_string(v) + " position " + std::to_string(i));
        }
      }
    }
  }
}

// The one-node loop's errors arise where it raises them: a Z/w beyond the
// real range (error 6), and with no coincidence distance a point on the
// position itself, w = 0 (error 11). Coordinates too large for the kernels
// go to the one-node loop whole.
TEST(HeldOutEstimator, ErrorsAndHugeCoordinatesAreTheOneNodeLoops) {
  struct Case {
    std::string name;
    std::vector<Real> x, y, z;
    Real coincidence;
    int error;  // of point 0's estimate
  };
  const Case cases[] = {
      {"overflowing weighted sum", {0, 1e-10f, 5, 6}, {0, 0, 5, 6}, {1, 3e38f, 1, 1}, 0, error_code::kOverflow},
      {"zero distance", {0, 0, 5}, {0, 0, 5}, {1, 2, 3}, 0, error_code::kDivisionByZero},
      {"coordinates beyond the kernels", {0, 5e18f, 6e18f, 1}, {0, 0, 0, 1}, {1, 2, 3, 4}, 0.5f, 0},
  };
  const std::vector<EstimatorVariant> variants{{1e38f, false}, {1e38f, true}, {4, false}};
  for (const Case& c : cases) {
    HeldOutRequest request{c.x, c.y, c.z, c.x, c.y, true, c.coincidence, variants, {}};
    for (const HeldOutMethod& method : kMethods) {
      const std::vector<HeldOutEstimate> estimates = estimateHeldOut(request, method);
      EXPECT_EQ(estimates[0].errorCode, c.error) << c.name;
      for (std::size_t v = 0; v < variants.size(); ++v) {
        for (std::size_t i = 0; i < c.x.size(); ++i) {
          expectSame(bruteForce(c.x, c.y, c.z, i, c.x[i], c.y[i], c.coincidence, variants[v]),
                     estimates[v * c.x.size() + i], c.name + " variant " + std::to_string(v));
        }
      }
    }
  }
}

}  // namespace
}  // namespace kartovan

namespace kartovan {
namespace {

// With search options an estimate is the neighbour search's over the other
// points: the nearest ones, the minimum counts and the sectors apply as
// they do to a node, from an index where the radius allows one or not.
TEST(HeldOutEstimator, SearchOptionsChooseAmongTheOtherPointsAsForANode) {
  const PointSet set(21, 70);
  const PointSearchOptions searches[] = {
      {.maxPoints = 3, .minPoints = 0, .sectors = 0, .minPerSector = 0},
      {.maxPoints = 0, .minPoints = 5, .sectors = 0, .minPerSector = 0},
      {.maxPoints = 6, .minPoints = 0, .sectors = 4, .minPerSector = 1},
      {.maxPoints = 0, .minPoints = 2, .sectors = 8, .minPerSector = 1},
  };
  const std::vector<EstimatorVariant> variants{{6.25f * 9, false}, {6.25f * 50, true}, {1e30f, false}};
  for (const PointSearchOptions& search : searches) {
    const HeldOutRequest request{set.x, set.y, set.z, set.x, set.y, true, set.coincidence, variants, search};
    for (const HeldOutMethod& method : kMethods) {
      const std::vector<HeldOutEstimate> estimates = estimateHeldOut(request, method);
      for (std::size_t v = 0; v < variants.size(); ++v) {
        for (std::size_t i = 0; i < set.x.size(); ++i) {
          std::vector<Real> ox, oy, oz;
          for (std::size_t j = 0; j < set.x.size(); ++j) {
            if (j == i) continue;
            ox.push_back(set.x[j]);
            oy.push_back(set.y[j]);
            oz.push_back(set.z[j]);
          }
          const InverseDistanceInput others{ox, oy, oz, variants[v].squaredSearchRadius, set.coincidence,
                                            variants[v].weightByDistance};
          NeighbourSearch alone(others, search);
          HeldOutEstimate expected;
          try {
            expected = {alone.estimate(set.x[i], set.y[i])};
          } catch (const ProgramError& error) {
            expected = {NodeRecord{kUndefinedNodeValue, 0}, error.code()};
          }
          expectSame(expected, estimates[v * set.x.size() + i],
                     "search " + std::to_string(search.maxPoints) + "/" + std::to_string(search.minPoints) + "/" +
                         std::to_string(search.sectors) + " variant " + std::to_string(v) + " point " +
                         std::to_string(i));
        }
      }
    }
  }
}

}  // namespace
}  // namespace kartovan
