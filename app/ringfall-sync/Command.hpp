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

// One exit status per kind of failure, so that a script can tell them apart.
enum ExitCode : int {
    EXIT_OK = 0,
    EXIT_USAGE = 1,
    EXIT_FAILURE_REPORTED = 2,  // any failure without a status of its own
    EXIT_AUTHENTICATION = 3,    // no usable access token, or the store refused it
    EXIT_NOT_FOUND = 4,         // the remote or local path does not exist
    EXIT_UNREACHABLE = 5,       // offline, or the store could not be reached or did not answer
    EXIT_CONFLICT = 6,          // something is already at the path
    EXIT_LOCAL_FILE_SYSTEM = 7, // a local file could not be read or written
};

// The exit statuses, for the help.
extern const std::string_view EXIT_STATUS_HELP;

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

// Writes "error: <message>" and returns `code`.
int ReportFailure(Streams& streams, std::string_view message, int code = EXIT_FAILURE_REPORTED);
// Writes "error: <message>" and a pointer to the command's help; returns EXIT_USAGE.
int ReportUsage(Streams& streams, std::string_view command, std::string_view message);

}  // namespace ringfall_sync
