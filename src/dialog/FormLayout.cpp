/*
 * Holds the dialog's controls as a table drawn at 96 dots an inch and computes from it where they
 * stand at another resolution. LayOutForm scales each rectangle, widens it to its text, pushes row
 * neighbours to the right and widens groups, and at the end widens the whole form if a page needs
 * it. One index finds the same control in FormControls(), Rects and TextRoom, so the table's order
 * ties them together. Which controls share a row or a group is read from the drawing, so grown
 * text cannot change it.
 */
#include "dialog/FormLayout.h"

#include <algorithm>

namespace lumora {

namespace {

using P = FormParent;
using K = FormKind;

// What a control draws beside its text, at 96 dots an inch: a check box's box and the gap
// after it, a button's edges, a group title's gaps, a drop-down's arrow (and the colour's
// swatch before the colour's name).
int32_t BesideText96(const FormControl& c) {
  // These are lengths at 96 dots an inch; the caller scales them before adding them to text
  // already measured in pixels.
  switch (c.Kind) {
    case K::Check: return 20;
    case K::Button: return 12;
    case K::Group: return 16;
    case K::DropDown: return c.Id == kIdBackcolor ? 40 : 26;
    default: return 0;
  }
}

// The least room kept between a page's controls and its right edge.
constexpr int32_t kPageMargin96 = 2;

// Shared edges count as inside. LayOutForm applies this to drawn rectangles to find a group's
// members.
bool Inside(const FormRect& inner, const FormRect& outer) {
  return inner.X >= outer.X && inner.Y >= outer.Y && inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
}

// The tests are strict, so boxes that merely touch are in different rows. A label at Y 38 to 51
// and a drop-down at 34 to 56 share one, since 38 < 56 and 34 < 51.
bool SameRow(const FormRect& a, const FormRect& b) { return a.Y < b.Bottom() && b.Y < a.Bottom(); }

}  // namespace

// Built on the first call and shared from then on. No entry names its group: a control belongs to
// one by lying wholly within its frame on the same page, so a control moved across the frame here
// stops being pushed and enclosed with it.
const std::vector<FormControl>& FormControls() {
  static const std::vector<FormControl> kControls = {
      // The form's own: the banner, the links, the tabs and the buttons.
      {kIdTextLumora, P::Form, K::Label, "- Powered by", {33, 308, 62, 13}},
      {kIdAuthor, P::Form, K::RightLabel, nullptr, {272, 48, 144, 13}},
      {kIdWebsite, P::Form, K::RightLabel, nullptr, {140, 63, 276, 13}},
      {kIdTitle, P::Form, K::Label, nullptr, {40, 36, 228, 26}},
      {kIdTextWebsite, P::Form, K::Label, nullptr, {98, 308, 75, 13}},
      {kIdCaptionLabel, P::Form, K::Label, "Lumora Image Screensaver Properties", {44, 8, 173, 13}},
      {kIdTabs, P::Form, K::Tabs, nullptr, {29, 95, 397, 201}},
      {kIdOk, P::Form, K::Button, "&OK", {265, 305, 73, 25}},
      {kIdCancel, P::Form, K::Button, "&Cancel", {349, 305, 73, 25}},
      // "Options".
      {kIdGroupImageSize, P::Options, K::Group, "Image Size", {212, 15, 167, 50}},
      {kIdOriginal, P::Options, K::Check, "Original Size", {220, 39, 81, 17}},
      {kIdStretch, P::Options, K::Check, "Stretch", {304, 39, 65, 17}},
      {kIdGroupTransition, P::Options, K::Group, "Transition Setting", {10, 15, 191, 102}},
      {kIdLabelBackColour, P::Options, K::Label, "Background Color: ", {20, 38, 100, 13}},
      {kIdLabelInterval, P::Options, K::Label, "Image Interval (secs):", {20, 65, 110, 13}},
      {kIdLabelSpeed, P::Options, K::Label, "Effect Speed:", {20, 90, 100, 13}},
      {kIdBackcolor, P::Options, K::DropDown, nullptr, {122, 34, 69, 22}},
      {kIdInterval, P::Options, K::Edit, nullptr, {134, 61, 57, 20}},
      {kIdSpeed, P::Options, K::Edit, nullptr, {134, 87, 57, 20}},
      {kIdGroupSequence, P::Options, K::Group, "Image Sequence", {212, 71, 167, 46}},
      {kIdNormalize, P::Options, K::Check, "Normalize", {220, 91, 81, 17}},
      {kIdRandomize, P::Options, K::Check, "Shuffle", {304, 91, 65, 17}},
      {kIdPlayMusic, P::Options, K::Check, "Play background music", {20, 126, 141, 17}},
      {kIdCaption, P::Options, K::Check, "Show Image Caption", {20, 146, 141, 17}},
      // "Exit Conditions".
      {kIdGroupExit, P::Exit, K::Group, "Saver Exit Conditions", {18, 11, 255, 96}},
      {kIdMouseMove, P::Exit, K::Check, "Mouse Move Event", {38, 32, 181, 17}},
      {kIdMousePress, P::Exit, K::Check, "Mouse Button Press", {38, 56, 173, 17}},
      {kIdKeyboard, P::Exit, K::Check, "Keyboard Button Press", {38, 80, 173, 17}},
      {kIdShowCursor, P::Exit, K::Check, "Show mouse cursor && Ignore mouse events", {30, 115, 257, 17}},
      {kIdEscKey, P::Exit, K::Check, "Exit only when press ESC key ", {30, 136, 257, 17}},
      // "Readme": the memo takes the page.
      {kIdMemo, P::Readme, K::Memo, nullptr, {0, 0, 0, 0}},
      // "More Options".
      {kIdGroupMonitors, P::More, K::Group, "Several Monitors", {10, 15, 191, 46}},
      {kIdMonitorLayout, P::More, K::DropDown, nullptr, {20, 31, 171, 22}},
      {kIdGroupNextStart, P::More, K::Group, "At the Next Start", {10, 71, 191, 46}},
      {kIdRememberOrder, P::More, K::DropDown, nullptr, {20, 87, 171, 22}},
      {kIdGroupMotion, P::More, K::Group, "Moving Pictures", {212, 15, 167, 102}},
      {kIdMotion, P::More, K::Check, "Pan and zoom", {220, 35, 150, 17}},
      {kIdLabelZoom, P::More, K::Label, "Zoom (%):", {220, 65, 80, 13}},
      {kIdZoom, P::More, K::Edit, nullptr, {304, 61, 57, 20}},
      {kIdFill, P::More, K::Check, "Fill the screen", {220, 91, 150, 17}},
      {kIdMetadata, P::More, K::Check, "Caption pictures from their own details", {20, 126, 300, 17}},
      {kIdClipsInFolders, P::More, K::Check, "Clips of picture folders too", {20, 146, 181, 17}},
      {kIdLabelClipSeconds, P::More, K::Label, "Clips at most (secs):", {220, 150, 98, 13}},
      {kIdClipSeconds, P::More, K::Edit, nullptr, {322, 146, 57, 20}},
      // "Photos".
      {kIdGroupCaptions, P::Photos, K::Group, "Captions", {10, 15, 191, 108}},
      {kIdLabelLook, P::Photos, K::Label, "Look:", {20, 38, 40, 13}},
      {kIdTextEffect, P::Photos, K::DropDown, nullptr, {70, 34, 121, 22}},
      {kIdLabelDates, P::Photos, K::Label, "Dates:", {20, 66, 40, 13}},
      {kIdDateFormat, P::Photos, K::DropDown, nullptr, {70, 62, 121, 22}},
      {kIdLabelParts, P::Photos, K::Label, "Says:", {20, 94, 40, 13}},
      {kIdCaptionParts, P::Photos, K::DropDown, nullptr, {70, 90, 121, 22}},
      {kIdGroupShapes, P::Photos, K::Group, "Other Shapes", {212, 15, 167, 50}},
      {kIdPortraitMode, P::Photos, K::DropDown, nullptr, {220, 33, 150, 22}},
      {kIdGroupWhich, P::Photos, K::Group, "Pictures of Folders", {212, 71, 167, 100}},
      {kIdPhotosOnly, P::Photos, K::Check, "Photos only", {220, 87, 150, 17}},
      {kIdEachPhotoOnce, P::Photos, K::Check, "Each photo once", {220, 106, 150, 17}},
      {kIdLabelLeaveOut, P::Photos, K::Label, "Leave out (as *.png;WA*):", {220, 129, 150, 13}},
      {kIdExcludePictures, P::Photos, K::Edit, nullptr, {220, 145, 150, 20}},
  };
  return kControls;
}

// Rounds to the nearest pixel, halves away from zero: 57 at 144 dots is 85.5 and gives 86, and -57
// gives -86. The sign is taken off first because integer division truncates towards zero. The
// product is 64 bits wide so that it cannot overflow.
int32_t ScaleToDpi(int32_t length, uint32_t dpi) {
  const int64_t scaled = (int64_t(length < 0 ? -length : length) * dpi + 48) / 96;
  return static_cast<int32_t>(length < 0 ? -scaled : scaled);
}

FormRect ScaleToDpi(const FormRect& r, uint32_t dpi) {
  // Edges scaled, not sizes, so that controls that touched still touch.
  const int32_t x = ScaleToDpi(r.X, dpi), y = ScaleToDpi(r.Y, dpi);
  // The width can therefore differ by a pixel from the scaled width: X 10 and W 191 at 120 dots
  // give edges 13 and 251, so 238, where 191 alone would scale to 239.
  return {x, y, ScaleToDpi(r.X + r.W, dpi) - x, ScaleToDpi(r.Y + r.H, dpi) - y};
}

FormLayout LayOutForm(uint32_t dpi, const MeasureText& measure, const FormInsets* tabInsets) {
  // A resolution outside 48 to 960 is laid out as the nearest bound, and layout.Dpi reports that
  // bound.
  dpi = std::clamp<uint32_t>(dpi, 48, 960);
  const std::vector<FormControl>& controls = FormControls();
  const size_t n = controls.size();
  FormLayout layout;
  layout.Dpi = dpi;
  layout.Width = ScaleToDpi(kFormWidth96, dpi);
  layout.Height = ScaleToDpi(kFormHeight96, dpi);
  layout.Rects.resize(n);
  layout.TextRoom.assign(n, 0);
  // An id that is not in the table yields entry 0, so ask only for ids the table holds.
  auto index = [&](FormId id) {
    for (size_t i = 0; i < n; ++i)
      if (controls[i].Id == id) return i;
    return size_t(0);
  };
  for (size_t i = 0; i < n; ++i) {
    const FormControl& c = controls[i];
    FormRect& r = layout.Rects[i] = ScaleToDpi(c.At96, dpi);
    // These kinds keep their scaled box and a TextRoom of 0. The tabs and the memo get their final
    // size at the end.
    if (c.Kind == K::RightLabel || c.Kind == K::Edit || c.Kind == K::Memo || c.Kind == K::Tabs) continue;
    const int32_t text = measure ? measure(c, dpi) : 0;
    // Without text a control keeps its scaled width, but a label goes on and gets width 0.
    if (text <= 0 && c.Kind != K::Label) continue;
    layout.TextRoom[i] = text + ScaleToDpi(BesideText96(c), dpi);
    // A label is as wide as its text; anything else grows to its text, never shrinks.
    r.W = c.Kind == K::Label ? layout.TextRoom[i] : std::max(r.W, layout.TextRoom[i]);
  }
  // The link follows "- Powered by" after a blank.
  const FormRect& powered = layout.Rects[index(kIdTextLumora)];
  // This has to wait for the loop above, which sets the measured width of "- Powered by"; it
  // replaces the X scaled from the table.
  layout.Rects[index(kIdTextWebsite)].X = powered.Right() + ScaleToDpi(4, dpi);

  // On a page, what grew pushes what stands after it in its row (in its group, or the groups
  // themselves), keeping the drawing's gap; a group grows around what it holds.
  for (P page : {P::Options, P::Exit, P::More, P::Photos}) {
    // groupOf holds the table index of a control's group, or -1 for a control that stands directly
    // on the page.
    std::vector<size_t> groups, loose;
    std::vector<int> groupOf(n, -1);
    for (size_t i = 0; i < n; ++i) {
      if (controls[i].Parent != page) continue;
      if (controls[i].Kind == K::Group) groups.push_back(i);
    }
    for (size_t i = 0; i < n; ++i) {
      if (controls[i].Parent != page || controls[i].Kind == K::Group) continue;
      for (size_t g : groups)
        if (Inside(controls[i].At96, controls[g].At96)) groupOf[i] = static_cast<int>(g);
      if (groupOf[i] < 0) loose.push_back(i);
    }
    // Going from left to right by drawn X, each item is pushed by neighbours that already stand in
    // their final place, so one shift carries on along the row. The list is taken by value because
    // it is sorted here.
    auto pushRow = [&](std::vector<size_t> items, auto&& moved) {
      std::sort(items.begin(), items.end(), [&](size_t a, size_t b) { return controls[a].At96.X < controls[b].At96.X; });
      for (size_t b = 0; b < items.size(); ++b)
        for (size_t a = 0; a < b; ++a) {
          const FormRect &da = controls[items[a]].At96, &db = controls[items[b]].At96;
          if (!SameRow(da, db) || da.X >= db.X) continue;
          // If "Original Size" grows from 81 to 90 at 96 dots, its right edge is 310; the drawn
          // gap to "Stretch" is 304 - 301 = 3, so "Stretch" moves by 310 + 3 - 304 = 9. Drawn
          // overlaps count as no gap.
          const int32_t gap = std::max(0, ScaleToDpi(db.X, dpi) - ScaleToDpi(da.Right(), dpi));
          const int32_t shift = layout.Rects[items[a]].Right() + gap - layout.Rects[items[b]].X;
          // Nothing is pulled left: when a label turns out narrower than drawn, the field after it
          // stays put and columns remain aligned.
          if (shift > 0) moved(items[b], shift);
        }
    };
    auto move = [&](size_t i, int32_t shift) { layout.Rects[i].X += shift; };
    for (size_t g : groups) {
      std::vector<size_t> inside;
      for (size_t i = 0; i < n; ++i)
        if (groupOf[i] == static_cast<int>(g)) inside.push_back(i);
      // Members are pushed before the frame is measured, since the frame must enclose their final
      // places.
      pushRow(inside, move);
      for (size_t i : inside) {
        // The margin is the drawn distance to the frame's right edge. A drop-down in "Other
        // Shapes" that grows from 150 to 160 at 96 dots ends at 380; with its margin of 9 that
        // passes the frame's 379, so the frame becomes 380 + 8 - 212 = 176 wide.
        const int32_t margin = ScaleToDpi(controls[g].At96.Right(), dpi) - ScaleToDpi(controls[i].At96.Right(), dpi);
        FormRect& box = layout.Rects[g];
        if (layout.Rects[i].Right() + margin > box.Right())  // a grown control: the group's usual margin
          box.W = layout.Rects[i].Right() + std::min(margin, ScaleToDpi(8, dpi)) - box.X;
      }
    }
    // Groups enter this pass with their new widths, so a widened group pushes the groups and loose
    // controls to its right.
    std::vector<size_t> rowItems = loose;
    rowItems.insert(rowItems.end(), groups.begin(), groups.end());
    // Members are placed in page coordinates, not relative to their frame, so they must move along
    // with it. For a loose control the inner loop finds no match.
    pushRow(rowItems, [&](size_t i, int32_t shift) {
      move(i, shift);
      for (size_t j = 0; j < n; ++j)
        if (groupOf[j] == static_cast<int>(i)) move(j, shift);
    });
  }

  // The tabs' pages: where the strip leaves them; wider, with the form, when a page needs it.
  const FormInsets insets = tabInsets ? *tabInsets
                                      : FormInsets{ScaleToDpi(2, dpi), ScaleToDpi(23, dpi), ScaleToDpi(2, dpi),
                                                   ScaleToDpi(2, dpi)};
  FormRect& tabs = layout.Rects[index(kIdTabs)];
  int32_t pageRight = 0;
  // The form's own controls use other coordinates, and the memo is sized from the page below, so
  // neither may count here.
  for (size_t i = 0; i < n; ++i)
    if (controls[i].Parent != P::Form && controls[i].Parent != P::Readme)
      pageRight = std::max(pageRight, layout.Rects[i].Right() + ScaleToDpi(kPageMargin96, dpi));
  // With the usual insets at 96 dots a page is 397 - 4 = 393 wide. Controls reaching to 379 need
  // 381, so nothing widens; one reaching to 400 would need 402 and widen the form by 9.
  const int32_t wider = pageRight - (tabs.W - insets.Left - insets.Right);
  if (wider > 0) {
    layout.Width += wider;
    tabs.W += wider;
    // These stand at the right of the form and keep their distance from its edge; the controls on
    // the left stay.
    for (FormId id : {kIdOk, kIdCancel, kIdAuthor, kIdWebsite}) layout.Rects[index(id)].X += wider;
  }
  layout.Tabs = tabs;
  // Taken only after the widening, in the form's coordinates. The memo's rectangle below starts at
  // 0, 0 because it is relative to the page.
  layout.Page = {tabs.X + insets.Left, tabs.Y + insets.Top, tabs.W - insets.Left - insets.Right,
                 tabs.H - insets.Top - insets.Bottom};
  layout.Rects[index(kIdMemo)] = {0, 0, layout.Page.W, layout.Page.H};
  return layout;
}

}  // namespace lumora
