#include "block_writer.h"

#include <algorithm>
#include <cerrno>

#include "file_errors.h"

namespace corvanel {

void BlockWriter::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t taken = std::min(bytes.size(), kBlockSize - pending_.View().size());
    pending_.Append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    WriteFullBlocks();
  }
}

void BlockWriter::WriteBlocks() {
  const std::string_view held = pending_.View();
  std::size_t written = 0;
  for (; held.size() - written >= kBlockSize; written += kBlockSize) {
    WriteAll(held.data() + written, kBlockSize);
  }
  if (written != 0) pending_.RemovePrefix(written);
}

void BlockWriter::Finish() {
  const std::string_view held = pending_.View();
  if (held.empty()) return;
  WriteAll(held.data(), held.size());
  pending_.Clear();
}

// A block is handed over in one call; only a short count or an interrupted call makes another,
// for the rest of the same block.
void BlockWriter::WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = calls_.Write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      throw FileError(errno);
    }
    // A regular file never takes nothing of a non-empty write; looping on it would never end.
    if (written == 0) throw FileError(EIO);
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace corvanel
