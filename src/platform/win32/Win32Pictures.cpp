/*
 * Turns icons, metafiles and whatever the system's WIC decoders read into the saver's Bitmap. Load
 * picks the route by extension: GDI draws icons and metafiles on a DibCanvas made with the surface
 * colour, and the rest is decoded in bands of rows laid over that colour. Each route passes its
 * size through SaneSize before it makes a surface, and writes the caller's bitmap only after
 * drawing or decoding has succeeded. The functions that use WIC declare their ComScope ahead of
 * the interface pointers, so that the pointers are released before COM is closed.
 */
#include "platform/win32/Win32Pictures.h"

#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <optional>
#include <string>

#include "pictures/BmpDecoder.h"
#include "pictures/PixelRows.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/SaverText.h"
#include "platform/win32/Win32FileSystem.h"

namespace lumora {

namespace {

// The product is taken in 64 bits, as two 32-bit sides can overflow: 65536 by 65536 would wrap to
// 0. Zero and negative sizes, which a failed query or a reversed frame gives, are refused too.
bool SaneSize(LONG w, LONG h) {
  return w > 0 && h > 0 && w <= kMaxPictureSide && h <= kMaxPictureSide && int64_t(w) * h <= kMaxPicturePixels;
}

bool LoadIcon(const std::string& path, TColor colour, Bitmap& out) {
  // Sizes of 0 without LR_DEFAULTSIZE ask for the image's own size instead of the system's icon
  // size.
  HICON icon = static_cast<HICON>(LoadImageW(nullptr, win32::WidePath(path).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  if (!icon) return false;
  ICONINFO info{};
  bool ok = false;
  if (GetIconInfo(icon, &info)) {
    BITMAP bm{};
    // A black and white icon has no colour bitmap; its mask holds two images, one above the other,
    // so a 32 by 64 mask is a 32 by 32 icon. If neither bitmap can be queried, bm stays zero and
    // SaneSize refuses it.
    if (info.hbmColor) GetObject(info.hbmColor, sizeof bm, &bm);
    else if (info.hbmMask && GetObject(info.hbmMask, sizeof bm, &bm)) bm.bmHeight /= 2;
    if (SaneSize(bm.bmWidth, bm.bmHeight)) {
      DibCanvas canvas(bm.bmWidth, bm.bmHeight, colour);
      ok = canvas.Valid() && DrawIconEx(canvas.Dc(), 0, 0, icon, bm.bmWidth, bm.bmHeight, 0, nullptr, DI_NORMAL);
      if (ok) canvas.CopyTo(out);
    }
    // GetIconInfo makes copies of both bitmaps, which are the caller's to delete, apart from the
    // icon itself.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  DestroyIcon(icon);
  return ok;
}

// Scales the whole metafile to fill a w by h canvas. The metafile stays the caller's to delete,
// whatever the result.
bool PlayMetafile(HENHMETAFILE meta, LONG w, LONG h, TColor colour, Bitmap& out) {
  if (!SaneSize(w, h)) return false;
  DibCanvas canvas(w, h, colour);
  RECT frame{0, 0, w, h};
  const bool ok = canvas.Valid() && PlayEnhMetaFile(canvas.Dc(), meta, &frame);
  if (ok) canvas.CopyTo(out);
  return ok;
}

bool LoadEnhancedMetafile(const std::string& path, TColor colour, Bitmap& out) {
  HENHMETAFILE meta = GetEnhMetaFileW(win32::WidePath(path).c_str());
  if (!meta) return false;
  ENHMETAHEADER header{};
  bool ok = false;
  // The bounds include their last row and column, hence the 1 added: 0 to 99 is 100 pixels.
  if (GetEnhMetaFileHeader(meta, sizeof header, &header))
    ok = PlayMetafile(meta, header.rclBounds.right - header.rclBounds.left + 1,
                      header.rclBounds.bottom - header.rclBounds.top + 1, colour, out);
  DeleteEnhMetaFile(meta);
  return ok;
}

// A Windows metafile with the placeable header that gives its size; one without it has no
// size of its own and is refused.
bool LoadWindowsMetafile(const std::string& path, TColor colour, Bitmap& out) {
  bool truncated = false;
  const std::optional<std::string> file = Win32FileSystem().ReadFilePrefix(path, static_cast<size_t>(kMaxPictureFileBytes), truncated);
  // A metafile cut off at the size limit would lack its last records, so it is refused whole.
  if (!file || truncated) return false;
  const std::string& bytes = *file;
  // The placeable header takes 22 bytes and the standard header after it at least 18. This check
  // also keeps the fixed offsets read below inside the string.
  if (bytes.size() < 22 + 18) return false;
  // Little-endian. The casts to uint8_t stop a char of 0x80 or more from extending its sign into
  // the high byte.
  auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
  if (u16(0) != 0xCDD7 || u16(2) != 0x9AC6) return false;
  // The frame's corners are signed, since it may begin left of or above the origin.
  const int16_t left = static_cast<int16_t>(u16(6)), top = static_cast<int16_t>(u16(8));
  const int16_t right = static_cast<int16_t>(u16(10)), bottom = static_cast<int16_t>(u16(12));
  const uint16_t inch = u16(14);
  if (inch == 0) return false;
  // The frame is in units of which inch make one inch, and is brought to 96 pixels per inch: 2880
  // units at 1440 to the inch give 192 pixels. A reversed frame comes out negative and is refused
  // by PlayMetafile.
  const LONG w = MulDiv(right - left, 96, inch), h = MulDiv(bottom - top, 96, inch);
  // Only the standard metafile is passed on, without the 22 bytes of placeable header, which this
  // call does not take.
  HENHMETAFILE meta = SetWinMetaFileBits(static_cast<UINT>(bytes.size() - 22),
                                         reinterpret_cast<const BYTE*>(bytes.data() + 22), nullptr, nullptr);
  if (!meta) return false;
  const bool ok = PlayMetafile(meta, w, h, colour, out);
  DeleteEnhMetaFile(meta);
  return ok;
}

using Microsoft::WRL::ComPtr;

// COM on this thread for the length of a call: pictures load on the show's worker threads.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  // Each successful CoInitializeEx, S_FALSE for a thread already initialised included, needs one
  // CoUninitialize. RPC_E_CHANGED_MODE added no reference, so nothing is given back for it.
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // A thread that already chose the other model still has COM.
  bool Ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

ComPtr<IWICImagingFactory> ImagingFactory() {
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))))
    return nullptr;
  return factory;
}

// The EXIF orientation, where the file's metadata gives one.
int WicOrientation(IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame) {
  ComPtr<IWICMetadataQueryReader> reader;
  if (FAILED(frame->GetMetadataQueryReader(&reader))) return 0;
  GUID container{};
  decoder->GetContainerFormat(&container);
  const wchar_t* byContainer = container == GUID_ContainerFormatJpeg  ? L"/app1/ifd/{ushort=274}"
                               : container == GUID_ContainerFormatTiff ? L"/ifd/{ushort=274}"
                                                                       : nullptr;
  for (const wchar_t* name : {byContainer, L"System.Photo.Orientation"}) {
    if (!name) continue;
    PROPVARIANT value;
    PropVariantInit(&value);
    int orientation = 0;
    // The type is tested before uiVal is read, as the union holds something else for other types.
    if (SUCCEEDED(reader->GetMetadataByName(name, &value)) && value.vt == VT_UI2 && value.uiVal >= 1 &&
        value.uiVal <= 8)
      orientation = value.uiVal;
    PropVariantClear(&value);
    if (orientation) return orientation;
  }
  return 0;
}

// The frame's embedded colour profile, if it has one.
std::string WicProfile(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame) {
  UINT count = 0;
  // Asked with no room, the call gives only the number of contexts. More than 16 is treated as no
  // profile.
  if (FAILED(frame->GetColorContexts(0, nullptr, &count)) || count == 0 || count > 16) return {};
  std::vector<ComPtr<IWICColorContext>> held(count);
  std::vector<IWICColorContext*> contexts(count);
  for (UINT i = 0; i < count; ++i) {
    // GetColorContexts fills in objects that exist already, so each one is created first; held
    // owns them while contexts lends the plain pointers.
    if (FAILED(factory->CreateColorContext(&held[i]))) return {};
    contexts[i] = held[i].Get();
  }
  UINT got = 0;
  if (FAILED(frame->GetColorContexts(count, contexts.data(), &got))) return {};
  for (UINT i = 0; i < std::min(got, count); ++i) {
    WICColorContextType type{};
    UINT size = 0;
    // A context may name just an EXIF colour space and carry no profile bytes; such contexts are
    // passed over.
    if (FAILED(contexts[i]->GetType(&type)) || type != WICColorContextProfile) continue;
    // The first call gives the size alone; an empty profile or one over 64 MB is skipped and the
    // next context tried.
    if (FAILED(contexts[i]->GetProfileBytes(0, nullptr, &size)) || size == 0 || size > (64u << 20)) continue;
    std::string bytes(size, '\0');
    if (SUCCEEDED(contexts[i]->GetProfileBytes(size, reinterpret_cast<BYTE*>(bytes.data()), &size)))
      return bytes.substr(0, size);
  }
  return {};
}

// The first frame through the system's imaging decoders, in 32-bit RGBA bands laid over the
// colour. A profile is applied here, before the colour shows through transparent pixels.
bool LoadWithImaging(const std::string& path, const std::string& ext, TColor colour, Bitmap& out,
                     PictureMetadata& meta, std::string& error) {
  ComScope com;
  if (!com.Ready()) return false;
  ComPtr<IWICImagingFactory> factory = ImagingFactory();
  ComPtr<IWICBitmapDecoder> decoder;
  if (!factory) return false;
  const HRESULT opened = factory->CreateDecoderFromFilename(win32::WidePath(path).c_str(), nullptr, GENERIC_READ,
                                                            WICDecodeMetadataCacheOnDemand, &decoder);
  // No decoder knows the file: not a kind of picture, rather than a damaged one.
  if (opened == WINCODEC_ERR_COMPONENTNOTFOUND) return false;
  // Set ahead of the steps that can fail, so that each early return below reports it; success
  // clears it at the end.
  error = "damaged, or a kind of its pictures that the system's decoders do not read";
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(opened) || FAILED(decoder->GetFrame(0, &frame))) return false;
  UINT w = 0, h = 0;
  if (FAILED(frame->GetSize(&w, &h))) return false;
  // The unsigned sides are compared before the casts, so that a side too big for LONG is never
  // narrowed.
  if (w > UINT(kMaxPictureSide) || h > UINT(kMaxPictureSide) || !SaneSize(LONG(w), LONG(h))) {
    error = "larger than the pictures the saver shows";
    return false;
  }
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return false;
  // A HEIF's own transformations are the decoder's to apply; an EXIF one on top turns it twice.
  if (!IsHeifExtension(ext)) meta.Orientation = WicOrientation(decoder.Get(), frame.Get());
  std::unique_ptr<ColourConversion> conversion;
  const std::string profile = WicProfile(factory.Get(), frame.Get());
  if (!profile.empty()) conversion = ColourConversion::FromProfile(profile, ColourConversion::Layout::RGBA);
  // Stays false when there is a profile but no conversion could be made from it.
  meta.IccApplied = conversion != nullptr;

  Bitmap picture;
  picture.Reshape(static_cast<int>(w), static_cast<int>(h));  // every row is written below
  constexpr UINT kBand = 64;
  const UINT stride = w * 4;
  // One buffer serves all bands, sized for the tallest: a height of 150 is read as 64, 64 and 22
  // rows.
  std::vector<uint8_t> band(size_t(stride) * std::min(kBand, h));
  for (UINT top = 0; top < h; top += kBand) {
    const UINT rows = std::min(kBand, h - top);
    const WICRect rect{0, INT(top), INT(w), INT(rows)};
    if (FAILED(converter->CopyPixels(&rect, stride, stride * rows, band.data()))) return false;
    for (UINT y = 0; y < rows; ++y) {
      uint8_t* row = band.data() + size_t(y) * stride;
      // The converter gives BGRA, while the colour conversion and PutRow are told RGBA, so red and
      // blue change places first.
      for (UINT x = 0; x < w; ++x) std::swap(row[x * 4], row[x * 4 + 2]);
      if (conversion) conversion->ConvertRow(row, int(w));
      PutRow(picture.Row(int(top + y)), row, int(w), RowSource::RGBA, colour);
    }
  }
  out = std::move(picture);
  error.clear();
  return true;
}

}  // namespace

bool Win32Pictures::Load(const std::string& path, const std::string& ext, TColor colour, Bitmap& out,
                         PictureMetadata& meta, std::string& error) {
  // An icon that GDI cannot load or draw goes on to the imaging decoders; metafiles have no such
  // second try.
  if (ext == ".ICO" && LoadIcon(path, colour, out)) return true;
  if (ext == ".EMF") return LoadEnhancedMetafile(path, colour, out);
  if (ext == ".WMF") return LoadWindowsMetafile(path, colour, out);
  return LoadWithImaging(path, ext, colour, out, meta, error);
}

std::vector<std::string> RegisteredPictureExtensions() {
  std::vector<std::string> found;
  ComScope com;
  if (!com.Ready()) return found;
  ComPtr<IWICImagingFactory> factory = ImagingFactory();
  ComPtr<IEnumUnknown> decoders;
  if (!factory || FAILED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, &decoders)))
    return found;
  ComPtr<IUnknown> item;
  ULONG fetched = 0;
  while (decoders->Next(1, &item, &fetched) == S_OK && fetched == 1) {
    ComPtr<IWICBitmapCodecInfo> info;
    UINT size = 0;
    if (SUCCEEDED(item.As(&info)) && SUCCEEDED(info->GetFileExtensions(0, nullptr, &size)) && size > 0 &&
        size < 4096) {
      std::wstring names(size, L'\0');
      if (SUCCEEDED(info->GetFileExtensions(size, names.data(), &size))) {
        names.resize(wcsnlen(names.c_str(), names.size()));
        // ".tiff,.tif": ASCII names only; anything else is no extension a folder lists.
        std::string ext;
        // One step past the end acts as a comma, so that the last name is stored like the others.
        for (size_t i = 0; i <= names.size(); ++i) {
          const wchar_t c = i < names.size() ? names[i] : L',';
          if (c == L',' || c == L';' || c == L' ') {
            if (ext.size() > 1 && ext[0] == '.') found.push_back(ext);
            ext.clear();
          } else if (c < 128 && ext.size() < 16) {
            ext += static_cast<char>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
          } else {
            // Marks the name as bad: it no longer begins with a dot, so whatever follows, it is
            // dropped at the next separator. Characters outside ASCII and names over 16 characters
            // end here.
            ext = "!";
          }
        }
      }
    }
    item.Reset();
  }
  return found;
}

}  // namespace lumora
