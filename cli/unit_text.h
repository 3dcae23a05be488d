#pragma once

// Unit names that the command line's reports share. Internal to cli.

namespace corvanel::cli {

inline constexpr const char* kMicroseconds = "\xC2\xB5s";  // UTF-8

}  // namespace corvanel::cli
