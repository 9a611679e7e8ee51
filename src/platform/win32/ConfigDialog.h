// TDistributeConfigForm: the settings dialog of the configuration run modes, a borderless
// window drawing its own frame, built from standard controls bound to the dialog model.
#pragma once

#include <windows.h>

#include <array>

#include <vector>

#include "dialog/ConfigModel.h"
#include "dialog/FormLayout.h"
#include "system/FileSystem.h"
#include "settings/SaverData.h"

namespace lumora {

// Keeps references to the settings and the file system, so both must outlive the form.
// CreateControls makes the windows and fills the handle members; ApplyLayout then gives them fonts
// and places, and has MakeSkin redraw the frame. ApplyLayout uses those handles without checking
// them, so it must not run first.
class TDistributeConfigForm {
 public:
  TDistributeConfigForm(SaverData& data, FileSystem& files) : data_(data), files_(files) {}
  ~TDistributeConfigForm();
  TDistributeConfigForm(const TDistributeConfigForm&) = delete;
  TDistributeConfigForm& operator=(const TDistributeConfigForm&) = delete;

  bool Show();
  HWND Handle() const { return hwnd_; }
  // Keyboard navigation, Enter for OK; true when the message was used.
  bool PreTranslate(MSG& msg);

 private:
  static constexpr const char* kPageClassName = "LumoraConfigPage";
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK PageProcedure(HWND hwnd, UINT message, WPARAM w, LPARAM l);
  LRESULT OnMessage(UINT message, WPARAM w, LPARAM l);
  void CreateControls();
  void ApplyLayout(const RECT* suggested);
  int32_t TextWidth(const FormControl& c, HWND w) const;
  // Uses dpi_, which ApplyLayout refreshes at its start; before that, lengths are scaled for the
  // default of 96.
  int S(int length) const { return ScaleToDpi(length, dpi_); }
  void MakeSkin();
  void FormShow();
  void _BtnOKClick();
  void Button1Click();
  void ShowCursorCheckClick();
  void MotionCheckClick();
  void _TextWebsiteClick(HWND label);
  void SelectPage(int tab);
  void OnColourChosen();
  void ClampSpin(HWND edit);
  LRESULT OnCommand(WPARAM w, LPARAM l);
  LRESULT OnCtlColor(HDC dc, HWND control);
  void OnDrawColourItem(const DRAWITEMSTRUCT& item);
  bool IsLink(HWND control) const;
  void AddHint(HWND control, const std::string& text);
  bool Checked(HWND button) const;
  void SetChecked(HWND button, bool on);

  SaverData& data_;
  FileSystem& files_;
  // ApplyLayout takes the author line's font and top edge from state_, so both must be settled
  // before it runs.
  ConfigDialogState state_, opened_;
  HWND hwnd_ = nullptr, tabs_ = nullptr, tooltip_ = nullptr;
  std::array<HWND, kTabCount> pages_{};
  // Needs one -1 for each page: an entry left out of the list would start as 0, which means the
  // first tab and not a hidden one.
  std::array<int, kTabCount> tabOfPage_{-1, -1, -1, -1, -1};  // index in the tab strip, -1 when hidden
  HWND textLumora_ = nullptr, authorLabel_ = nullptr, websiteLabel_ = nullptr, titleLabel_ = nullptr,
       textWebsite_ = nullptr, captionLabel_ = nullptr;
  HWND originalRadio_ = nullptr, stretchRadio_ = nullptr, normalizeRadio_ = nullptr, randomizeRadio_ = nullptr;
  HWND backcolorCb_ = nullptr, intervalEdit_ = nullptr, intervalSpin_ = nullptr, speedEdit_ = nullptr,
       speedSpin_ = nullptr, playMusicCheck_ = nullptr, captionCheck_ = nullptr;
  HWND mouseMoveCheck_ = nullptr, mousePressCheck_ = nullptr, keyboardCheck_ = nullptr, showCursorCheck_ = nullptr,
       escKeyCheck_ = nullptr, memo_ = nullptr;
  HWND monitorCb_ = nullptr, rememberCb_ = nullptr, metadataCheck_ = nullptr, motionCheck_ = nullptr,
       zoomLabel_ = nullptr, zoomEdit_ = nullptr, zoomSpin_ = nullptr, fillCheck_ = nullptr,
       clipsInFoldersCheck_ = nullptr, clipSecondsEdit_ = nullptr, clipSecondsSpin_ = nullptr;
  HWND lookCb_ = nullptr, datesCb_ = nullptr, portraitCb_ = nullptr, partsCb_ = nullptr, photosOnlyCheck_ = nullptr,
       excludeEdit_ = nullptr, eachOnceCheck_ = nullptr;
  // The controls only borrow these through WM_SETFONT, so the form has to keep them alive and
  // delete them itself.
  HFONT font_ = nullptr, titleFont_ = nullptr, linkFont_ = nullptr, vendorFont_ = nullptr;
  HBITMAP skin_ = nullptr;
  // skinBrush_ is made from skin_, and MakeSkin replaces the two together.
  HBRUSH faceBrush_ = nullptr, skinBrush_ = nullptr;
  COLORREF customColour_ = 0;
  int colourIndex_ = 0;
  uint32_t dpi_ = 96;
  FormLayout layout_;
  // Index i here, in FormControls() and in layout_.Rects means the same control. The tab pages and
  // the spin arrows are not in it.
  std::vector<HWND> windows_;  // one a control of FormControls()
  bool dragging_ = false;
  POINT dragStart_{};
};

}  // namespace lumora
