#include "platform/services/KeyValueFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

constexpr const char* kHeader = "ringfall-keyvalue 1";

std::string Encode(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '%' || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == 0) {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        int high = i + 2 < text.size() ? HexDigit(text[i + 1]) : -1;
        int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0) throw std::runtime_error("bad escape in \"" + text + "\"");
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

KeyValueFile::Entries KeyValueFile::Read(const std::filesystem::path& path) {
    Entries entries;
    std::ifstream in(path, std::ios::binary);
    if (!in) return entries;
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        throw std::runtime_error("missing header line");
    }
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(line);
        std::vector<std::string> parts;
        for (std::string part; fields >> part;) parts.push_back(part);
        if (parts.size() < 2 || parts.size() > 3) {
            throw std::runtime_error("line " + std::to_string(number) + " is malformed");
        }
        const std::string& type = parts[0];
        const std::string& key = parts[1];
        const std::string value = parts.size() == 3 ? parts[2] : "";
        if (type == "i") {
            size_t used = 0;
            int number_value = 0;
            try {
                number_value = std::stoi(value, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (value.empty() || used != value.size()) {
                throw std::runtime_error("line " + std::to_string(number) + " has a bad integer");
            }
            entries[Decode(key)] = number_value;
        } else if (type == "s") {
            entries[Decode(key)] = Decode(value);
        } else {
            throw std::runtime_error("line " + std::to_string(number) + " has an unknown type");
        }
    }
    return entries;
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
    temporary += ".tmp" + std::to_string(::getpid());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                    static_cast<mode_t>(permissions));
    if (fd < 0)
        throw std::runtime_error("cannot create " + temporary.string() + ": " + ErrnoText());
    // The mode given to open is reduced by the umask; set it exactly.
    bool ok = ::fchmod(fd, static_cast<mode_t>(permissions)) == 0;
    for (size_t written = 0; ok && written < content.size();) {
        ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    std::string failure = ok ? "" : ErrnoText();
    ::close(fd);
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        if (failure.empty()) failure = ErrnoText();
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + path.string() + ": " + failure);
    }
}

}  // namespace platform
