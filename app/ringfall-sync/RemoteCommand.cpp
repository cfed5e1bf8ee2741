/*
 * Joins a command's usage line, its description and the shared remote options into one help text.
 */
#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {

std::string RemoteHelp(std::string_view usage, std::string_view text) {
    return "Usage: ringfall-sync " + std::string(usage) + "\n" + std::string(text) + "\n\n" +
           std::string(REMOTE_OPTIONS_HELP);
}

}  // namespace ringfall_sync
