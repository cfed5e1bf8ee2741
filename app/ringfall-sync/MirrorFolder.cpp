#include "app/ringfall-sync/MirrorFolder.hpp"

#include "app/ringfall-sync/FileOutput.hpp"
#include "sync/cache/CacheNames.hpp"

namespace ringfall_sync {
namespace {

namespace fs = std::filesystem;
using DBXSync::Cache::CacheNames;
using DBXSync::Cache::LocalCache;
using DBXSync::Model::DBXFileChangeType;

// A copy whose record describes it: neither a record, a temporary file nor an outdated copy.
bool IsCachedCopy(const fs::path& file) {
    const std::string name = file.filename().string();
    if (name.ends_with(CacheNames::RECORD_SUFFIX) || CacheNames::IsTemporaryName(name)) return false;
    return LocalCache::RecordVouchesFor(
        LocalCache::ParseLocalRecord(file.parent_path() / CacheNames::RecordName(name)), file);
}

bool SameFile(const fs::path& copy, const fs::path& mirrored) {
    std::error_code error;
    return fs::file_size(copy, error) == fs::file_size(mirrored, error) && !error &&
           fs::last_write_time(copy, error) == fs::last_write_time(mirrored, error) && !error;
}

}  // namespace

void MirrorInto(const LocalCache& cache, const std::string& folder,
                const DBXSync::FileChanges& plan, const fs::path& destination) {
    const fs::path root = cache.GetPathInCache(folder);
    fs::create_directories(destination);
    for (const auto& change : plan) {
        if (change.changeType != DBXFileChangeType::Deleted) continue;
        const fs::path relative =
            cache.GetPathInCache(change.file.path.value_or("/")).lexically_relative(root);
        if (relative.empty() || *relative.begin() == "..") continue;
        std::error_code ignored;
        fs::remove(destination / relative, ignored);
    }
    std::error_code error;
    if (!fs::is_directory(root, error)) return;
    for (auto entry = fs::recursive_directory_iterator(root);
         entry != fs::recursive_directory_iterator(); ++entry) {
        if (!entry->is_regular_file() || !IsCachedCopy(entry->path())) continue;
        const fs::path mirrored = destination / entry->path().lexically_relative(root);
        if (SameFile(entry->path(), mirrored)) continue;
        fs::create_directories(mirrored.parent_path());
        CopyFileAtomically(entry->path(), mirrored);
        fs::last_write_time(mirrored, fs::last_write_time(entry->path()));
    }
}

}  // namespace ringfall_sync
