#pragma once

#include <span>
#include <string>

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// Dispatches `args` (without the program name) to a command; returns the exit code.
int RunCommandLine(std::span<const std::string> args, Streams& streams);

}  // namespace ringfall_sync
