#pragma once

#include <exception>
#include <string>

#include "platform/core/Log.hpp"

namespace platform {

// Runs one hook; an exception that escapes it is logged at exception level and ends that
// hook only.
template <class Hook>
void RunHook(const char* hookName, Hook&& hook) {
    try {
        hook();
    } catch (const std::exception& error) {
        Log::Exception(std::string(hookName) + ": " + error.what());
    } catch (...) {
        Log::Exception(std::string(hookName) + ": unknown exception");
    }
}

}  // namespace platform
