/*
 * Turns a style number, progress and step into pixels of the screen buffer. KindOfStyle picks the
 * branch, MakeFrameContext derives the measures, and pieces, a mask, a blend or a swing then bring
 * in the new frame. Draw builds on an old frame already in screen; Render supplies it, by copying
 * it first or, between the ends of piece and mask styles, by filling in only what the new frame
 * leaves. Both go through the same masks and the same Random, so the order of frames decides what
 * the random styles draw.
 */
#include "slideshow/FrameRenderer.h"

#include <cstring>
#include <numbers>
#include <tuple>

namespace lumora {

// The returned rectangle is what the copier reports as drawn. Render needs it to keep the old
// frame off those pixels; Draw ignores it.
Rect FrameRenderer::DrawPiece(Bitmap& screen, const Bitmap& next, const Piece& piece) {
  if (piece.MirrorH || piece.MirrorV) return copier_.MirrorCopy(screen, piece.D, next, piece.S, piece.MirrorH, piece.MirrorV);
  return copier_.Copy(screen, piece.D, next, piece.S);
}

// Lists all the pieces, even one that Draw leaves out at progress 0.
FrameRenderer::Changed FrameRenderer::ChangedBy(const Pieces& pieces) {
  Changed changed;
  for (int i = 0; i < pieces.Count; ++i) {
    const Piece& piece = pieces.Items[static_cast<size_t>(i)];
    // A mirrored copy lands a pixel beyond its rectangle on the mirrored axis.
    const int32_t mx = piece.MirrorH ? 1 : 0, my = piece.MirrorV ? 1 : 0;
    // With MirrorH, a piece from column 10 to 20 is reported as 9 to 21. Nothing is clipped here,
    // so a piece at the left edge gives -1.
    changed.Rects[static_cast<size_t>(changed.Count++)] =
        Rect{piece.D.Left - mx, piece.D.Top - my, piece.D.Right + mx, piece.D.Bottom + my};
  }
  return changed;
}

FrameRenderer::Changed FrameRenderer::Draw(Bitmap& screen, const Bitmap& next, int style, int progress,
                                           int step) {
  FrameContext c = MakeFrameContext(next.Width(), next.Height(), progress, step);
  // MakeFrameContext leaves Random null, so it is set before any mask is built.
  c.Random = &Random;
  const Rect whole{0, 0, c.W, c.H};
  Changed changed;
  switch (KindOfStyle(style)) {
    case StyleKind::Piece: {
      const Pieces pieces = PiecesOfStyle(style, c);
      changed = ChangedBy(pieces);
      // The final piece is drawn only between the ends; at 100 the whole frame covers all.
      for (int i = 0; i < pieces.Count; ++i)
        if (progress != 100 && (i < pieces.Count - 1 || progress != 0))
          DrawPiece(screen, next, pieces.Items[static_cast<size_t>(i)]);
      break;
    }
    case StyleKind::Mask:
      // Built at every position: the random masks draw their numbers at the ends too.
      BuildStyleMask(style, c, mask_, scratch_);
      if (progress > 0 && progress < 100) mask_.CopyInside(screen, next);
      changed.Rects[static_cast<size_t>(changed.Count++)] = whole;
      break;
    case StyleKind::Pixel:
      if (style == 118) {
        if (progress < 100) BlendFrames(screen, next, static_cast<uint8_t>(progress));
      } else {
        // A quarter turn that closes: pi / 2 at progress 0, pi / 4 at 50, and near 0 just before
        // 100.
        const double angle = (100 - progress) * std::numbers::pi / 200;
        // The centre lies just outside one corner: top left for 119, bottom left for 120, top
        // right for 121, bottom right for 122.
        const int32_t cx = (style == 119 || style == 120) ? -1 : c.W;
        const int32_t cy = (style == 119 || style == 121) ? -1 : c.H;
        if (progress < 100) swinger_.Swing(screen, next, cx, cy, angle);
      }
      changed.Rects[static_cast<size_t>(changed.Count++)] = whole;
      break;
    case StyleKind::Custom:
      changed.Rects[static_cast<size_t>(changed.Count++)] = whole;
      break;
  }
  // Whatever the style drew, the run ends on an exact copy of the new frame; Custom styles change
  // the screen only here.
  if (progress >= 100) screen.CopyPixelsFrom(next);
  return changed;
}

FrameRenderer::Changed FrameRenderer::Render(Bitmap& screen, const Bitmap& old, const Bitmap& next, int style,
                                             int progress, int step) {
  if (KindOfStyle(style) == StyleKind::Mask && progress > 0 && progress < 100) {
    // Each pixel from the one picture or the other, written once.
    FrameContext c = MakeFrameContext(next.Width(), next.Height(), progress, step);
    c.Random = &Random;
    // Called once a frame here as in Draw, so Random advances alike on both paths.
    BuildStyleMask(style, c, mask_, scratch_);
    mask_.CopyBoth(screen, old, next);
    Changed changed;
    changed.Rects[static_cast<size_t>(changed.Count++)] = Rect{0, 0, c.W, c.H};
    return changed;
  }
  if (KindOfStyle(style) == StyleKind::Piece && progress > 0 && progress < 100) {
    // The pieces first, then the old frame where they drew nothing.
    FrameContext c = MakeFrameContext(next.Width(), next.Height(), progress, step);
    c.Random = &Random;
    const Pieces pieces = PiecesOfStyle(style, c);
    std::array<Rect, std::tuple_size_v<decltype(Pieces::Items)>> drawn{};
    for (int i = 0; i < pieces.Count; ++i) drawn[static_cast<size_t>(i)] = DrawPiece(screen, next, pieces.Items[static_cast<size_t>(i)]);
    CopyOutside(screen, old, drawn.data(), pieces.Count);
    return ChangedBy(pieces);
  }
  // The ends, and the Pixel and Custom styles at every position, need the old frame in place
  // first.
  screen.CopyPixelsFrom(old);
  return Draw(screen, next, style, progress, step);
}

}  // namespace lumora
