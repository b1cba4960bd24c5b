// Compresses a list of plain blocks into chunks on several threads. Each block is
// compressed independently, and results are returned in the order of the list, so
// the output does not depend on the number of threads.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "archive/format.h"
#include "archive/result.h"

namespace marrowick::archive {

// `threads` 0 means one per core. Each result is a complete chunk (header and payload).
Result<std::vector<std::vector<std::byte>>> CompressChunks(const std::vector<std::span<const std::byte>>& blocks,
                                                           Compression method, int zlibLevel, unsigned threads);

}  // namespace marrowick::archive
