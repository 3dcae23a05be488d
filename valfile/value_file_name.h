#pragma once

#include <array>
#include <string>
#include <string_view>

namespace corvanel {

// A value file's name in the two forms it is used in.
struct ValueFileName {
  std::string shown;  // 8-bit Windows-1252, whole: what the report line names
  std::string path;   // UTF-8, the first 259 characters of shown: what the file system is given
};

// The prefix and the three multiplier texts exactly as typed, then ".val"; a "/" in a text is a
// path separator, and the cut counts 8-bit characters before the name is turned into UTF-8:
//   ("dccn", {"1", "2", "3"})      -> shown "dccn123.val", path "dccn123.val"
//   ("dccn", {"1/", "2", "3"})     -> path "dccn1/23.val", a file in the directory dccn1
//   ("dcc", {"\xB5", "2", "3"})    -> shown "dcc\xB5" "23.val", path "dcc\xC2\xB5" "23.val"
//   a shown name of 261 characters -> path of its first 259, ending in ".v"
ValueFileName NameValueFile(std::string_view prefix, const std::array<std::string, 3>& texts);

// Everything up to and including the last "/"; empty for a name in the working directory:
//   "dccn1/23.val" -> "dccn1/", "dccn123.val" -> "".
std::string_view DirectoryOf(std::string_view path);

}  // namespace corvanel
