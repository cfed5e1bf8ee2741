#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz entry points, shared by the libFuzzer programs and the corpus replay test. Each one
// aborts on a broken invariant; expected read failures are not crashes.

// The first byte picks the target type (untyped, JsonObject, JsonArray, DBXFile, a record of
// many member kinds, assorted typed targets); the rest is the document.
void FuzzJson(const std::uint8_t* data, std::size_t size);

// Decodes the bytes as a downloaded file's text and checks the result is well-formed UTF-8.
void FuzzText(const std::uint8_t* data, std::size_t size);
