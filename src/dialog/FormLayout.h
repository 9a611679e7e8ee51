// Where the settings dialog's controls stand: a table of them as drawn at 96 dots an inch, and
// the same form laid out at any other scale, each control grown to its text where the text
// needs more room than the scaled drawing gives (a larger system font, a longer word).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace lumora {

enum class FormParent : uint8_t { Form, Options, Exit, Readme, More, Photos };

enum class FormKind : uint8_t {
  Label,       // a line of text as wide as its text
  RightLabel,  // a line of text in a box of its own width, set right
  Button,
  Group,       // a group box: its title over a frame around the controls inside it
  Check,       // a check box or a radio button: the box, then its text
  Edit,        // a number field with arrows
  DropDown,
  Memo,
  Tabs,
};

// Control ids: the window ids of the controls, shared by the layout and the window.
enum FormId : int {
  kIdOk = 1,  // IDOK: Enter
  kIdCancel = 1002,  // not IDCANCEL: Escape must do nothing
  kIdTabs = 1010,
  kIdOriginal = 1101, kIdStretch, kIdNormalize, kIdRandomize, kIdBackcolor, kIdInterval, kIdIntervalSpin,
  kIdSpeed, kIdSpeedSpin, kIdPlayMusic, kIdCaption,
  kIdMouseMove = 1201, kIdMousePress, kIdKeyboard, kIdShowCursor, kIdEscKey,
  kIdMemo = 1301,
  kIdTextLumora = 1401, kIdAuthor, kIdWebsite, kIdTitle, kIdTextWebsite, kIdCaptionLabel,
  kIdMonitorLayout = 1501, kIdRememberOrder, kIdMetadata, kIdMotion, kIdZoom, kIdZoomSpin, kIdFill,
  // Labels and group boxes nobody addresses.
  kIdGroupImageSize = 1601, kIdGroupTransition, kIdLabelBackColour, kIdLabelInterval, kIdLabelSpeed,
  kIdGroupSequence, kIdGroupExit, kIdGroupMonitors, kIdGroupNextStart, kIdGroupMotion, kIdLabelZoom,
  kIdGroupCaptions, kIdLabelLook, kIdLabelDates, kIdGroupShapes, kIdLabelParts, kIdGroupWhich, kIdLabelLeaveOut,
  kIdTextEffect = 1701, kIdDateFormat, kIdPortraitMode, kIdCaptionParts, kIdPhotosOnly, kIdExcludePictures, kIdEachPhotoOnce,
  kIdClipsInFolders = 1801, kIdLabelClipSeconds, kIdClipSeconds, kIdClipSecondsSpin,
};

struct FormRect {
  int32_t X = 0, Y = 0, W = 0, H = 0;
  int32_t Right() const { return X + W; }
  int32_t Bottom() const { return Y + H; }
  bool operator==(const FormRect&) const = default;
};

struct FormControl {
  FormId Id;
  FormParent Parent;
  FormKind Kind;
  const char* Text;  // as the window shows it (nullptr: the show's own, known when shown)
  FormRect At96;     // in its parent's client area
};

// Every control of the form, pages after the form's own.
const std::vector<FormControl>& FormControls();

inline constexpr int32_t kFormWidth96 = 442, kFormHeight96 = 342;

// What the tab control's strip and edges take of it, around its pages.
struct FormInsets {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A length drawn at 96 dots an inch, at another resolution.
int32_t ScaleToDpi(int32_t length, uint32_t dpi);
FormRect ScaleToDpi(const FormRect& r, uint32_t dpi);

// The width in pixels of a control's text in its font at the given resolution (its own text
// for the show's texts; 0 for no text).
using MeasureText = std::function<int32_t(const FormControl&, uint32_t dpi)>;

struct FormLayout {
  uint32_t Dpi = 96;
  int32_t Width = 0, Height = 0;  // the form's client area
  FormRect Tabs, Page;            // the tab control, and its pages within the form
  std::vector<FormRect> Rects;    // one a control of FormControls(), in its parent's client area
  // The room a control's text needs at this scale: what it measures and what its kind draws
  // beside it (a check box's box, a button's edges); 0 when it has no text to fit.
  std::vector<int32_t> TextRoom;
};

// The form at a resolution; tabInsets as the system's tab control takes them at it (its strip's
// height follows the font), a usual strip when not given.
FormLayout LayOutForm(uint32_t dpi, const MeasureText& measure, const FormInsets* tabInsets = nullptr);

}  // namespace lumora
