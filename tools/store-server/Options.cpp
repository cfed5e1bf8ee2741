/*
 * Turns the command line into an Options value, or throws std::invalid_argument for one that
 * cannot be used. ParseOptions walks the arguments once from left to right, takes an option's
 * value from the argument after it and passes numbers through Number for their range. Rules that
 * concern several options are checked after the walk, so the order of the options does not matter
 * to them.
 */
#include "tools/store-server/Options.hpp"

#include <charconv>
#include <iostream>
#include <stdexcept>
#include <string_view>

namespace store {
namespace {

constexpr const char* kUsage =
    "Usage: ringfall-store --root DIR [--port N] [--tls | --cert FILE --key FILE]\n"
    "                      [--token-file FILE] [--page-size N] [--upload-limit BYTES]\n"
    "                      [--fault RULE]...\n"
    "\n"
    "A local store speaking the Dropbox HTTP API v2 on 127.0.0.1, backed by the folder DIR.\n"
    "Prints \"listening on <URL>\" as its first line; with --tls the second line is the path\n"
    "of the CA certificate made for this run (trust it as the CA file).\n"
    "\n"
    "  --root DIR         folder holding the store's files (must exist)\n"
    "  --port N           port to listen on; 0 (the default) picks a free one\n"
    "  --tls              HTTPS with a CA and a server certificate made for this run\n"
    "  --cert/--key FILE  HTTPS with this PEM certificate chain and private key\n"
    "  --token-file FILE  the only bearer token accepted (trailing line breaks ignored);\n"
    "                     without it any non-empty token is accepted\n"
    "  --page-size N      entries per list_folder page (default 100)\n"
    "  --upload-limit BYTES  the most one upload call may carry (default 157286400, 150 MiB);\n"
    "                     a larger body is refused with payload_too_large before it is read\n"
    "  --fault RULE       inject a fault (repeatable)\n"
    "  --version          print the version\n"
    "\n"
    "Endpoints: /2/files/{get_metadata,list_folder,list_folder/continue,create_folder_v2,\n"
    "delete_v2,move_v2,upload,download,upload_session/{start,append_v2,finish}}, GET /ping\n"
    "(online probe), GET /stats (requests served per endpoint, connections seen, peak requests\n"
    "in flight), POST /fault (body: rules, one a line) and POST /fault/clear.\n"
    "\n";

// The whole text must be a decimal number from `low` to `high`, both included. For --port, "80x"
// fails because parsing stops before the end, "-1" parses but lies below 0, and "65536" lies above
// the range. A number too large for long fails through the error code.
long Number(std::string_view text, const std::string& option, long low, long high) {
    long value = 0;
    const auto end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end || value < low || value > high) {
        throw std::invalid_argument(option + " needs a number from " + std::to_string(low) +
                                    " to " + std::to_string(high));
    }
    return value;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Help and version end the parse at once: later options are not looked at and the checks
        // after the loop do not run, so --help works without --root. A bad option ahead of them
        // still throws first.
        if (option == "--help" || option == "-h") {
            std::cout << kUsage << kFaultRuleHelp;
            return std::nullopt;
        }
        if (option == "--version") {
            std::cout << "ringfall-store " RINGFALL_VERSION "\n";
            return std::nullopt;
        }
        // Takes no value, so it must be handled before the next argument is consumed as one.
        if (option == "--tls") {
            options.tls = true;
            continue;
        }
        // An unknown option in last place also ends up here, which is why the message names both
        // causes.
        if (i + 1 >= argc) throw std::invalid_argument(option + " needs a value, or is unknown");
        // Taken as it stands, even with leading dashes: "--root --tls" makes "--tls" the root and
        // does not turn TLS on.
        const std::string value = argv[++i];
        if (option == "--root") {
            options.root = value;
        } else if (option == "--port") {
            options.port = static_cast<int>(Number(value, option, 0, 65535));
        } else if (option == "--cert") {
            options.certFile = value;
        } else if (option == "--key") {
            options.keyFile = value;
        } else if (option == "--token-file") {
            options.tokenFile = value;
        } else if (option == "--page-size") {
            options.pageSize = static_cast<std::size_t>(Number(value, option, 1, 100000));
        } else if (option == "--upload-limit") {
            options.uploadLimit = static_cast<std::uint64_t>(Number(value, option, 1, 1L << 40));
        } else if (option == "--fault") {
            // Rules add up in the order given; for the other options with a value, the last one
            // given wins.
            options.faults.push_back(FaultRule::Parse(value));
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    if (options.root.empty() || !std::filesystem::is_directory(options.root)) {
        throw std::invalid_argument("--root must name an existing folder");
    }
    // True when exactly one of the two is set; an empty value counts as not given.
    if (options.certFile.empty() != options.keyFile.empty()) {
        throw std::invalid_argument("--cert and --key go together");
    }
    // The check above has made certFile stand for the pair, so testing it alone is enough.
    if (options.tls && !options.certFile.empty()) {
        throw std::invalid_argument("--tls and --cert/--key exclude each other");
    }
    return options;
}

}  // namespace store
