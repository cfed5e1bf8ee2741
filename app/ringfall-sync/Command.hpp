#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "sync/requests/DropboxSyncSettings.hpp"

namespace CLI {
class App;
}

namespace ringfall_sync {

enum ExitCode : int { EXIT_OK = 0, EXIT_USAGE = 1, EXIT_FAILURE_REPORTED = 2 };

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// The settings every command takes, before or after its name or from the settings file.
// Empty texts stand for "not given".
struct GlobalOptions {
    DBXSync::DropboxSyncSettings settings;
    std::string dataDir;
    std::string tokenFile;
    bool verbose = false;
};

// What a command does once the whole command line is read; returns the exit code.
using CommandAction = std::function<int(const GlobalOptions&, Streams&)>;

// One subcommand of ringfall-sync. `define` declares the command's operands and options on its
// CLI11 subcommand and returns the action that uses them.
struct Command {
    std::string_view name;
    std::string_view summary;
    // The whole text of "ringfall-sync NAME --help".
    std::string help;
    CommandAction (*define)(CLI::App& command);
};

// Writes "error: <message>" and returns EXIT_FAILURE_REPORTED.
int ReportFailure(Streams& streams, std::string_view message);
// Writes "error: <message>" and a pointer to the command's help; returns EXIT_USAGE.
int ReportUsage(Streams& streams, std::string_view command, std::string_view message);

}  // namespace ringfall_sync
