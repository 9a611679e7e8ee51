// The quantities every transition frame derives from the frame size, Progress and Step.
#pragma once

#include <cstdint>

namespace lumora {

class RandomSource;

struct FrameContext {
  int32_t W = 0, H = 0, p = 0, Step = 4;
  int32_t X = 0, Y = 0, M = 0;            // reveal extents and the comb completion margin
  int32_t hX = 0, hY = 0, hW = 0, hH = 0;  // halves
  int32_t cL = 0, cR = 0, cT = 0, cB = 0;  // a centred span of width X or height Y
  int32_t E = 0, F = 0;                    // fold bands of the horizontal and vertical fold wipes
  RandomSource* Random = nullptr;          // what the random masks draw from
};

FrameContext MakeFrameContext(int32_t w, int32_t h, int32_t progress, int32_t step);

}  // namespace lumora
