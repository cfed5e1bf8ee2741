/*
 * Turns remote names into file names and handles the names of temporary files. CopyName escapes,
 * marks and then cuts a component, in that order, and RecordName builds on its result. Temporary
 * names carry the process id that RemoveLeftoversIn later reads back, so the two must agree on the
 * format.
 */
#include "sync/cache/CacheNames.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <random>
#include <span>
#include <system_error>

#include "platform/core/PercentEncoding.hpp"
#include "platform/crypto/Sha256.hpp"

namespace DBXSync::Cache {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view TEMPORARY_PREFIX = ".~rfsync-";
// The hash that ends a cut name: "~" and 16 hexadecimal digits.
constexpr std::size_t HASH_MARK_BYTES = 17;

std::string EscapedComponent(std::string_view component) {
    return platform::PercentEncoded(
        component, [](unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == '/'; });
}

bool EndsInRecordSuffixAndTildes(std::string_view name) {
    const std::size_t end = name.find_last_not_of('~');
    return end != std::string_view::npos &&
           name.substr(0, end + 1).ends_with(CacheNames::RECORD_SUFFIX);
}

// `name` cut to `limit` bytes at a character boundary, with a hash of the whole name.
std::string CutWithHash(std::string_view name, std::size_t limit) {
    const auto digest = platform::Sha256::Of(
        std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    // `name` must be longer than this. For a limit of 255 it starts at 238, and 238 + 17 fills the
    // limit; if byte 238 continues a character, it steps back to that character's first byte and
    // the result is shorter.
    std::size_t keep = limit - HASH_MARK_BYTES;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    std::string cut(name.substr(0, keep));
    cut += '~';
    for (std::size_t i = 0; i < 8; ++i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        cut += hex;
    }
    return cut;
}

bool ProcessAlive(pid_t pid) {
    // Signal 0 delivers nothing and only checks; EPERM means the process exists but belongs to
    // another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string CacheNames::CopyName(std::string_view component) {
    std::string name = EscapedComponent(component);
    // "a.dbxsync" becomes "a.dbxsync~", so a remote "a.dbxsync~" must become "a.dbxsync~~" to stay
    // apart from it.
    if (EndsInRecordSuffixAndTildes(name)) name += '~';
    if (name.size() > NAME_MAX_BYTES) name = CutWithHash(name, NAME_MAX_BYTES);
    return name;
}

std::string CacheNames::RecordName(std::string_view copyName) {
    if (copyName.size() + RECORD_SUFFIX.size() <= NAME_MAX_BYTES) {
        return std::string(copyName) + std::string(RECORD_SUFFIX);
    }
    return CutWithHash(copyName, NAME_MAX_BYTES - RECORD_SUFFIX.size()) +
           std::string(RECORD_SUFFIX);
}

fs::path CacheNames::TemporaryNameIn(const fs::path& folder) {
    // Atomic, so that threads of this process get different names.
    static std::atomic<unsigned> counter{std::random_device{}()};
    char name[48];
    std::snprintf(name, sizeof name, "%.*s%ld-%08x", static_cast<int>(TEMPORARY_PREFIX.size()),
                  TEMPORARY_PREFIX.data(), static_cast<long>(::getpid()), counter++);
    return folder / name;
}

bool CacheNames::IsTemporaryName(std::string_view name) {
    return name.starts_with(TEMPORARY_PREFIX);
}

void CacheNames::RemoveLeftoversIn(const fs::path& folder) {
    std::error_code error;
    for (auto entry = fs::directory_iterator(folder, error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!IsTemporaryName(name)) continue;
        const std::string_view digits = std::string_view(name).substr(TEMPORARY_PREFIX.size());
        long pid = 0;
        const auto [end, parsed] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // ".~rfsync-1234-0000002a" gives pid 1234 with `end` on the dash after it; names that do
        // not fit are left alone. Without a dash `end` may be the closing NUL of `name`, which can
        // be read.
        if (parsed != std::errc() || end == digits.data() || *end != '-' || pid <= 0) continue;
        if (ProcessAlive(static_cast<pid_t>(pid))) continue;
        std::error_code ignored;
        fs::remove(entry->path(), ignored);
    }
}

}  // namespace DBXSync::Cache
