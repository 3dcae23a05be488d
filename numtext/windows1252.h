#pragma once

#include <string>
#include <string_view>

namespace corvanel {

// The system's texts are 8-bit Windows-1252 strings; these convert at the edges, where the window
// and the file system speak UTF-8.
//   Utf8FromWindows1252("\xB5H") -> "\xC2\xB5H" (the micro sign)
//   Windows1252FromUtf8("\xE2\x82\xAC") -> "\x80" (the euro sign); "\xE4\xB8\xAD" -> "?"
std::string Utf8FromWindows1252(std::string_view text);
std::string Windows1252FromUtf8(std::string_view text);  // unmappable or malformed: "?"

}  // namespace corvanel
