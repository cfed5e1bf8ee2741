#include "app/ringfall-sync/CommandLine.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <ostream>

#include "app/ringfall-sync/CacheCommands.hpp"
#include "app/ringfall-sync/ChangeCommands.hpp"
#include "app/ringfall-sync/HashCommand.hpp"
#include "app/ringfall-sync/InspectCommands.hpp"
#include "app/ringfall-sync/JsonCommand.hpp"
#include "app/ringfall-sync/ListCommands.hpp"
#include "app/ringfall-sync/PutCommand.hpp"
#include "app/ringfall-sync/SettingsFile.hpp"
#include "app/ringfall-sync/WatchCommands.hpp"

namespace ringfall_sync {
namespace {

// Every command of the program; a new command is one more entry.
const std::vector<Command>& Commands() {
    // Built on the first call and kept for the program's life. The order here is also the order of
    // the list in the program's help.
    static const std::vector<Command> commands = {
        HashCommand(),   JsonCommand(),       StatCommand(),   ExistsCommand(),
        ListCommand(),   TreeCommand(),       MakeFolderCommand(), RemoveCommand(),
        MoveCommand(),   PutCommand(),        GetCommand(),    CachePathCommand(),
        ChangesCommand(), WatchCommand(),     SyncCommand(),
    };
    return commands;
}

void WriteProgramHelp(std::ostream& out) {
    out << "Usage: ringfall-sync [OPTIONS] COMMAND [ARGUMENTS...]\n"
           "The command line of Ringfall's Dropbox sync client.\n\n"
           "Commands:\n";
    for (const Command& command : Commands()) {
        out << "  " << command.name << std::string(12 - command.name.size(), ' ') << command.summary
            << '\n';
    }
    out << "\nOptions:\n"
           "  --api-url URL, --content-url URL, --ca-file FILE, --probe-url URL,\n"
           "  --data-dir DIR, --token-file FILE, --verbose, --retry N\n"
           "                     settings of the remote commands, before or after the command\n"
           "  --config FILE      read settings from FILE instead of\n"
           "                     $XDG_CONFIG_HOME/ringfall/sync.conf "
           "(~/.config/ringfall/sync.conf)\n"
           "  --version          print the program's version\n"
           "  -h, --help         print this help\n\n"
           "The settings file holds \"name = value\" lines with the options' names (api-url,\n"
           "token-file, ...); an option on the command line wins over it.\n"
           "'ringfall-sync COMMAND --help' describes a command.\n\n"
        << EXIT_STATUS_HELP;
}

// The global options, bound to `options`, with the names of the settings file.
void AddGlobalOptions(CLI::App& app, GlobalOptions& options) {
    app.add_option("--api-url", options.settings.apiUrl);
    app.add_option("--content-url", options.settings.contentUrl);
    app.add_option("--ca-file", options.settings.caFile);
    // Unless given, the probe is the API host itself (see MakeRemoteInvocation).
    options.settings.probeUrl.clear();
    app.add_option("--probe-url", options.settings.probeUrl);
    app.add_option("--data-dir", options.dataDir);
    app.add_option("--token-file", options.tokenFile);
    app.add_flag("--verbose", options.verbose);
    app.add_option("--retry", options.settings.maxRetries)->check(CountCheck());
    // Given twice, as when a script adds to a user's options, the last one wins.
    for (CLI::Option* option : app.get_options()) {
        if (option->get_expected_max() == 1) option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
}

// Finds the subcommand that the parse entered, also when the parse then stopped with an exception.
// Null means that no command name was recognised, as with a bare "--help".
const CLI::App* ParsedCommand(const CLI::App& app) {
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->parsed()) return command;
    }
    return nullptr;
}

std::string DescribeExtra(const std::string& extra, const CLI::App* command) {
    // A lone "-" is treated as an argument, not as an option. With no command, "lst" becomes
    // "unknown command 'lst'"; after a command the same word is an unexpected argument.
    if (extra.size() > 1 && extra.front() == '-') return "unknown option '" + extra + "'";
    return (command ? "unexpected argument '" : "unknown command '") + extra + "'";
}

// Our words for CLI11's complaints about the command line.
std::string DescribeUsageError(const CLI::ParseError& error, const CLI::App& app,
                               const CLI::App* command) {
    const std::vector<std::string> extras = app.remaining(true);
    // Extras come before the check for a missing command, so that a mistyped command name is
    // reported as unknown instead of "no command given".
    if (!extras.empty()) return DescribeExtra(extras.front(), command);
    if (command == nullptr) return "no command given";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        // CLI11 begins this text with the option's name.
        const std::string text = error.what();
        // Cuts at the first colon: a text that begins "--output: " becomes "option '--output'
        // needs a value". Without a colon the whole text is kept.
        return "option '" + text.substr(0, text.find(':')) + "' needs a value";
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        // Names the first required operand that got no value, so "mv /a" gives "missing TO".
        for (const CLI::Option* operand : command->get_options()) {
            if (operand->get_required() && operand->count() == 0) {
                return "missing " + operand->get_name();
            }
        }
    }
    return error.what();
}

// CLI11 2.1 hands the arguments after "--" back to the program once the command has the
// operands it needs ("hash a -- -b"), where they would read as unknown options. They are the
// command's operands when its last operand takes any number. Returns what is left unused.
std::vector<std::string> TakeOperandsAfterMark(std::span<const std::string> args,
                                               const CLI::App& app, const CLI::App& command) {
    std::vector<std::string> extras = app.remaining(true);
    const auto mark = std::find(args.begin(), args.end(), "--");
    if (mark == args.end()) return extras;
    const std::span<const std::string> afterMark(mark + 1, args.end());
    // Picks the operands that accept more than one value, such as FILE of hash. A command with
    // single operands like PATH finds none here, and its extras are returned unchanged.
    const auto positionals = command.get_options([](const CLI::Option* option) {
        return option->get_positional() && option->get_items_expected_max() > 1;
    });
    // The words after the mark must be exactly the tail of the extras, compared from the back. If
    // the command already took some of them, the tail does not match and nothing is moved, so no
    // operand is added twice.
    if (positionals.empty() || afterMark.empty() || extras.size() < afterMark.size() ||
        !std::equal(afterMark.rbegin(), afterMark.rend(), extras.rbegin())) {
        return extras;
    }
    // The cast is legal because the App behind the const reference is a non-const local of
    // RunCommandLine.
    CLI::Option* operands = const_cast<CLI::Option*>(positionals.back());
    for (const std::string& operand : afterMark) operands->add_result(operand);
    // The parse has already stored the earlier operands, so the callback must run again to convert
    // the enlarged list. For "hash a -- -b" the files become "a" and "-b", and no extras remain.
    operands->run_callback();
    extras.resize(extras.size() - afterMark.size());
    return extras;
}

}  // namespace

const std::string_view EXIT_STATUS_HELP =
    "Exit status:\n"
    "  0  success\n"
    "  1  usage error: a bad option, argument or setting\n"
    "  2  any other failure\n"
    "  3  authentication: no usable access token, or the store refused it\n"
    "  4  not found: the remote or local path does not exist\n"
    "  5  unreachable: offline, or the store could not be reached or did not answer\n"
    "  6  conflict: something is already at the path\n"
    "  7  local file system: a local file could not be read or written\n";

int ReportFailure(Streams& streams, std::string_view message, int code) {
    streams.err << "error: " << message << '\n';
    return code;
}

// An empty command stands for the program itself and gives "Try 'ringfall-sync --help'.", without
// a doubled space.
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
    CLI::App app("", "ringfall-sync");
    GlobalOptions options;
    AddGlobalOptions(app, options);
    CLI::Option* tokenArgument = app.add_option("--token")->group("")->configurable(false);
    CLI::Option* settingsFile = app.set_config("--config", DefaultSettingsFile());
    const auto settingsFileName = [settingsFile] {
        return settingsFile->count() > 0 ? settingsFile->as<std::string>() : DefaultSettingsFile();
    };
    app.config_formatter(std::make_shared<SettingsFileFormat>(SyncSettingKinds(), settingsFileName));
    app.set_version_flag("--version", "ringfall-sync " RINGFALL_VERSION);
    app.require_subcommand(1);
    app.fallthrough();

    std::vector<std::pair<const CLI::App*, CommandAction>> actions;
    for (const Command& command : Commands()) {
        CLI::App* subcommand =
            app.add_subcommand(std::string(command.name), std::string(command.summary));
        actions.emplace_back(subcommand, command.define(*subcommand));
    }
    // Left-over arguments are checked after the parse, see TakeOperandsAfterMark.
    app.allow_extras();

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        const CLI::App* command = ParsedCommand(app);
        if (command == nullptr) {
            WriteProgramHelp(streams.out);
        } else {
            for (const Command& entry : Commands()) {
                if (entry.name == command->get_name()) streams.out << entry.help;
            }
        }
        return EXIT_OK;
    } catch (const CLI::CallForVersion& version) {
        streams.out << version.what() << '\n';
        return EXIT_OK;
    } catch (const CLI::ConfigError& error) {
        return ReportUsage(streams, "", settingsFileName() + ": " + error.what());
    } catch (const CLI::FileError& error) {
        return ReportUsage(streams, "",
                           "cannot read the settings file: " + std::string(error.what()));
    } catch (const CLI::ParseError& error) {
        const CLI::App* command = ParsedCommand(app);
        return ReportUsage(streams, command ? command->get_name() : "",
                           DescribeUsageError(error, app, command));
    }
    const CLI::App* command = ParsedCommand(app);
    const std::vector<std::string> extras = TakeOperandsAfterMark(args, app, *command);
    if (!extras.empty()) {
        return ReportUsage(streams, command->get_name(), DescribeExtra(extras.front(), command));
    }
    if (tokenArgument->count() > 0) {
        return ReportUsage(streams, command->get_name(),
                           "the token is not taken as an argument: use --token-file FILE or "
                           "RINGFALL_DROPBOX_TOKEN");
    }
    for (const auto& [subcommand, action] : actions) {
        if (subcommand == command) return action(options, streams);
    }
    return EXIT_USAGE;
}

}  // namespace ringfall_sync
