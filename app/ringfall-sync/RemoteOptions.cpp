/*
 * Turns the global options into what a remote command needs to reach the store: settings, a
 * checked access token and an optional data folder. MakeRemoteInvocation fills in the probe
 * address, takes the token from the file or else from the environment, trims it and tests it.
 * ReadTokenFile throws on a file it refuses, and the caller turns that into a printed failure and
 * an exit status. The help text here describes the same options.
 */
#include "app/ringfall-sync/RemoteOptions.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sync/util/DropboxSyncUtils.hpp"

namespace ringfall_sync {
namespace {

namespace Utils = DBXSync::Utils;

constexpr const char* TOKEN_VARIABLE = "RINGFALL_DROPBOX_TOKEN";

// A token file or variable may end in a line break, or be indented by hand.
std::string Trimmed(const std::string& text) {
    // All-blank text must be caught here, since substr with npos as its start would throw. For "
    // abc\n" first is 2 and the last kept position is 4, so 4 - 2 + 1 = 3 characters remain.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The mask drops the file type bits that stat puts in the same number, so a regular file of mode
// 0100644 reads "0644".
std::string OctalMode(mode_t mode) {
    std::ostringstream text;
    text << '0' << std::oct << (mode & 0777);
    return text.str();
}

// Returns the content untrimmed; every refusal is an exception whose text is shown to the user as
// it is. stat follows symbolic links, so the type, mode and owner tested are those of the link's
// target.
std::string ReadTokenFile(const std::string& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
        throw std::runtime_error("cannot read the token file " + file + ": " +
                                 std::strerror(errno));
    }
    // A folder opens like a file and would read as an empty token.
    if (!S_ISREG(status.st_mode))
        throw std::runtime_error("the token file " + file + " is no file");
    // One read or write bit for group or others is enough to refuse: 0640 fails, 0600 passes.
    if ((status.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)) != 0) {
        throw std::runtime_error("the token file " + file + " is open to others (mode " +
                                 OctalMode(status.st_mode) + "): run 'chmod 600 " + file + "'");
    }
    // Whoever owns the file can change the token under us.
    if (status.st_uid != ::geteuid()) {
        throw std::runtime_error("the token file " + file + " belongs to another user");
    }
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the token file " + file);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

}  // namespace

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be visible in this file only. The defaults are plain text here and do not follow
// a change made in the settings.
const std::string_view REMOTE_OPTIONS_HELP =
    "Options of every remote command (before or after the command, or in the settings file):\n"
    "  --api-url URL      host of the API calls (default https://api.dropboxapi.com)\n"
    "  --content-url URL  host of uploads and downloads (default https://content.dropboxapi.com)\n"
    "  --ca-file FILE     trust these certificate authorities instead of the system's\n"
    "  --probe-url URL    page whose opening tells that the device is online (default: the API\n"
    "                     host itself, where any answer counts)\n"
    "  --data-dir DIR     the persistent data folder\n"
    "  --token-file FILE  file holding the access token, readable by its owner only; without\n"
    "                     it the token is read from the environment variable\n"
    "                     RINGFALL_DROPBOX_TOKEN\n"
    "  --verbose          show the client's warnings\n"
    "  --retry N          send a call answered 429 or 503 again, up to N times, after the wait\n"
    "                     the store asks for (default 0: no retries)\n"
    "The cache lives in DIR/<the token's first five characters>, DIR being --data-dir or\n"
    "$XDG_DATA_HOME/ringfall (~/.local/share/ringfall).\n"
    "A failure prints \"error: <kind>: <description>\"; a request that never reached its host\n"
    "prints \"error: NetworkProblem: cannot reach HOST: REASON\".\n\n";

// Each empty return has set `exitCode` and reported the reason, so a caller only has to return it;
// on success `exitCode` is left as it was.
std::optional<RemoteInvocation> MakeRemoteInvocation(std::string_view command,
                                                     const GlobalOptions& options, Streams& streams,
                                                     int& exitCode) {
    RemoteInvocation invocation;
    invocation.settings = options.settings;
    invocation.verbose = options.verbose;
    if (!options.dataDir.empty()) invocation.dataDir = options.dataDir;
    // The settings are a copy, so this default does not reach the caller's options. It uses the
    // API host chosen by --api-url, and since that host is no dedicated probe page, any answer has
    // to count as online.
    if (invocation.settings.probeUrl.empty()) {
        invocation.settings.probeUrl = invocation.settings.apiUrl;
        invocation.settings.probeOpensOnAnyAnswer = true;
    }
    // A given token file wins over the environment, and a file that is refused ends the command
    // instead of falling back to the variable.
    if (!options.tokenFile.empty()) {
        try {
            invocation.token = ReadTokenFile(options.tokenFile);
        } catch (const std::exception& e) {
            exitCode = ReportFailure(streams, e.what(), EXIT_AUTHENTICATION);
            return std::nullopt;
        }
    } else if (const char* fromEnvironment = std::getenv(TOKEN_VARIABLE)) {
        // A variable that is set but empty also comes here, so it is judged by the token check
        // below and not by the "no access token" message.
        invocation.token = fromEnvironment;
    } else {
        exitCode = ReportUsage(
            streams, command,
            "no access token: use --token-file FILE or set " + std::string(TOKEN_VARIABLE));
        return std::nullopt;
    }
    // Trimming has to precede the check, or blanks and line breaks would count as characters of
    // the token.
    invocation.token = Trimmed(invocation.token);
    if (Utils::DropboxSyncUtils::IsBadAccessToken(invocation.token)) {
        exitCode = ReportFailure(streams,
                                 "the access token is not valid: it must have at least " +
                                     std::to_string(Utils::DropboxSyncUtils::MIN_ACCESS_TOKEN_LENGTH) +
                                     " characters",
                                 EXIT_AUTHENTICATION);
        return std::nullopt;
    }
    return invocation;
}

}  // namespace ringfall_sync
