#include "null_file_calls.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

namespace corvanel {
namespace {

// Never a descriptor of this process: none of these calls reaches the system.
constexpr int kNoDescriptor = 1 << 20;

}  // namespace

int NullFileCalls::Open(const char* /*path*/, int flags, mode_t /*mode*/) {
  // An open without O_CREAT of a plain file is the writer asking whether the target exists: it
  // does not, so no old file's mode is carried over. Creating and opening a directory succeed.
  if ((flags & (O_CREAT | O_DIRECTORY)) == 0) {
    errno = ENOENT;
    return -1;
  }
  return kNoDescriptor;
}

ssize_t NullFileCalls::Write(int /*fd*/, const void* /*data*/, std::size_t size) {
  return static_cast<ssize_t>(size);
}

int NullFileCalls::Fstat(int /*fd*/, struct stat* status) {
  std::memset(status, 0, sizeof *status);
  status->st_mode = S_IFREG | 0644;
  return 0;
}

int NullFileCalls::Fchmod(int /*fd*/, mode_t /*mode*/) { return 0; }
int NullFileCalls::Fsync(int /*fd*/) { return 0; }
int NullFileCalls::Close(int /*fd*/) { return 0; }
int NullFileCalls::Rename(const char* /*from*/, const char* /*to*/) { return 0; }
int NullFileCalls::Unlink(const char* /*path*/) { return 0; }

}  // namespace corvanel
