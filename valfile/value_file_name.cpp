#include "value_file_name.h"

#include <algorithm>

#include "joined_text.h"
#include "windows1252.h"

namespace corvanel {
namespace {

// The longest file name the system has ever handed to the file system.
constexpr std::size_t kMaxNameLength = 259;

}  // namespace

// Windows-1252 and UTF-8 agree on ASCII, so a name of ASCII only, the usual one, is its own UTF-8.
ValueFileName NameValueFile(std::string_view prefix, const std::array<std::string, 3>& texts) {
  constexpr std::string_view kEnding = ".val";
  ValueFileName name;
  name.shown = Joined({prefix, texts[0], texts[1], texts[2], kEnding});
  const std::string_view cut = std::string_view(name.shown).substr(0, kMaxNameLength);
  const bool ascii = std::all_of(cut.begin(), cut.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  name.path = ascii ? std::string(cut) : Utf8FromWindows1252(cut);
  return name;
}

std::string_view DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace corvanel
