/*
 * Writes go through stdio's buffer, so a failure may surface only at the flush.
 */
#include "cli/standard_output.h"

#include <stdio_ext.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/command_failure.h"

namespace marrowick::cli {
namespace {

[[noreturn]] void ThrowWriteFailure() { throw CommandFailure(std::string("standard output: ") + std::strerror(errno)); }

}  // namespace

void WriteOut(std::string_view bytes) {
  if (bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) ThrowWriteFailure();
}

void FlushOut() {
  // ferror also catches a failure left by an earlier write, even when this flush has nothing to
  // write and succeeds.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) ThrowWriteFailure();
}

void DiscardOut() {
  __fpurge(stdout);
  std::clearerr(stdout);
}

}  // namespace marrowick::cli
