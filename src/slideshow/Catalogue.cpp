/*
 * Turns a style number and the current FrameContext into drawing instructions by table lookup:
 * styles 1 to 57 give a short list of rectangle copies, the mask styles give a region of the
 * frame. KindOfStyle decides which of the two calls applies, so it comes first; Custom and Pixel
 * styles have no rule in these tables. A table row's position is its style number less the table's
 * first style, so an inserted or removed row shifts every later style. The tables are constant,
 * and a rule works only from the context and the masks it is handed.
 */
#include "slideshow/Catalogue.h"

#include "slideshow/MaskBuilders.h"

namespace lumora {

namespace {

using C = FrameContext;

// Source and destination are one rectangle, so pieces of this kind may overlap in a list without
// changing the result.
Piece Same(Rect d) { return {d, d}; }
// The size of d decides the effect. With W = 100 and X = 40, style 1 squeezes the frame into
// 60-100, while style 3 gives it 60-160, its full width, so it slides in with its right part
// beyond the edge. Destinations may therefore lie partly outside the frame.
Piece Whole(const C& c, Rect d) { return {d, {0, 0, c.W, c.H}}; }
// Scales when the sizes differ: in style 7 with W = 100 and X = 40, columns 0-40 are stretched
// over 0-160, and at X = 100 both rectangles are the full frame.
Piece From(Rect d, Rect s) { return {d, s}; }
// Sets exactly one of the piece's two trailing flags: the first for the horizontal styles (h
// true), the second for the vertical ones.
Piece Fold(Rect d, Rect s, bool h) { return {d, s, h, !h}; }

// Keeps the order of the list. There is no bounds check, so Items must have room for the longest
// list in the table, which is four pieces.
Pieces P(std::initializer_list<Piece> list) {
  Pieces p;
  for (const Piece& piece : list) p.Items[static_cast<size_t>(p.Count++)] = piece;
  return p;
}

using PieceRule = Pieces (*)(const C&);

// One row per style, as the pieces of each are defined; "Same" copies in place, "Whole" scales
// the whole new frame into the destination.
const PieceRule kPieceStyles[58] = {
    nullptr,
    // 1-17: horizontal
    [](const C& c) { return P({Whole(c, {c.W - c.X, 0, c.W, c.H})}); },
    [](const C& c) { return P({Whole(c, {0, 0, c.X, c.H})}); },
    [](const C& c) { return P({Whole(c, {c.W - c.X, 0, 2 * c.W - c.X, c.H})}); },
    [](const C& c) { return P({Whole(c, {c.X - c.W, 0, c.X, c.H})}); },
    [](const C& c) { return P({Same({0, 0, c.X, c.H})}); },
    [](const C& c) { return P({Same({c.W - c.X, 0, c.W, c.H})}); },
    [](const C& c) { return P({From({0, 0, 2 * c.W - c.X, c.H}, {0, 0, c.X, c.H})}); },
    [](const C& c) { return P({From({c.X - c.W, 0, c.W, c.H}, {c.W - c.X, 0, c.W, c.H})}); },
    [](const C& c) { return P({From({c.X - c.W, 0, 2 * c.W - c.X, c.H}, {c.cL, 0, c.cR, c.H})}); },
    [](const C& c) { return P({Whole(c, {c.cL, 0, c.cR, c.H})}); },
    [](const C& c) { return P({Same({c.cL, 0, c.cR, c.H})}); },
    [](const C& c) { return P({Same({0, 0, c.hX + 1, c.H}), Same({c.W - c.hX - 1, 0, c.W, c.H})}); },
    [](const C& c) {
      // Each half of the frame is squeezed against its own side: with W = 100, hW = 50 and hX =
      // 20, 0-51 goes to 0-21 and 50-100 to 79-100. The extra 1 closes the middle for odd widths:
      // W = 101 and hX = 50 give 0-51 and 50-101, where plain hX would leave column 50 uncovered.
      return P({From({0, 0, c.hX + 1, c.H}, {0, 0, c.hW + 1, c.H}),
                From({c.W - c.hX - 1, 0, c.W, c.H}, {c.hW, 0, c.W, c.H})});
    },
    [](const C& c) {
      // The folded strip lies just ahead of the part already in place and takes the strip beyond
      // it: X = 40 and E = 10 fill 40-50 from 50-60, then 0-40 is copied unchanged.
      return P({Fold({c.X, 0, c.X + c.E, c.H}, {c.X + c.E, 0, c.X + 2 * c.E, c.H}, true), Same({0, 0, c.X, c.H})});
    },
    [](const C& c) {
      // Style 14 from the other side: with W = 100, X = 40 and E = 10, 50-60 is filled from 40-50
      // and 60-100 is copied in place.
      return P({Fold({c.W - c.X - c.E, 0, c.W - c.X, c.H}, {c.W - c.X - 2 * c.E, 0, c.W - c.X - c.E, c.H}, true),
                Same({c.W - c.X, 0, c.W, c.H})});
    },
    [](const C& c) { return P({Same({0, 0, c.X, c.H}), From({c.X, 0, c.W, c.H}, {c.X, 0, c.X + c.W / 20, c.H})}); },
    [](const C& c) {
      // The area not yet reached is filled by stretching a strip a twentieth of the width, taken
      // next to the edge: W = 100 and X = 40 copy 60-100 in place and spread 55-60 over 0-60.
      return P({Same({c.W - c.X, 0, c.W, c.H}), From({0, 0, c.W - c.X, c.H}, {c.W - c.X - c.W / 20, 0, c.W - c.X, c.H})});
    },
    // 18-34: vertical
    [](const C& c) { return P({Whole(c, {0, c.H - c.Y, c.W, c.H})}); },
    [](const C& c) { return P({Whole(c, {0, 0, c.W, c.Y})}); },
    [](const C& c) { return P({Whole(c, {0, c.H - c.Y, c.W, 2 * c.H - c.Y})}); },
    [](const C& c) { return P({Whole(c, {0, c.Y - c.H, c.W, c.Y})}); },
    [](const C& c) { return P({Same({0, 0, c.W, c.Y})}); },
    [](const C& c) { return P({Same({0, c.H - c.Y, c.W, c.H})}); },
    [](const C& c) { return P({From({0, 0, c.W, 2 * c.H - c.Y}, {0, 0, c.W, c.Y})}); },
    [](const C& c) { return P({From({0, c.Y - c.H, c.W, c.H}, {0, c.H - c.Y, c.W, c.H})}); },
    [](const C& c) { return P({From({0, c.Y - c.H, c.W, 2 * c.H - c.Y}, {0, c.cT, c.W, c.cB})}); },
    [](const C& c) { return P({Whole(c, {0, c.cT, c.W, c.cB})}); },
    [](const C& c) { return P({Same({0, c.cT, c.W, c.cB})}); },
    [](const C& c) { return P({Same({0, 0, c.W, c.hY + 1}), Same({0, c.H - c.hY - 1, c.W, c.H})}); },
    [](const C& c) {
      // Style 13 turned to rows, with the same extra 1 so that the two halves leave no row open in
      // the middle.
      return P({From({0, 0, c.W, c.hY + 1}, {0, 0, c.W, c.hH + 1}),
                From({0, c.H - c.hY - 1, c.W, c.H}, {0, c.hH, c.W, c.H})});
    },
    [](const C& c) {
      // The fold of style 14 downwards: the strip below Y is filled from the next F rows, and the
      // second flag is set instead of the first.
      return P({Fold({0, c.Y, c.W, c.Y + c.F}, {0, c.Y + c.F, c.W, c.Y + 2 * c.F}, false), Same({0, 0, c.W, c.Y})});
    },
    [](const C& c) {
      // The upward fold: with H = 100, Y = 40 and F = 10, rows 50-60 come from 40-50.
      return P({Fold({0, c.H - c.Y - c.F, c.W, c.H - c.Y}, {0, c.H - c.Y - 2 * c.F, c.W, c.H - c.Y - c.F}, false),
                Same({0, c.H - c.Y, c.W, c.H})});
    },
    [](const C& c) { return P({Same({0, 0, c.W, c.Y}), From({0, c.Y, c.W, c.H}, {0, c.Y, c.W, c.Y + c.H / 20})}); },
    [](const C& c) {
      // As style 17 in rows: the strip just above the edge, H / 20 high, is stretched up to the
      // top.
      return P({Same({0, c.H - c.Y, c.W, c.H}), From({0, 0, c.W, c.H - c.Y}, {0, c.H - c.Y - c.H / 20, c.W, c.H - c.Y})});
    },
    // 35-57: corners, centre and quarters
    [](const C& c) { return P({Whole(c, {c.W - c.X, c.H - c.Y, c.W, c.H})}); },
    [](const C& c) { return P({Whole(c, {c.W - c.X, 0, c.W, c.Y})}); },
    [](const C& c) { return P({Whole(c, {0, 0, c.X, c.Y})}); },
    [](const C& c) { return P({Whole(c, {0, c.H - c.Y, c.X, c.H})}); },
    [](const C& c) { return P({Whole(c, {c.W - c.X, c.H - c.Y, 2 * c.W - c.X, 2 * c.H - c.Y})}); },
    [](const C& c) { return P({Whole(c, {c.W - c.X, c.Y - c.H, 2 * c.W - c.X, c.Y})}); },
    [](const C& c) { return P({Whole(c, {c.X - c.W, c.Y - c.H, c.X, c.Y})}); },
    [](const C& c) { return P({Whole(c, {c.X - c.W, c.H - c.Y, c.X, 2 * c.H - c.Y})}); },
    [](const C& c) { return P({Same({0, 0, c.X, c.Y})}); },
    [](const C& c) { return P({Same({0, c.H - c.Y, c.X, c.H})}); },
    [](const C& c) { return P({Same({c.W - c.X, c.H - c.Y, c.W, c.H})}); },
    [](const C& c) { return P({Same({c.W - c.X, 0, c.W, c.Y})}); },
    [](const C& c) { return P({From({0, 0, 2 * c.W - c.X, 2 * c.H - c.Y}, {0, 0, c.X, c.Y})}); },
    [](const C& c) { return P({From({0, c.Y - c.H, 2 * c.W - c.X, c.H}, {0, c.H - c.Y, c.X, c.H})}); },
    [](const C& c) { return P({From({c.X - c.W, c.Y - c.H, c.W, c.H}, {c.W - c.X, c.H - c.Y, c.W, c.H})}); },
    [](const C& c) { return P({From({c.X - c.W, 0, c.W, 2 * c.H - c.Y}, {c.W - c.X, 0, c.W, c.Y})}); },
    [](const C& c) { return P({From({c.X - c.W, c.Y - c.H, 2 * c.W - c.X, 2 * c.H - c.Y}, {c.cL, c.cT, c.cR, c.cB})}); },
    [](const C& c) { return P({Whole(c, {c.cL, c.cT, c.cR, c.cB})}); },
    [](const C& c) { return P({Same({c.cL, c.cT, c.cR, c.cB})}); },
    [](const C& c) {
      // Four bands along the edges leave an open rectangle in the middle. They cross in the
      // corners, which is harmless because each copies in place.
      return P({Same({0, 0, c.W, c.hY}), Same({0, c.H - c.hY, c.W, c.H}), Same({0, 0, c.hX, c.H}),
                Same({c.W - c.hX, 0, c.W, c.H})});
    },
    [](const C& c) {
      // One more than hX and hY, so that the four corner blocks meet in frames of odd size, as in
      // style 12.
      const int32_t a = c.hX + 1, b = c.hY + 1;
      return P({Same({0, 0, a, b}), Same({0, c.H - b, a, c.H}), Same({c.W - a, c.H - b, c.W, c.H}),
                Same({c.W - a, 0, c.W, b})});
    },
    [](const C& c) {
      // Each quarter is squeezed into its own corner. Unlike style 13, the sources are split at hW
      // + 1 and hH + 1 without sharing a column or row, and the 1 is added on the left and top
      // only: W = 101 and hX = 50 give 0-51 and 51-101.
      return P({From({0, 0, c.hX + 1, c.hY + 1}, {0, 0, c.hW + 1, c.hH + 1}),
                From({0, c.H - c.hY, c.hX + 1, c.H}, {0, c.hH + 1, c.hW + 1, c.H}),
                From({c.W - c.hX, c.H - c.hY, c.W, c.H}, {c.hW + 1, c.hH + 1, c.W, c.H}),
                From({c.W - c.hX, 0, c.W, c.hY + 1}, {c.hW + 1, 0, c.W, c.hH + 1})});
    },
    [](const C& c) {
      // Each quarter enters from a different edge: top left from the left, top right from above,
      // bottom right from the right, bottom left from below. The first keeps its size while it
      // moves: W = 100, X = 40, hW = 50 and hX = 20 put columns 0-51 at -30 to 21. The quarters
      // overlap slightly along the middle lines.
      return P({From({(c.X - c.W) / 2, 0, c.hX + 1, c.hH + 1}, {0, 0, c.hW + 1, c.hH + 1}),
                From({c.hW - 1, (c.Y - c.H) / 2, c.W, c.hY + 1}, {c.hW - 1, 0, c.W, c.hH + 1}),
                From({c.W - c.hX, c.hH - 1, c.W + (c.W - c.X) / 2, c.H}, {c.hW + 1, c.hH - 1, c.W, c.H}),
                From({0, c.H - c.hY, c.hW + 1, c.H + (c.H - c.Y) / 2}, {0, c.hH + 1, c.hW + 1, c.H})});
    },
};

using MaskRule = void (*)(const C&, Mask&, Mask&);

// Takes the corners as x, y pairs. Calls add up in the mask, so a rule can build its shape from
// several triangles.
void Tri(Mask& m, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  m.AddTriangle(x1, y1, x2, y2, x3, y3);
}

// Styles 58 to 117; 123 to 127 follow in kScatterStyles.
const MaskRule kMaskStyles[60] = {
    // 58, 59: arcs
    [](const C& c, Mask& m, Mask&) { m.AddRoundRect(-2 * c.W, -5, 2 * c.X, c.H + 5, 2 * c.W, 2 * c.W); },
    [](const C& c, Mask& m, Mask&) { m.AddRoundRect(c.W - 2 * c.X, -5, 3 * c.W, c.H + 5, 2 * c.W, 2 * c.W); },
    // 60-64: row combs
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 0, c.W, c.H, c.M, 1, 0); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 0, c.W, c.H, c.M, 2, 0); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 0, c.W, c.H, c.M, 4, 0); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 0, c.W, c.H, c.M, 5, 0); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, c.X, 0, c.W, c.H, 0, 3, 0); },
    // 65-68: ragged rows
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, 0, c.W, c.H, 1, 0, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, 0, c.W, c.H, 2, 0, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, 0, c.W, c.H, 3, 0, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, 0, c.W, c.H, 4, 0, *c.Random); },
    // 69, 70: arcs
    [](const C& c, Mask& m, Mask&) { m.AddRoundRect(-5, -2 * c.H, c.W + 5, 2 * c.Y, 2 * c.H, 2 * c.H); },
    [](const C& c, Mask& m, Mask&) { m.AddRoundRect(-5, c.H - 2 * c.Y, c.W + 5, 3 * c.H, 2 * c.H, 2 * c.H); },
    // 71-75: column combs
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 0, 2 * c.Y, c.W, c.H, c.M, 0, 1); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 0, 2 * c.Y, c.W, c.H, c.M, 0, 2); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 0, 2 * c.Y, c.W, c.H, c.M, 0, 4); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 0, 2 * c.Y, c.W, c.H, c.M, 0, 5); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 0, c.Y, c.W, c.H, 0, 0, 3); },
    // 76-79: ragged columns
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, 0, c.Y, c.W, c.H, 0, 1, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, 0, c.Y, c.W, c.H, 0, 2, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, 0, c.Y, c.W, c.H, 0, 3, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, 0, c.Y, c.W, c.H, 0, 4, *c.Random); },
    // 80-83: corner arcs; 83's corner ellipse is 2H wide, unlike the others
    [](const C& c, Mask& m, Mask&) { m.AddRoundRect(-2 * c.W, -2 * c.H, 2 * c.X, 2 * c.Y, 2 * c.W, 2 * c.H); },
    [](const C& c, Mask& m, Mask&) { m.AddRoundRect(c.W - 2 * c.X, -2 * c.H, 3 * c.W, 2 * c.Y, 2 * c.W, 2 * c.H); },
    [](const C& c, Mask& m, Mask&) { m.AddRoundRect(-2 * c.W, c.H - 2 * c.Y, 2 * c.X, 3 * c.H, 2 * c.W, 2 * c.H); },
    [](const C& c, Mask& m, Mask&) { m.AddRoundRect(c.W - 2 * c.X, c.H - 2 * c.Y, 3 * c.W, 3 * c.H, 2 * c.H, 2 * c.H); },
    // 84, 85: iris
    [](const C& c, Mask& m, Mask&) {
      // Grows from the centre, 2X wide and 2Y high. The corner ellipse is nine tenths of that size
      // (X = 50: 90 of 100), which makes the shape nearly an ellipse. Multiplying before dividing
      // keeps small values from rounding to 0.
      m.AddRoundRect(c.hW - c.X, c.hH - c.Y, c.hW + c.X, c.hH + c.Y, (9 * c.X) / 5, (9 * c.Y) / 5);
    },
    [](const C& c, Mask& m, Mask& iris) {
      // The closing counterpart of style 84: start with the full frame, then take out a shrinking
      // opening.
      m.AddRect(0, 0, c.W, c.H);
      // With W = 100 and hW = 50, the opening spans -50 to 150 at X = 0, -10 to 110 at X = 40, and
      // shrinks to nothing at 50 when X = 100. It starts larger than the frame because its rounded
      // corners would otherwise cut into the picture's corners.
      iris.AddRoundRect(c.X - c.hW, c.Y - c.hH, (3 * c.W) / 2 - c.X, (3 * c.H) / 2 - c.Y, (9 * (c.W - c.X)) / 5,
                        (9 * (c.H - c.Y)) / 5);
      // Both operands are normalized before they are combined; BuildStyleMask normalizes only the
      // result, and only after the rule has run.
      m.Normalize();
      iris.Normalize();
      // As the first mask covers the whole frame, the exclusive or leaves just what lies outside
      // the opening.
      m.XorWith(iris);
    },
    // 86-98: lattices
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 1, 1); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 1, 2); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 2, 1); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 2, 2); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 4, 4); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 4, 5); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 5, 4); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 5, 5); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, c.X, c.Y, c.W, c.H, c.M, 1, 3); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, c.X, c.Y, c.W, c.H, c.M, 2, 3); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, c.X, c.Y, c.W, c.H, c.M, 3, 1); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, c.X, c.Y, c.W, c.H, c.M, 3, 2); },
    [](const C& c, Mask& m, Mask&) { CombRegion(m, c.X, c.Y, c.W, c.H, 0, 3, 3); },
    // 99: where the lattices of 86 and 89 overlap
    [](const C& c, Mask& m, Mask& other) {
      // The two lattices need separate masks: added to one, they would give their union instead of
      // their overlap.
      CombRegion(m, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 1, 1);
      CombRegion(other, 2 * c.X, 2 * c.Y, c.W, c.H, c.M, 2, 2);
      m.Normalize();
      other.Normalize();
      m.IntersectWith(other);
    },
    // 100-109: ragged in both directions
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 1, 1, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 1, 2, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 2, 1, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 2, 2, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 1, 3, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 2, 3, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 3, 1, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 3, 2, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 3, 3, *c.Random); },
    [](const C& c, Mask& m, Mask&) { RaggedRegion(m, c.X, c.Y, c.W, c.H, 4, 4, *c.Random); },
    // 110-117: triangles
    [](const C& c, Mask& m, Mask&) { Tri(m, 0, 0, 2 * c.X, 0, 0, 2 * c.Y); },
    [](const C& c, Mask& m, Mask&) { Tri(m, c.W, 0, c.W - 2 * c.X, 0, c.W, 2 * c.Y); },
    [](const C& c, Mask& m, Mask&) { Tri(m, 0, c.H, 2 * c.X, c.H, 0, c.H - 2 * c.Y); },
    [](const C& c, Mask& m, Mask&) { Tri(m, c.W, c.H, c.W - 2 * c.X, c.H, c.W, c.H - 2 * c.Y); },
    [](const C& c, Mask& m, Mask&) {
      // The left triangle widens along the bottom edge, the right one along the top. At X = W they
      // share the diagonal from top left to bottom right and together fill the frame.
      Tri(m, 0, c.H, 0, 0, c.X, c.H);
      Tri(m, c.W, c.H, c.W, 0, c.W - c.X, 0);
    },
    [](const C& c, Mask& m, Mask&) {
      // The same final diagonal as style 114, but reached by growing down the right edge and up
      // the left one.
      Tri(m, c.W, 0, 0, 0, c.W, c.Y);
      Tri(m, c.W, c.H, 0, c.H, 0, c.H - c.Y);
    },
    [](const C& c, Mask& m, Mask&) {
      // A pinwheel: four triangles share the centre point, and each spreads clockwise along its
      // edge from a corner. At X = W and Y = H they cover the frame.
      Tri(m, c.hW, c.hH, 0, c.H, 0, c.H - c.Y);
      Tri(m, 0, 0, c.X, 0, c.hW, c.hH);
      Tri(m, c.W - c.X, c.H, c.hW, c.hH, c.W, c.H);
      Tri(m, c.hW, c.hH, c.W, 0, c.W, c.Y);
    },
    [](const C& c, Mask& m, Mask&) {
      // The legs must reach twice the cell's size for a right triangle to cover its cell: at X = W
      // = 1000 the leg is 200 for cells 100 wide, and the hypotenuse just touches the far corner.
      // The vertical leg is scaled by H / W to match the cell's shape.
      const int32_t leg = c.X / 5, e = MulDiv(c.X / 5, c.H, c.W);
      for (int32_t i = 0; i <= 9; ++i)
        for (int32_t j = 0; j <= 9; ++j) {
          // Multiplying first spreads the remainder over the cells: W = 1005 puts the last column
          // at 904, where 9 * (W / 10) would give 900.
          const int32_t x0 = (j * c.W) / 10, y0 = (i * c.H) / 10;
          Tri(m, x0, y0, x0 + leg, y0, x0, y0 + e);
        }
    },
};

// Indexed by style - 123, apart from kMaskStyles because the Pixel styles 118 to 122 lie between.
// These rules, like the ragged ones, dereference c.Random, so it must be set. The last row passes
// only the low byte of c.p.
const MaskRule kScatterStyles[5] = {
    [](const C& c, Mask& m, Mask&) { ScatterRegion(m, c.X, c.Y, c.W, c.H, 1, 0, *c.Random); },
    [](const C& c, Mask& m, Mask&) { ScatterRegion(m, c.X, c.Y, c.W, c.H, 2, 0, *c.Random); },
    [](const C& c, Mask& m, Mask&) { ScatterRegion(m, c.X, c.Y, c.W, c.H, 0, 1, *c.Random); },
    [](const C& c, Mask& m, Mask&) { ScatterRegion(m, c.X, c.Y, c.W, c.H, 0, 2, *c.Random); },
    [](const C& c, Mask& m, Mask&) { BlockRegion(m, c.W, c.H, static_cast<uint8_t>(c.p), *c.Random); },
};

}  // namespace

// Expects 0 to 127. The order of the tests matters: 117 and 123 both fall through to Mask, on
// either side of the Pixel range.
StyleKind KindOfStyle(int style) {
  if (style == 0) return StyleKind::Custom;
  if (style <= 57) return StyleKind::Piece;
  if (style >= 118 && style <= 122) return StyleKind::Pixel;
  return StyleKind::Mask;
}

// Only for styles 1 to 57: entry 0 is null and the index is not checked.
Pieces PiecesOfStyle(int style, const FrameContext& c) { return kPieceStyles[style](c); }

// The masks must be two different objects, since styles 85 and 99 build a second shape in scratch
// and combine it with out; with a single mask, 85 would cancel itself. Earlier contents of both
// are discarded, and scratch holds nothing the caller should use afterwards.
void BuildStyleMask(int style, const FrameContext& c, Mask& out, Mask& scratch) {
  out.Reset(c.W, c.H);
  scratch.Reset(c.W, c.H);
  // Style 60 takes row 2 of the first table, style 125 row 2 of the second. A style outside both
  // ranges, such as 120, adds no shape.
  if (style >= 58 && style <= 117) kMaskStyles[style - 58](c, out, scratch);
  else if (style >= 123 && style <= 127) kScatterStyles[style - 123](c, out, scratch);
  // Done once here for all rules, whose shapes may overlap or arrive in any order.
  out.Normalize();
}

}  // namespace lumora
