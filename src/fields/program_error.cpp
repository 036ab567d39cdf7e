/*
 * Builds the message from the code alone; a step once known is kept against later attachStep
 * calls.
 */
#include "fields/program_error.h"

namespace kartovan {

ProgramError::ProgramError(int code, FailingStep step)
    : std::runtime_error("error " + std::to_string(code)), code_(code), step_(step) {}

void ProgramError::attachStep(FailingStep step) {
  if (step_ == FailingStep::kUnknown) step_ = step;
}

}  // namespace kartovan
