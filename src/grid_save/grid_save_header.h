// The 22 header fields of a grid-save file, with the types they are
// written and read with: what its writer and every reader share, and what
// the program state keeps of a file being contoured.
#pragma once

#include "fields/real.h"

namespace kartovan {

struct GridSaveHeader {
  Real xMinimum = 0, xMaximum = 0, yMinimum = 0, yMaximum = 0, zMinimum = 0, zMaximum = 0;  // 1-6
  Real mapScale = 0;                                                                        // 7
  Integer projectionOption = 0;                                                             // 8
  Real centralMeridian = 0;                                                                 // 9
  Real reserved10 = 0, reserved11 = 0, reserved12 = 0, reserved13 = 0;  // 10-13, written as integer 0
  Integer rows = 0;                                                     // 14
  Integer reserved15 = 0;                                               // 15
  Integer columns = 0;                                                  // 16
  Integer skipFactor = 0;                                               // 17
  Real algorithmNumber = 0;                                             // 18
  Real searchRadius = 0;                                                // 19
  Integer polynomialOrder = 0;                                          // 20
  Real horizontalSpacing = 0;                                           // 21
  Real verticalSpacing = 0;                                             // 22
};

}  // namespace kartovan
