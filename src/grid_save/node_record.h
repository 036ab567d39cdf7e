// One node of the grid as the grid-save file holds it: what the estimators
// produce and the map reads back.
#pragma once

#include "fields/real.h"

namespace kartovan {

struct NodeRecord {
  Real value = 0;
  Integer count = 0;  // 0 marks an undefined node
};

// The value written for an undefined node.
inline constexpr Real kUndefinedNodeValue = 1e32f;

}  // namespace kartovan
