#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace ringfall_sync {

enum ExitCode : int { EXIT_OK = 0, EXIT_USAGE = 1, EXIT_FAILURE_REPORTED = 2 };

struct Streams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// One subcommand of ringfall-sync. `run` gets the arguments after the command's name, with
// "--help" already handled.
struct Command {
    std::string_view name;
    std::string_view summary;
    std::string_view help;
    int (*run)(std::span<const std::string> args, Streams& streams);
};

// Writes "error: <message>" and returns EXIT_FAILURE_REPORTED.
int ReportFailure(Streams& streams, std::string_view message);
// Writes "error: <message>" and a pointer to the command's help; returns EXIT_USAGE.
int ReportUsage(Streams& streams, std::string_view command, std::string_view message);

}  // namespace ringfall_sync
