#include "app/ringfall-sync/RemoteOptions.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ringfall_sync {
namespace {

constexpr const char* TOKEN_VARIABLE = "RINGFALL_DROPBOX_TOKEN";

std::string ReadTokenFile(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the token file " + file);
    std::ostringstream content;
    content << in.rdbuf();
    std::string token = content.str();
    while (!token.empty() && (token.back() == '\n' || token.back() == '\r')) token.pop_back();
    return token;
}

}  // namespace

const std::string_view REMOTE_OPTIONS_HELP =
    "Options of every remote command:\n"
    "  --api-url URL      host of the API calls (default https://api.dropboxapi.com)\n"
    "  --content-url URL  host of uploads and downloads (default https://content.dropboxapi.com)\n"
    "  --ca-file FILE     trust these certificate authorities instead of the system's\n"
    "  --probe-url URL    page whose opening tells that the device is online\n"
    "  --data-dir DIR     the persistent data folder\n"
    "  --token-file FILE  file holding the access token; without it the token is read from\n"
    "                     the environment variable RINGFALL_DROPBOX_TOKEN\n"
    "A failure prints \"error: <kind>: <description>\" and exits with 2.\n";

std::optional<RemoteInvocation> ParseRemoteArguments(std::string_view command,
                                                     std::span<const std::string> args,
                                                     std::span<const std::string_view> flags,
                                                     std::size_t operandCount, Streams& streams,
                                                     int& exitCode) {
    RemoteInvocation invocation;
    std::optional<std::string> tokenFile;
    auto usage = [&](const std::string& message) {
        exitCode = ReportUsage(streams, command, message);
        return std::nullopt;
    };
    const std::pair<std::string_view, std::string*> valued[] = {
        {"--api-url", &invocation.settings.apiUrl},
        {"--content-url", &invocation.settings.contentUrl},
        {"--ca-file", &invocation.settings.caFile},
        {"--probe-url", &invocation.settings.probeUrl},
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            invocation.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (std::find(flags.begin(), flags.end(), arg) != flags.end()) {
            invocation.flags.insert(arg);
            continue;
        }
        if (arg == "--token") {
            return usage("the token is not taken as an argument: use --token-file FILE or " +
                         std::string(TOKEN_VARIABLE));
        }
        const auto setting = std::find_if(std::begin(valued), std::end(valued),
                                          [&](const auto& entry) { return entry.first == arg; });
        const bool known =
            setting != std::end(valued) || arg == "--data-dir" || arg == "--token-file";
        if (!known) return usage("unknown option '" + arg + "'");
        if (i + 1 >= args.size()) return usage("option '" + arg + "' needs a value");
        const std::string& value = args[++i];
        if (setting != std::end(valued)) {
            *setting->second = value;
        } else if (arg == "--data-dir") {
            invocation.dataDir = value;
        } else {
            tokenFile = value;
        }
    }
    if (invocation.operands.size() != operandCount) {
        return usage(invocation.operands.size() < operandCount
                         ? "missing operand"
                         : "unexpected argument '" + invocation.operands[operandCount] + "'");
    }
    if (tokenFile) {
        try {
            invocation.token = ReadTokenFile(*tokenFile);
        } catch (const std::exception& e) {
            exitCode = ReportFailure(streams, e.what());
            return std::nullopt;
        }
    } else if (const char* fromEnvironment = std::getenv(TOKEN_VARIABLE)) {
        invocation.token = fromEnvironment;
    } else {
        return usage("no access token: use --token-file FILE or set " +
                     std::string(TOKEN_VARIABLE));
    }
    return invocation;
}

}  // namespace ringfall_sync
