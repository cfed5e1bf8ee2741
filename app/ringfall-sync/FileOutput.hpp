#pragma once

#include <filesystem>
#include <iosfwd>

namespace ringfall_sync {

// Writes the file at `source` to `out` piece by piece; the file is never held whole. Throws
// std::system_error when it cannot be read.
void CopyToStream(const std::filesystem::path& source, std::ostream& out);

// Copies `source` to `target` through a new file beside the target, renamed into place, so that a failed copy never leaves half a file where a whole one was. The kernel
// copies the bytes, sharing the blocks where the file system can (a reflink). Throws
// std::system_error naming what failed.
void CopyFileAtomically(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace ringfall_sync
