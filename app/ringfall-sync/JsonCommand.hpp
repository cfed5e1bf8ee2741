#pragma once

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// "json": reads standard input as an untyped JSON value and writes it back compactly.
Command JsonCommand();

}  // namespace ringfall_sync
