// The settings dialog's layout at every scale Windows offers: each control where the 96-dpi
// drawing puts it, scaled, and wherever a text needs more room, room for it without a control
// on top of another or outside its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>

#include "dialog/FormLayout.h"

namespace lumora {
namespace {

constexpr uint32_t kScales[] = {96, 120, 144, 168, 192, 240};

// A font of a given width a letter (in tenths of a pixel at 96 dots an inch); the dialog's is
// about 4.5 pixels.
int32_t Letters(const std::string& text) {
  int32_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // UTF-8 continuation
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;  // a mnemonic's mark
    ++n;
  }
  return n;
}

using Texts = std::map<int, std::string>;

MeasureText MeasureWith(const Texts& texts, int32_t tenthsALetter96) {
  return [texts, tenthsALetter96](const FormControl& c, uint32_t dpi) {
    const auto own = texts.find(c.Id);
    const std::string text = own != texts.end() ? own->second : c.Text ? c.Text : "";
    return ScaleToDpi((Letters(text) * tenthsALetter96 + 9) / 10, dpi);
  };
}

// The show's texts, and the longest entries of the drop-downs: texts that fit the drawing.
const Texts kShowTexts = {{kIdTitle, "Harbour"}, {kIdTextWebsite, "www.lumora.example"},
                          {kIdMonitorLayout, "Each monitor its own show"}, {kIdRememberOrder, "Go on, in list order too"},
                          {kIdBackcolor, "Olive"}, {kIdTextEffect, "Soft shadow"}, {kIdDateFormat, "Month and year"},
                          {kIdCaptionParts, "Description or date"}, {kIdPortraitMode, "Over a blurred fill"}};

Texts German() {
  Texts t = kShowTexts;
  const Texts words = {
      {kIdTextLumora, "- Unterstützt von"}, {kIdCaptionLabel, "Eigenschaften des Lumora-Bildschirmschoners"},
      {kIdOk, "&OK"}, {kIdCancel, "&Abbrechen"}, {kIdGroupImageSize, "Bildgröße"},
      {kIdOriginal, "Originalgröße"}, {kIdStretch, "Strecken"}, {kIdGroupTransition, "Übergangseinstellungen"},
      {kIdLabelBackColour, "Hintergrundfarbe: "}, {kIdLabelInterval, "Bildintervall (Sek.):"},
      {kIdLabelSpeed, "Effektgeschwindigkeit:"}, {kIdGroupSequence, "Bildreihenfolge"}, {kIdNormalize, "Normal"},
      {kIdRandomize, "Zufällig"}, {kIdPlayMusic, "Hintergrundmusik abspielen"},
      {kIdCaption, "Bildunterschrift anzeigen"}, {kIdGroupExit, "Bedingungen zum Beenden"},
      {kIdMouseMove, "Mausbewegung"}, {kIdMousePress, "Maustaste gedrückt"}, {kIdKeyboard, "Tastendruck"},
      {kIdShowCursor, "Mauszeiger anzeigen && Mausereignisse übergehen"},
      {kIdEscKey, "Nur mit der ESC-Taste beenden"}, {kIdGroupMonitors, "Mehrere Bildschirme"},
      {kIdMonitorLayout, "Jeder Bildschirm seine eigene Schau"}, {kIdGroupNextStart, "Beim nächsten Start"},
      {kIdRememberOrder, "Weiter, auch in der Reihenfolge der Liste"}, {kIdGroupMotion, "Bewegte Bilder"},
      {kIdMotion, "Schwenken und zoomen"}, {kIdLabelZoom, "Zoom (%):"}, {kIdFill, "Bildschirm füllen"},
      {kIdMetadata, "Bildunterschriften aus den eigenen Angaben der Bilder"}, {kIdBackcolor, "Eigene"},
      {kIdGroupCaptions, "Bildunterschriften"}, {kIdLabelLook, "Aussehen:"}, {kIdTextEffect, "Weicher Schatten"},
      {kIdLabelDates, "Datum:"}, {kIdDateFormat, "Monat und Jahr"}, {kIdGroupShapes, "Andere Formen"},
      {kIdPortraitMode, "Über einer unscharfen Füllung"}, {kIdLabelParts, "Sagt:"},
      {kIdCaptionParts, "Beschreibung oder Datum"}, {kIdGroupWhich, "Bilder der Ordner"},
      {kIdPhotosOnly, "Nur Fotos"}, {kIdLabelLeaveOut, "Weglassen (wie *.png;WA*):"},
      {kIdEachPhotoOnce, "Jedes Foto einmal"}};
  for (const auto& [id, text] : words) t[id] = text;
  return t;
}

}  // namespace

void PrintTo(const FormRect& r, std::ostream* os) { *os << "{" << r.X << ", " << r.Y << ", " << r.W << ", " << r.H << "}"; }

namespace {

bool Overlap(const FormRect& a, const FormRect& b) {
  return a.X < b.Right() && b.X < a.Right() && a.Y < b.Bottom() && b.Y < a.Bottom();
}

bool Holds(const FormRect& group, const FormRect& r) {
  return r.X >= group.X && r.Right() <= group.Right() && r.Y >= group.Y && r.Bottom() <= group.Bottom();
}

// Every text has its room, every control lies in its parent, and no two overlap but a group and
// what it holds.
void ExpectSound(const FormLayout& l, const std::string& what) {
  const std::vector<FormControl>& controls = FormControls();
  for (size_t i = 0; i < controls.size(); ++i) {
    const FormControl& c = controls[i];
    const FormRect& r = l.Rects[i];
    SCOPED_TRACE(what + " at " + std::to_string(l.Dpi) + " dpi, control " + std::to_string(c.Id));
    EXPECT_GE(r.W, l.TextRoom[i]);
    const FormRect parent = c.Parent == FormParent::Form ? FormRect{0, 0, l.Width, l.Height}
                                                         : FormRect{0, 0, l.Page.W, l.Page.H};
    EXPECT_TRUE(Holds(parent, r)) << r.X << "," << r.Y << " " << r.W << "x" << r.H;
    for (size_t j = 0; j < i; ++j) {
      if (controls[j].Parent != c.Parent || c.Kind == FormKind::Memo) continue;
      const bool grouped = (controls[j].Kind == FormKind::Group && Holds(l.Rects[j], r)) ||
                           (c.Kind == FormKind::Group && Holds(r, l.Rects[j]));
      if (!grouped) {
        EXPECT_FALSE(Overlap(r, l.Rects[j])) << "over control " << controls[j].Id;
      }
    }
  }
}

TEST(FormLayout, AtEveryScaleEachControlStandsWhereTheDrawingPutsItScaled) {
  for (uint32_t dpi : kScales) {
    const FormLayout l = LayOutForm(dpi, MeasureWith(kShowTexts, 45));
    ExpectSound(l, "English");
    EXPECT_EQ(l.Width, ScaleToDpi(kFormWidth96, dpi));
    EXPECT_EQ(l.Height, ScaleToDpi(kFormHeight96, dpi));
    const std::vector<FormControl>& controls = FormControls();
    for (size_t i = 0; i < controls.size(); ++i) {
      const FormControl& c = controls[i];
      if (c.Kind == FormKind::Label || c.Kind == FormKind::Memo) continue;  // labels take their text's width
      EXPECT_EQ(l.Rects[i], ScaleToDpi(c.At96, dpi)) << "control " << c.Id << " at " << dpi << " dpi";
    }
  }
  // Edges are scaled, so that what touched at 96 dpi touches at 150 %: OK, then Cancel.
  const FormLayout l = LayOutForm(144, MeasureWith(kShowTexts, 45));
  EXPECT_EQ(l.Rects[7], (FormRect{398, 458, 109, 37}));
  EXPECT_EQ(l.Rects[8], (FormRect{524, 458, 109, 37}));
  EXPECT_EQ(l.Page, (FormRect{47, 178, 589, 263}));
}

TEST(FormLayout, LongerWordsAndLargerFontsGrowTheirControlsAndPushWhatFollows) {
  for (uint32_t dpi : kScales) {
    ExpectSound(LayOutForm(dpi, MeasureWith(German(), 45)), "German");
    ExpectSound(LayOutForm(dpi, MeasureWith(kShowTexts, 70)), "a wider font");
  }
  // "Originalgröße" outgrows its place and pushes "Strecken" to the right, keeping the gap;
  // the group grows around both and the page, the tabs and the form with it.
  const FormLayout l = LayOutForm(192, MeasureWith(German(), 70));
  const FormLayout plain = LayOutForm(192, MeasureWith(kShowTexts, 45));
  const FormRect original = l.Rects[10], stretch = l.Rects[11];
  EXPECT_EQ(original.W, ScaleToDpi(13 * 7, 192) + ScaleToDpi(20, 192));
  EXPECT_EQ(stretch.X, original.Right() + ScaleToDpi(3, 192));
  EXPECT_GT(l.Width, plain.Width);
  EXPECT_EQ(l.Tabs.W - plain.Tabs.W, l.Width - plain.Width);
  EXPECT_EQ(l.Rects[8].X - plain.Rects[8].X, l.Width - plain.Width);  // Cancel stays at the right
}

TEST(FormLayout, TheTabControlsOwnStripDecidesWhereThePagesAre) {
  const FormInsets strip{4, 40, 4, 4};
  const FormLayout l = LayOutForm(192, MeasureWith(kShowTexts, 45), &strip);
  EXPECT_EQ(l.Page, (FormRect{l.Tabs.X + 4, l.Tabs.Y + 40, l.Tabs.W - 8, l.Tabs.H - 44}));
  const auto memo = std::find_if(FormControls().begin(), FormControls().end(),
                                 [](const FormControl& c) { return c.Id == kIdMemo; });
  EXPECT_EQ(l.Rects[static_cast<size_t>(memo - FormControls().begin())], (FormRect{0, 0, l.Page.W, l.Page.H}));
}

}  // namespace
}  // namespace lumora
