/*
 * Holds a request body as borrowed memory, owned bytes or a range of an open file, and reads each
 * of them by offset through ReadAt. Owned bytes and the file descriptor sit behind shared
 * pointers, so a slice reads through the same descriptor as its source. There is no read position
 * to keep: the caller passes the offset each time.
 */
#include "platform/net/HttpRequest.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace platform {

// Keeps just the pointer: the memory must stay valid for as long as the body is read.
HttpBody HttpBody::Borrowed(const void* data, std::size_t size) {
    HttpBody body;
    body.storage_ = Borrow{static_cast<const char*>(data), size};
    return body;
}

HttpBody HttpBody::Owned(std::string bytes) {
    HttpBody body;
    body.storage_ = std::make_shared<const std::string>(std::move(bytes));
    return body;
}

HttpBody HttpBody::Owned(std::vector<std::uint8_t> bytes) {
    HttpBody body;
    body.storage_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return body;
}

HttpBody HttpBody::File(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), path.string());
    auto owned = std::make_shared<const FileDescriptor>(fd);
    struct stat status {};
    // The size is fixed here; bytes appended to the file later are not read.
    if (::fstat(fd, &status) != 0) {
        throw std::system_error(errno, std::generic_category(), path.string());
    }
    HttpBody body;
    body.storage_ = OpenFile{std::move(owned), static_cast<std::size_t>(status.st_size)};
    return body;
}

HttpBody HttpBody::Slice(std::size_t offset, std::size_t length) const {
    const auto* file = std::get_if<OpenFile>(&storage_);
    if (file == nullptr) throw std::invalid_argument("only a file body can be sliced");
    // Compared by subtraction because offset + length could overflow. For size 10 and offset 4,
    // length 6 passes and 7 throws.
    if (offset > file->size || length > file->size - offset) {
        throw std::invalid_argument("the slice lies beyond the end of the body");
    }
    HttpBody body;
    // Starts add up: a slice at 10 of a slice at 100 begins at byte 110 of the file.
    body.storage_ = OpenFile{file->fd, length, file->start + offset};
    return body;
}

long long HttpBody::ReadAt(std::size_t offset, char* buffer, std::size_t length) const {
    if (const auto* file = std::get_if<OpenFile>(&storage_)) {
        // Clamps to the end of the body: with size 10, offset 8 and length 5 read 2 bytes, and
        // offset 12 reads none.
        length = std::min(length, file->size - std::min(offset, file->size));
        // pread leaves the descriptor's file position alone, so slices sharing it do not disturb
        // each other.
        const ssize_t got =
            ::pread(file->fd->get(), buffer, length, static_cast<off_t>(file->start + offset));
        return got < 0 ? -1 : got;
    }
    const char* data = "";
    if (const auto* borrow = std::get_if<Borrow>(&storage_)) data = borrow->data;
    if (const auto* text = std::get_if<OwnedText>(&storage_)) data = (*text)->data();
    if (const auto* bytes = std::get_if<OwnedBytes>(&storage_)) {
        data = reinterpret_cast<const char*>((*bytes)->data());
    }
    length = std::min(length, Size() - std::min(offset, Size()));
    std::memcpy(buffer, data + offset, length);
    return static_cast<long long>(length);
}

std::size_t HttpBody::Size() const {
    if (const auto* borrow = std::get_if<Borrow>(&storage_)) return borrow->size;
    if (const auto* text = std::get_if<OwnedText>(&storage_)) return (*text)->size();
    if (const auto* bytes = std::get_if<OwnedBytes>(&storage_)) {
        return (*bytes)->size();
    }
    if (const auto* file = std::get_if<OpenFile>(&storage_)) return file->size;
    return 0;
}

}  // namespace platform
