// Prints the ANSI code page Windows gives this process (932 under a Japanese locale); then
// checks the forms the saver gives paths for the wide file calls, and fails on any other.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/win32/SaverText.h"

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
    // 表 and ソ end in byte 0x5C; the parts are split by characters, not bytes.
    Expect("C:\\\x95\x5C\\\x83\x5C\\x.jpg", L"C:\\\u8868\\\u30BD\\x.jpg");
    Expect("C:\\\x95\x5C\\\xC3\xA9.jpg", L"C:\\\u8868\\\u00E9.jpg");  // beside a UTF-8 part (é is not in 932)
  }
  return failures == 0 ? 0 : 1;
}
