#include "platform/net/HttpRequest.hpp"

#include <utility>

namespace platform {

HttpBody HttpBody::Borrowed(const void* data, std::size_t size) {
    HttpBody body;
    body.storage_ = Borrow{static_cast<const char*>(data), size};
    return body;
}

HttpBody HttpBody::Owned(std::string bytes) {
    HttpBody body;
    body.storage_ = std::move(bytes);
    return body;
}

HttpBody HttpBody::Owned(std::vector<std::uint8_t> bytes) {
    HttpBody body;
    body.storage_ = std::move(bytes);
    return body;
}

const char* HttpBody::Data() const {
    if (const auto* borrow = std::get_if<Borrow>(&storage_)) return borrow->data;
    if (const auto* text = std::get_if<std::string>(&storage_)) return text->data();
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&storage_)) {
        return reinterpret_cast<const char*>(bytes->data());
    }
    return "";
}

std::size_t HttpBody::Size() const {
    if (const auto* borrow = std::get_if<Borrow>(&storage_)) return borrow->size;
    if (const auto* text = std::get_if<std::string>(&storage_)) return text->size();
    if (const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&storage_)) {
        return bytes->size();
    }
    return 0;
}

}  // namespace platform
