/*
 * Builds indented JSON in one string. Keys, values and opening brackets first go through Separate,
 * which writes the comma and line break due before them, steered by the nesting depth and two
 * flags. Nesting is not checked: the caller must match each Begin with its End and follow each Key
 * with one value.
 */
#include "tools/Json.h"

#include <cmath>
#include <cstdio>

#include "settings/Text.h"

namespace lumora {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  // The text as the saver draws it.
  for (unsigned char c : SaverTextToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

void JsonWriter::Indent() {
  out_ += '\n';
  out_.append(static_cast<size_t>(depth_) * 2, ' ');
}

void JsonWriter::Separate() {
  // A value after its key stays on the key's line, with no comma.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_) out_ += ',';
  if (depth_ > 0) Indent();
  first_ = false;
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  out_ += '{';
  ++depth_;
  first_ = true;
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  --depth_;
  // An empty object stays "{}" on one line.
  if (!first_) Indent();
  out_ += '}';
  // One flag serves all depths: the enclosing level now holds at least this object, so its next
  // item needs a comma.
  first_ = false;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  out_ += '[';
  ++depth_;
  first_ = true;
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  --depth_;
  if (!first_) Indent();
  out_ += ']';
  first_ = false;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
  Separate();
  out_ += JsonString(name) + ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  Separate();
  out_ += JsonString(text);
  return *this;
}

JsonWriter& JsonWriter::Number(int64_t n) {
  Separate();
  out_ += std::to_string(n);
  return *this;
}

JsonWriter& JsonWriter::Decimal(double d) {
  Separate();
  char text[40];
  // JSON has no infinity or NaN, so these are written as zero.
  std::snprintf(text, sizeof text, "%.6f", std::isfinite(d) ? d : 0.0);
  out_ += text;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool b) {
  Separate();
  out_ += b ? "true" : "false";
  return *this;
}

}  // namespace lumora
