/*
 * Implements the path, token, text and file hash helpers. The path functions rest on PathPieces,
 * which cuts a path at its slashes: NormalizePath rebuilds the text from the pieces, and
 * GetPathFolders normalizes first and then grows a prefix piece by piece. The file hash takes one
 * of two routes, parallel or streamed, depending on the file's size and kind and on the thread
 * count.
 */
#include "sync/util/DropboxSyncUtils.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/Log.hpp"
#include "sync/util/DropboxContentHasher.hpp"
#include "sync/util/ParallelContentHash.hpp"
#include "sync/util/TextDecoding.hpp"
#include "sync/util/Unicode.hpp"

namespace DBXSync::Utils {
namespace {

// Reads of this size keep the hash near the speed of SHA-256 itself while holding no more
// than this buffer of the file in memory.
constexpr std::size_t HASH_READ_SIZE = 64 * 1024;

// The pieces are views into the caller's text, which must outlive them. Empty pieces are dropped,
// so "/a//b/" gives "a" and "b". Without a further slash the end of the text serves as one, and
// start then moves past the size, which ends the loop.
std::vector<std::string_view> PathPieces(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > start) pieces.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return pieces;
}

// A "." followed by at least one character after the last one.
bool HasExtension(std::string_view name) {
    // A leading dot counts, so ".txt" has an extension, while "name." has none.
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot + 1 < name.size();
}

// Lets unique_ptr close the stream on every way out, exceptions included; it is not called for a
// null pointer, so a failed open closes nothing.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

BadAccessTokenError::BadAccessTokenError()
    : std::runtime_error("Bad Dropbox access token. Please specify a valid access token.") {}

std::string DropboxSyncUtils::NormalizePath(std::string_view strPath) {
    std::string joined;
    for (std::string_view piece : PathPieces(TrimWhitespace(strPath))) {
        joined.push_back('/');
        joined.append(piece);
    }
    return joined.empty() ? std::string(1, '/') : ToLowerCase(joined);
}

// For "/Docs/Old/a.txt" the prefix grows through "/docs" and "/docs/old", which are returned;
// "a.txt" has an extension and is left out. The root alone has no pieces and gives an empty list.
std::vector<std::string> DropboxSyncUtils::GetPathFolders(std::string_view dropboxPath) {
    // Kept in a named string because the components are views into it.
    const std::string normalized = NormalizePath(dropboxPath);
    const std::vector<std::string_view> components = PathPieces(normalized);
    std::vector<std::string> folders;
    std::string prefix;
    for (std::string_view component : components) {
        prefix.push_back('/');
        prefix.append(component);
        if (HasExtension(component) && component == components.back()) continue;
        folders.push_back(prefix);
    }
    return folders;
}

void DropboxSyncUtils::ValidateAccessToken(std::string_view accessToken) {
    if (IsBadAccessToken(accessToken)) throw BadAccessTokenError();
}

bool DropboxSyncUtils::IsBadAccessToken(std::string_view accessToken) {
    return TrimWhitespace(accessToken).empty() ||
           CharacterCount(accessToken) < MIN_ACCESS_TOKEN_LENGTH;
}

bool DropboxSyncUtils::IsBadDropboxPath(std::string_view dropboxPath) {
    // Must come before front(), which is undefined on an empty view.
    if (dropboxPath.empty()) return true;
    if (dropboxPath.front() == '/') return false;
    platform::Log::Error(platform::LogCategory::Sync, "Dropbox paths should start with '/'");
    return true;
}

bool DropboxSyncUtils::IsPathImmediateChildOfFolder(std::string_view folderPath,
                                                    std::string_view candidatePath) {
    std::string prefix(folderPath);
    // The root already ends in a slash. For others the added slash keeps "/ab" from passing as a
    // child of "/a"; with the prefix "/a/", "/a/b" matches and "/a/b/c" fails on its second slash.
    if (prefix != "/") prefix.push_back('/');
    if (candidatePath.size() <= prefix.size() || !candidatePath.starts_with(prefix)) return false;
    return candidatePath.find('/', prefix.size()) == std::string_view::npos;
}

std::string DropboxSyncUtils::GetAutoDetectedEncodingStringFromBytes(
    std::span<const std::uint8_t> bytes) {
    std::size_t markLength = 0;
    // Also sets markLength, so that the byte-order mark is cut off before decoding.
    const TextEncoding encoding = DetectEncoding(bytes, markLength);
    return DecodeText(bytes.subspan(markLength), encoding);
}

std::string DropboxSyncUtils::GetDropboxContentHashForFile(const std::filesystem::path& filePath) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(filePath.c_str(), "rb"));
    if (!file) {
        throw std::runtime_error("cannot open " + filePath.string() + ": " + std::strerror(errno));
    }
    // A file of several blocks is hashed on every core; nothing has been read through the
    // stream yet, so its descriptor starts at the beginning.
    struct stat info {};
    const int fd = fileno(file.get());
    // Only a regular file larger than one block takes the parallel route; one of exactly 4194304
    // bytes is streamed below, as is a file whose fstat fails.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size > DropboxContentHasher::BLOCK_SIZE && ContentHashThreads() > 1) {
        try {
            return DropboxContentHasher::ToHex(ParallelContentHash(fd, ContentHashThreads()));
        } catch (const std::runtime_error& e) {
            // Rethrown to add the path, which the parallel hash cannot name from a descriptor.
            throw std::runtime_error("cannot read " + filePath.string() + ": " + e.what());
        }
    }
    DropboxContentHasher hasher;
    std::vector<std::uint8_t> buffer(HASH_READ_SIZE);
    while (true) {
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (read == 0) break;
        hasher.HashCore(std::span(buffer.data(), read));
    }
    // fread returns 0 at the end of the file and on an error alike; without this check a failed
    // read would yield the hash of a truncated file.
    if (std::ferror(file.get())) {
        throw std::runtime_error("cannot read " + filePath.string() + ": " + std::strerror(errno));
    }
    return DropboxContentHasher::ToHex(hasher.HashFinal());
}

}  // namespace DBXSync::Utils
