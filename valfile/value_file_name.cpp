#include "value_file_name.h"

#include <algorithm>

#include "joined_text.h"
#include "windows1252.h"

namespace corvanel {

// Windows-1252 and UTF-8 agree on ASCII, so a name of ASCII only, the usual one, is its own UTF-8.
ValueFileName::ValueFileName(std::string_view prefix, const std::array<std::string, 3>& texts) {
  constexpr std::string_view kSaved = "Values saved in file ";
  constexpr std::string_view kEnding = ".val";
  const std::size_t length =
      prefix.size() + texts[0].size() + texts[1].size() + texts[2].size() + kEnding.size();
  if (kSaved.size() + length > TextLine::kCapacity) {
    longLine_ = Joined({kSaved, prefix, texts[0], texts[1], texts[2], kEnding});
  } else {
    line_.Append(kSaved);
    line_.Append(prefix);
    for (const std::string& text : texts) line_.Append(text);
    line_.Append(kEnding);
  }
  const std::string_view cut = SavedLine().substr(kSaved.size(), kMaxNameLength);
  const bool ascii = std::all_of(cut.begin(), cut.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    path_.Append(cut);
  } else {
    path_.Append(Utf8FromWindows1252(cut));
  }
}

std::string_view DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace corvanel
