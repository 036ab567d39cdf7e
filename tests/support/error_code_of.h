// The error code a ProgramError carries out of `operation`, or 0 when it
// runs through.
#pragma once

#include "fields/program_error.h"

namespace kartovan {

template <typename Operation>
int codeOf(Operation operation) {
  try {
    operation();
  } catch (const ProgramError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace kartovan
