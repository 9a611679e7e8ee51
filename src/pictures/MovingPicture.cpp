#include "pictures/MovingPicture.h"

#include <algorithm>

#include "pictures/PortraitFill.h"
#include "pictures/Resample.h"
#include "slideshow/PixelOps.h"

namespace lumora {

void PanZoomPicture::Draw(Bitmap& frame, double ms, FramingRenderer& renderer) const {
  frame.Reshape(Width, Height);
  const Rect client{0, 0, Width, Height};
  const Rect place = Path.Destination();
  if (!Backdrop.Empty())
    for (const Rect& r : Around(client, place))
      for (int32_t y = r.Top; y < r.Bottom; ++y)
        CopyPixels(frame.Row(y) + 3 * r.Left, Backdrop.Row(y) + 3 * r.Left, r.Width());
  renderer.Draw(frame, place, Kept, Path.At(ms / DurationMs), Scale);
  if (!Caption.Empty()) DrawCaptionLayer(frame, Caption);
}

std::shared_ptr<PanZoomPicture> MakeMovingPicture(Bitmap decoded, const LoadedSize& own, Composition& c, int32_t w,
                                                 int32_t h, TColor colour, TextRenderer* text,
                                                 const MotionSettings& motion, uint32_t seed, double durationMs,
                                                 Bitmap& first) {
  auto m = std::make_shared<PanZoomPicture>();
  const int32_t ownW = std::max(own.Width, 1), ownH = std::max(own.Height, 1);
  const Rect client{0, 0, w, h};
  // Over the fill, a picture far from the screen's shape moves within its fitted place rather
  // than being cut to the screen's shape.
  const bool overFill = c.PortraitMode == 1;
  const Rect place = MotionDestination(ownW, ownH, client, motion.Fill && !(overFill && FarInShape(ownW, ownH, w, h)),
                                       c.FitAlways);
  int32_t keptW = 0, keptH = 0;
  MotionKeptSize(ownW, ownH, place.Width(), place.Height(), motion.ZoomPercent, keptW, keptH);
  // Decoded larger than needed (or at its own size), it is shrunk by averaging once here.
  if (decoded.Width() > keptW && decoded.Height() > keptH) decoded = Resample(decoded, keptW, keptH);
  m->Scale = static_cast<double>(decoded.Width()) / ownW;
  m->Kept = std::move(decoded);
  m->Path = MotionPath(ownW, ownH, place, motion.ZoomPercent, seed);
  m->DurationMs = std::max(durationMs, 1.0);
  m->Width = w;
  m->Height = h;
  if (place != client) m->Backdrop = overFill ? BlurredFill(m->Kept, w, h, place) : Backdrop(c, w, h, colour);
  CaptionFromPicture(c, text, own);
  c.FittedHeight = place.Height();  // captions below or above go by the picture's place
  m->Caption = MakeCaptionLayer(c, w, h, text);
  FramingRenderer renderer;
  m->Draw(first, 0, renderer);
  return m;
}

}  // namespace lumora
