#include "app/ringfall-sync/CommandLine.hpp"

#include <ostream>

#include "app/ringfall-sync/ChangeCommands.hpp"
#include "app/ringfall-sync/HashCommand.hpp"
#include "app/ringfall-sync/InspectCommands.hpp"
#include "app/ringfall-sync/JsonCommand.hpp"
#include "app/ringfall-sync/ListCommands.hpp"
#include "app/ringfall-sync/PutCommand.hpp"

namespace ringfall_sync {
namespace {

// Every command of the program; a new command is one more entry.
const Command COMMANDS[] = {
    HashCommand(), JsonCommand(),       StatCommand(),   ExistsCommand(), ListCommand(),
    TreeCommand(), MakeFolderCommand(), RemoveCommand(), MoveCommand(),   PutCommand(),
};

const Command* FindCommand(std::string_view name) {
    for (const Command& command : COMMANDS) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

void WriteProgramHelp(std::ostream& out) {
    out << "Usage: ringfall-sync COMMAND [ARGUMENTS...]\n"
           "The command line of Ringfall's Dropbox sync client.\n\n"
           "Commands:\n";
    for (const Command& command : COMMANDS) {
        out << "  " << command.name << std::string(8 - command.name.size(), ' ') << command.summary
            << '\n';
    }
    out << "\n'ringfall-sync COMMAND --help' describes a command.\n"
           "Exit status: 0 on success, 1 on a usage error, 2 on a failure.\n";
}

bool IsHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

}  // namespace

int ReportFailure(Streams& streams, std::string_view message) {
    streams.err << "error: " << message << '\n';
    return EXIT_FAILURE_REPORTED;
}

int ReportUsage(Streams& streams, std::string_view command, std::string_view message) {
    streams.err << "error: " << message << '\n'
                << "Try 'ringfall-sync " << command << (command.empty() ? "" : " ") << "--help'.\n";
    return EXIT_USAGE;
}

int RunCommandLine(std::span<const std::string> args, Streams& streams) {
    if (args.empty()) {
        WriteProgramHelp(streams.err);
        return EXIT_USAGE;
    }
    if (IsHelp(args[0])) {
        WriteProgramHelp(streams.out);
        return EXIT_OK;
    }
    const Command* command = FindCommand(args[0]);
    if (command == nullptr) return ReportUsage(streams, "", "unknown command '" + args[0] + "'");
    const std::span<const std::string> rest = args.subspan(1);
    for (const std::string& arg : rest) {
        if (arg == "--") break;
        if (IsHelp(arg)) {
            streams.out << command->help;
            return EXIT_OK;
        }
    }
    return command->run(rest, streams);
}

}  // namespace ringfall_sync
