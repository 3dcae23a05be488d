#include "value_file.h"

#include <cerrno>
#include <optional>

#include "block_writer.h"
#include "file_calls.h"
#include "file_errors.h"
#include "joined_text.h"
#include "number_text.h"
#include "safe_replace.h"
#include "value_file_name.h"

namespace corvanel {
namespace {

// Label, the stored double widened exactly (not its six-byte report form), CR LF:
//   {"C1 ", 1}      -> "C1  1.00000000000000E+0000\r\n"
//   {"k12", 0.79..} -> "k12 7.90569415042095E-0001\r\n"
// The line is built in place at the end of the writer's pending bytes; a label too long for the
// room there, which only a test makes, goes to the writer on its own first.
void WriteValueLine(BlockWriter& writer, const ValueRow& row) {
  constexpr std::string_view kLineEnd = "\r\n";
  if (row.label.size() + kMaxNumberText + kLineEnd.size() > BlockWriter::kRoomInPlace) {
    writer.Append(row.label);
  } else {
    writer.Pending().Append(row.label);
  }
  TextLine& line = writer.Pending();
  AppendScientificText(line, row.value);
  line.Append(kLineEnd);
  writer.WriteFullBlocks();
}

// The report line that names the file, built in place; only a name too long for that (a typed
// multiplier text of hundreds of characters) takes a string of its own.
void ShowSavedLine(const LineSink& show, std::string_view shownName) {
  constexpr std::string_view kSaved = "Values saved in file ";
  if (kSaved.size() + shownName.size() > TextLine::kCapacity) {
    show(Joined({kSaved, shownName}));
    return;
  }
  TextLine line;
  line.Append(kSaved);
  line.Append(shownName);
  show(line.View());
}

}  // namespace

void WriteValueFile(std::string_view prefix, const std::array<std::string, 3>& multiplierTexts,
                    std::span<const ValueRow> rows, const LineSink& show) {
  WriteValueFile(prefix, multiplierTexts, rows, show, SystemFileCalls());
}

void WriteValueFile(std::string_view prefix, const std::array<std::string, 3>& multiplierTexts,
                    std::span<const ValueRow> rows, const LineSink& show, FileCalls& calls) {
  const ValueFileName name = NameValueFile(prefix, multiplierTexts);
  // The kernel would read the name only up to a NUL and write some other file.
  if (name.path.find('\0') != std::string::npos) throw FileError(EINVAL);

  const std::optional<mode_t> keptMode = ProbeTarget(calls, name.path);
  const std::string_view directory = DirectoryOf(name.path);
  TemporaryFile file(calls, directory);
  if (keptMode) file.KeepMode(*keptMode);

  BlockWriter writer(calls, file.fd());
  for (const ValueRow& row : rows) WriteValueLine(writer, row);
  writer.Finish();

  file.Commit(name.path);
  SyncDirectory(calls, directory);
  ShowSavedLine(show, name.shown);
}

}  // namespace corvanel
