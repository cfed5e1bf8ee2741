#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The steps of replacing a file so that a crash or a power cut leaves either the old content
// or the new one, never a mix: write a temporary file beside it and flush it to the disk,
// rename it over the old one, and flush the folder that holds the rename. A file whose loss
// costs nothing but time may skip the flushes.
namespace platform {

// Writes every byte to the open file, flushes it to the disk when `flush` says so, and closes
// it: 0, or the errno of the first step that failed. A network file system may report a failed
// write only when the file is closed, so the close is checked too.
int WriteFlushClose(int fd, std::string_view bytes, bool flush = true);

// Flushes the folder holding `file`, so that a rename or a removal there lasts: without it a
// power cut may bring the old file back.
void SyncFolderOf(const std::filesystem::path& file);

// When a rename's folder is flushed. `WhenReplacing` leaves a rename to a name that held
// nothing unflushed: for a caller to whom a lost new name costs nothing, because no file there
// reads as nothing kept, only the replacement of an old file must last.
enum class FolderFlush { Never, Always, WhenReplacing };

// Renames `temporary` over `target` and flushes their folder as `flush` says: 0, or the
// rename's errno.
int RenameDurably(const std::filesystem::path& temporary, const std::filesystem::path& target,
                  FolderFlush flush = FolderFlush::Always);

}  // namespace platform
