#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace DBXSync::Cache {

// The file names the cache gives remote names. Every name the store allows gets a copy name
// and a record name of at most NAME_MAX bytes, two remote names never share a file, and no
// copy's name ends in the record suffix, so a remote file is never taken for a record.
class CacheNames {
  public:
    static constexpr std::string_view RECORD_SUFFIX = ".dbxsync";
    static constexpr std::size_t NAME_MAX_BYTES = 255;

    // The name of a remote path component on disk: "/" and control characters (NUL among
    // them) written as %XX; a name ending in the record suffix and any run of "~" gets one
    // "~" more; a name still too long is cut and ends in a hash of the whole.
    static std::string CopyName(std::string_view component);
    // The copy's name followed by the record suffix, cut and hashed when that is too long.
    static std::string RecordName(std::string_view copyName);

    // A fresh name for a temporary file in `folder`, not created: short whatever the target's
    // name, and holding this process's id so that a later run can tell a leftover.
    static std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder);
    static bool IsTemporaryName(std::string_view name);
    // Removes the temporary files in `folder` (not below it) whose process has ended.
    static void RemoveLeftoversIn(const std::filesystem::path& folder);
};

}  // namespace DBXSync::Cache
