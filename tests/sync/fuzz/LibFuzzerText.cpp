/*
 * Hands each input from libFuzzer to the text decoder's checks.
 */
#include "FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzText(data, size);
    return 0;
}
