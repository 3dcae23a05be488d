#include "value_file_name.h"

#include "windows1252.h"

namespace corvanel {
namespace {

// The longest file name the system has ever handed to the file system.
constexpr std::size_t kMaxNameLength = 259;

}  // namespace

ValueFileName NameValueFile(std::string_view prefix, const std::array<std::string, 3>& texts) {
  std::string shown(prefix);
  for (const std::string& text : texts) shown += text;
  shown += ".val";
  std::string path = Utf8FromWindows1252(std::string_view(shown).substr(0, kMaxNameLength));
  return {std::move(shown), std::move(path)};
}

std::string_view DirectoryOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

}  // namespace corvanel
