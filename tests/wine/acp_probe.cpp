// Prints the ANSI code page Windows gives this process (932 under a Japanese locale); then
// checks the forms the saver gives paths for the wide file calls, and fails on any other.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "platform/win32/SaverText.h"
#include "settings/Text.h"

namespace {

int failures = 0;

void Expect(const std::string& path, const std::wstring& want) {
  const std::wstring got = lumora::win32::WidePath(path);
  if (got == want) return;
  ++failures;
  std::printf("WidePath(%s): got %ls, want %ls\n", path.c_str(), got.c_str(), want.c_str());
}

}  // namespace

int main() {
  const UINT acp = GetACP();
  std::printf("%u\n", acp);
  const std::string deep = std::string(130, 'd') + "\\" + std::string(130, 'e') + "\\x.jpg";
  const std::wstring wideDeep = std::wstring(130, L'd') + L"\\" + std::wstring(130, L'e') + L"\\x.jpg";
  Expect("C:\\short\\x.jpg", L"C:\\short\\x.jpg");
  Expect("C:\\" + deep, L"\\\\?\\C:\\" + wideDeep);
  Expect("C:/" + deep, L"\\\\?\\C:\\" + wideDeep);  // the long form takes only backslashes
  Expect("\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + wideDeep);
  Expect("\\\\?\\C:\\" + deep, L"\\\\?\\C:\\" + wideDeep);
  if (acp == 932) {
    // Names whose bytes end in 0x5C inside a character (表, ソ, 十), also where the bytes before
    // it would read as UTF-8: the parts are split by the code page's characters, not bytes.
    const struct {
      const char* path;
      const wchar_t* want;
    } paths[] = {
        {"C:\\\x95\x5C\\\x83\x5C\\x.jpg", L"C:\\\u8868\\\u30BD\\x.jpg"},
        {"C:\\\x95\x5C\\\xC3\xA9.jpg", L"C:\\\u8868\\\u00E9.jpg"},  // beside a UTF-8 part (é is not in 932)
        {"C:\\\xC3\x83\x5C.jpg", L"C:\\\uFF83\u30BD.jpg"},         // ﾃソ: C3 83 is UTF-8's Ã
        {"C:\\\xE0\xA0\x8F\x5C\\x.jpg", L"C:\\\u71FF\u5341\\x.jpg"},  // E0 A0 8F is UTF-8 too
        {"C:\\\x95\x5C\\\xC5\x9D.jpg", L"C:\\\u8868\\\u015D.jpg"},   // a UTF-8 ŝ beside: 9D leads in 932
    };
    for (const auto& p : paths) Expect(p.path, p.want);
    // Names that differ in a trail byte are two names: カ/ニ, 陰/餌; ASCII letters still fold.
    lumora::UseSystemCodePage();
    const struct {
      const char* a;
      const char* b;
      bool same;
    } names[] = {{"\x83\x4A.jpg", "\x83\x6A.jpg", false},
                 {"\x89\x41.jpg", "\x89\x61.jpg", false},
                 {"A\x83\x4A.JPG", "a\x83\x4A.jpg", true},
                 {"\xC3.jpg", "\xE3.jpg", false}};
    for (const auto& n : names) {
      if (lumora::SameText(n.a, n.b) == n.same && (lumora::FoldedText(n.a) == lumora::FoldedText(n.b)) == n.same)
        continue;
      ++failures;
      std::printf("SameText(%s, %s) is not %d\n", n.a, n.b, n.same);
    }
  }
  return failures == 0 ? 0 : 1;
}
