// A small JSON writer for the tool's reports. Text is the saver's 8-bit text: bytes above
// 127 come out as the code points U+0080 to U+00FF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view name);
  JsonWriter& String(std::string_view text);
  JsonWriter& Number(int64_t n);
  JsonWriter& Decimal(double d);  // six places, as degrees of a position need
  JsonWriter& Bool(bool b);

  const std::string& Text() const { return out_; }

 private:
  void Separate();
  void Indent();

  std::string out_;
  int depth_ = 0;
  bool first_ = true;
  bool afterKey_ = false;
};

std::string JsonString(std::string_view text);

}  // namespace lumora
