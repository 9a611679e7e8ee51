// The mask builders of the banded, ragged, scattered and random-block transitions. Each adds
// its shapes to the mask given (a union); the random ones draw from the generator given.
#pragma once

#include <cstdint>

#include "slideshow/Mask.h"
#include "slideshow/Random.h"

namespace lumora {

// Bands 5 pixels thick every 10 pixels, growing from the edges in two phases.
// kx drives the row bands over reach a, ky the column bands over reach b (codes 0 to 5).
void CombRegion(Mask& out, int32_t a, int32_t b, int32_t w, int32_t h, int32_t m, uint8_t kx, uint8_t ky);
// Bands 5 pixels thick whose ends are jittered at random (codes 0 to 4).
void RaggedRegion(Mask& out, int32_t a, int32_t b, int32_t w, int32_t h, uint8_t kx, uint8_t ky, RandomSource& random);
// A solid part grown from an edge with square cells scattered ahead of it (codes 0 to 2).
void ScatterRegion(Mask& out, int32_t a, int32_t b, int32_t w, int32_t h, uint8_t kx, uint8_t ky,
                   RandomSource& random);
// Squares on a grid, each grid point chosen with a chance of p per cent.
void BlockRegion(Mask& out, int32_t w, int32_t h, uint8_t p, RandomSource& random);
// The side of BlockRegion's squares is twice this.
int32_t BlockStep(int32_t w, int32_t h, uint8_t p);

}  // namespace lumora
