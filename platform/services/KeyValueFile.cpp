/*
 * Stores a map of integers and texts as lines such as "i level 3" or "s name Ann" below a header
 * line. Reading goes from Load, which fetches the bytes, through Parse, which collects entries and
 * faults side by side, to Read, which accepts no fault at all. Write goes the other way and
 * replaces the file through a temporary one, so that a failed write leaves the old contents in
 * place. Keys and texts are percent-encoded, since spaces separate the fields and newlines the
 * entries. System failures surface as std::runtime_error.
 */
#include "platform/services/KeyValueFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/core/DurableFile.hpp"
#include "platform/core/PercentEncoding.hpp"

namespace platform {
namespace {

constexpr const char* kHeader = "ringfall-keyvalue 1";

// The percent sign is escaped too, or a text that already holds "%20" would come back as a space.
// "a b%" becomes "a%20b%25".
std::string Encode(const std::string& text) {
    return PercentEncoded(text, [](unsigned char c) {
        return c == '%' || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == 0;
    });
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes Encode but accepts any escaped byte: "%41" gives 4 * 16 + 1 = 65, the letter A. An escape
// cut short, as in "%4", or with a wrong digit makes the whole text invalid.
std::optional<std::string> Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // The length test comes first, so nothing past the end is read as a digit.
        int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Passes the two digits; the loop's own step passes the percent sign.
        i += 2;
    }
    return out;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

// What one "i|s <key> <value>" line gave: whether an entry was kept, and the fault if any.
struct Reading {
    // Can be true along with a fault: an integer out of range is kept as a clamped number and
    // still reported.
    bool kept = false;
    std::string fault;
};

// Adds at most one entry; a key seen before takes the later value. Nothing is stored when the line
// is rejected.
Reading ReadEntry(const std::string& line, const std::string& where,
                  KeyValueFile::Entries& entries) {
    std::istringstream fields(line);
    std::vector<std::string> parts;
    for (std::string part; fields >> part;) parts.push_back(part);
    // Two parts are allowed because Write leaves nothing after the key for an empty text. An
    // integer without a value is rejected further down.
    if (parts.size() < 2 || parts.size() > 3) return {false, where + " is malformed"};
    const std::string& type = parts[0];
    const std::string value = parts.size() == 3 ? parts[2] : "";
    std::optional<std::string> key = Decode(parts[1]);
    if (!key) return {false, where + " has a bad escape"};
    if (type == "i") {
        int number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // This test must precede the range test: for too many digits from_chars still moves `end`
        // past them all, so "99999999999" gets through to be clamped, while "12x" stops at the x
        // and is refused. An empty value needs its own check, as `end` then equals the end of the
        // text.
        if (value.empty() || end != value.data() + value.size()) {
            return {false, where + " has a bad integer"};
        }
        if (error == std::errc::result_out_of_range) {
            // Kept as the nearest number that fits, which the reader's own range then meets
            // (a level far beyond the last one still plays the last one).
            entries[*key] =
                value[0] == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
            return {true, where + " has an integer beyond the 32-bit range"};
        }
        entries[*key] = number;
        return {true, ""};
    }
    if (type == "s") {
        std::optional<std::string> decoded = Decode(value);
        if (!decoded) return {false, where + " has a bad escape"};
        entries[*key] = *decoded;
        return {true, ""};
    }
    return {false, where + " has an unknown type"};
}

}  // namespace

// Nullopt means there is no file, which differs from an empty text for an empty file. Other
// failures throw the system's message without the path.
std::optional<std::string> KeyValueFile::Load(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A parent that is a plain file means the file cannot exist either.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw std::runtime_error(ErrnoText());
    }
    std::string text;
    std::string failure;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved as text at once, because the close below may change errno.
        failure = ErrnoText();
    } else if (!S_ISREG(info.st_mode)) {
        // A directory can be opened for reading, so the kind is checked here.
        failure = "not a regular file";
    }
    char buffer[4096];
    while (failure.empty()) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; it is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) failure = ErrnoText();
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!failure.empty()) throw std::runtime_error(failure);
    return text;
}

// The header came later than the first files: a file without it, or with a damaged one,
// keeps every line that reads as an entry, its first line too.
KeyValueFile::Contents KeyValueFile::Parse(const std::string& text) {
    Contents contents;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line == kHeader) continue;
        Reading reading = ReadEntry(line, "line " + std::to_string(number), contents.entries);
        // Replaces the entry fault, which would mislead for a damaged header. A first line that
        // was kept, even with a clamped integer, retains its own fault.
        if (number == 1 && !reading.kept) {
            reading.fault =
                "line 1 is neither the header \"" + std::string(kHeader) + "\" nor an entry";
        }
        if (!reading.fault.empty()) contents.faults.push_back(reading.fault);
    }
    return contents;
}

// The strict way to read: one fault in any line throws, and the entries that did parse are not
// returned. A missing file gives an empty map.
KeyValueFile::Entries KeyValueFile::Read(const std::filesystem::path& path) {
    std::optional<std::string> text = Load(path);
    if (!text) return {};
    Contents contents = Parse(*text);
    if (!contents.faults.empty()) throw std::runtime_error(contents.faults.front());
    // A member of a local is not moved on return by itself; without std::move the map would be
    // copied.
    return std::move(contents.entries);
}

void KeyValueFile::Write(const std::filesystem::path& path, const Entries& entries,
                         std::filesystem::perms permissions) {
    std::string content = std::string(kHeader) + "\n";
    for (const auto& [key, value] : entries) {
        if (const int* number = std::get_if<int>(&value)) {
            content += "i " + Encode(key) + " " + std::to_string(*number) + "\n";
        } else {
            content += "s " + Encode(key) + " " + Encode(std::get<std::string>(value)) + "\n";
        }
    }
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::path temporary = path;
    // Stays in the target's folder, so that the rename does not cross file systems; the process id
    // keeps two processes from writing the same temporary file. For process 1234, "save" is
    // written as "save.tmp1234".
    temporary += ".tmp" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    static_cast<mode_t>(permissions));
    if (fd < 0)
        throw std::runtime_error("cannot create " + temporary.string() + ": " + ErrnoText());
    // The mode given to open is reduced by the umask; set it exactly.
    std::string failure;
    // Done before any content is written. It also covers a leftover temporary file, whose
    // permissions open would not change.
    if (::fchmod(fd, static_cast<mode_t>(permissions)) != 0) {
        failure = ErrnoText();
        ::close(fd);
    } else {
        if (const int error = WriteFlushClose(fd, content)) failure = std::strerror(error);
    }
    if (failure.empty()) {
        // Reached only after the complete content was written, so `path` never receives a partial
        // file.
        if (const int error = RenameDurably(temporary, path)) failure = std::strerror(error);
    }
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + path.string() + ": " + failure);
    }
}

// O_EXCL makes the existence check and the creation one step, so of two callers racing for the
// path only one creates it. False means that the file was there already and was left alone.
bool KeyValueFile::CreateWith(const std::filesystem::path& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) return false;
    if (fd < 0) throw std::runtime_error(ErrnoText());
    // The bytes go straight to the final path, so a failed write removes the file; otherwise the
    // next call would take the partial one for an existing file.
    if (const int error = WriteFlushClose(fd, bytes)) {
        ::unlink(path.c_str());
        throw std::runtime_error(std::strerror(error));
    }
    return true;
}

}  // namespace platform
