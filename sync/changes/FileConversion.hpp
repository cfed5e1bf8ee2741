#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/render/Texture2D.hpp"
#include "sync/json/Json.hpp"
#include "sync/requests/DropboxRequestLayer.hpp"
#include "sync/util/DropboxSyncUtils.hpp"

namespace DBXSync {

// How the bytes of a file become a value of type T for GetFile. Types without a conversion
// are refused before any request.
template <class T>
struct FileConversion {
    static constexpr bool SUPPORTED = false;
};

template <>
struct FileConversion<std::string> {
    static constexpr bool SUPPORTED = true;
    static std::string Convert(const Bytes& bytes) {
        return Utils::DropboxSyncUtils::GetAutoDetectedEncodingStringFromBytes(bytes);
    }
};

template <>
struct FileConversion<JsonObject> {
    static constexpr bool SUPPORTED = true;
    static JsonObject Convert(const Bytes& bytes) {
        return JSON::FromJson<JsonObject>(FileConversion<std::string>::Convert(bytes))
            .value_or(JsonObject());
    }
};

template <>
struct FileConversion<JsonArray> {
    static constexpr bool SUPPORTED = true;
    static JsonArray Convert(const Bytes& bytes) {
        return JSON::FromJson<JsonArray>(FileConversion<std::string>::Convert(bytes))
            .value_or(JsonArray());
    }
};

// A texture, like the engine's, is a reference: an error envelope carries none.
template <>
struct FileConversion<std::shared_ptr<platform::Texture2D>> {
    static constexpr bool SUPPORTED = true;
    static std::shared_ptr<platform::Texture2D> Convert(const Bytes& bytes) {
        return std::make_shared<platform::Texture2D>(
            Utils::DropboxSyncUtils::LoadImageToTexture2D(bytes));
    }
};

// The type's full name, as the refusal of an unsupported type states it.
template <class T>
std::string FullTypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
}

}  // namespace DBXSync
