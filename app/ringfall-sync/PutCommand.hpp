#pragma once

#include "app/ringfall-sync/Command.hpp"

namespace ringfall_sync {

// "put LOCAL REMOTE": uploads a local file, replacing the remote one, and prints the stored
// file's path and size; a file above the limit of one upload call goes in an upload session.
// Draws a progress bar on standard error when that is a terminal.
Command PutCommand();

}  // namespace ringfall_sync
