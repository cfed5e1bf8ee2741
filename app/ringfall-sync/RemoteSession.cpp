/*
 * Runs the sync client inside a private scene and turns its errors into the words and exit
 * statuses of the command line. The constructor sets the log level and data folder, then creates
 * the client, whose work advances while RunFramesUntil runs frames on the calling thread. Await in
 * the header builds on that loop. ReportError joins ErrorWords and ExitCodeOf, which both look at
 * a transport failure before the error's own kind.
 */
#include "app/ringfall-sync/RemoteSession.hpp"

#include <chrono>
#include <thread>

#include "app/ringfall-sync/Escaped.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/DataFolder.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::Model::DBXErrorType;

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// later. The return after it serves values outside the enum.
const char* ErrorTypeName(DBXErrorType type) {
    switch (type) {
        case DBXErrorType::Unknown:
            return "Unknown";
        case DBXErrorType::NotAuthorized:
            return "NotAuthorized";
        case DBXErrorType::RemotePathNotFound:
            return "RemotePathNotFound";
        case DBXErrorType::LocalPathNotFound:
            return "LocalPathNotFound";
        case DBXErrorType::BadRequest:
            return "BadRequest";
        case DBXErrorType::LocalFileSystemError:
            return "LocalFileSystemError";
        case DBXErrorType::NetworkProblem:
            return "NetworkProblem";
        case DBXErrorType::DropboxAPIError:
            return "DropboxAPIError";
        case DBXErrorType::ParsingError:
            return "ParsingError";
        case DBXErrorType::UserCancelled:
            return "UserCancelled";
        case DBXErrorType::NotSupported:
            return "NotSupported";
        case DBXErrorType::RemotePathAlreadyExists:
            return "RemotePathAlreadyExists";
    }
    return "Unknown";
}

// The sleep between frames keeps the wait from using a whole processor core, at the price of
// noticing a result some milliseconds late.
constexpr auto FRAME_PAUSE = std::chrono::milliseconds(5);

}  // namespace

RemoteSession::RemoteSession(const RemoteInvocation& invocation) {
    // A command prints its result, or one error line: the client's own warnings and errors
    // (an upload's whole answer body, for one) only with --verbose.
    platform::Log::SetStderrLevel(invocation.verbose ? platform::LogLevel::Warning
                                                     : platform::LogLevel::Exception);
    // Set before the client is created, so that the client does not start out with the default
    // folder.
    if (invocation.dataDir) platform::SetDataFolder(*invocation.dataDir);
    // The token provider captures its own copy of the token, so it does not depend on how long the
    // invocation lives. `_sync` points at a component of `_scene`.
    _sync = _scene.CreateObject("DropboxSync")
                ->AddComponent<DBXSync::DropboxSync>(
                    invocation.settings,
                    [token = invocation.token] { return std::optional<std::string>(token); });
}

// The condition is tested before the first sleep, so an operation that has already delivered runs
// no frame. There is no time limit: `done` must become true at some point.
void RemoteSession::RunFramesUntil(const std::function<bool()>& done) {
    auto last = std::chrono::steady_clock::now();
    while (!done()) {
        std::this_thread::sleep_for(FRAME_PAUSE);
        const auto now = std::chrono::steady_clock::now();
        // Each frame gets the time since the previous one began, including that frame's own work:
        // a 3 ms frame followed by a 5 ms sleep gives about 0.008 s.
        _scene.Frame(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

// The order decides: a transport failure comes first, whatever the kind, then the token errors
// recognised by how the description begins, then the kind. Kinds without a case, such as
// BadRequest, get the general failure status.
int ExitCodeOf(const DBXSync::Model::DBXError& error) {
    if (error.TransportFailure()) return EXIT_UNREACHABLE;
    const std::string& description = error.ErrorDescription();
    if (description.starts_with("invalid_access_token") ||
        description.starts_with("expired_access_token")) {
        return EXIT_AUTHENTICATION;
    }
    switch (error.ErrorType()) {
        case DBXErrorType::RemotePathNotFound:
        case DBXErrorType::LocalPathNotFound:
            return EXIT_NOT_FOUND;
        case DBXErrorType::NetworkProblem:
            return EXIT_UNREACHABLE;
        case DBXErrorType::RemotePathAlreadyExists:
            return EXIT_CONFLICT;
        case DBXErrorType::LocalFileSystemError:
            return EXIT_LOCAL_FILE_SYSTEM;
        default:
            return EXIT_FAILURE_REPORTED;
    }
}

// With a transport failure, the kind NetworkProblem marks the online probe and other kinds mark
// the request itself. An empty reason becomes "no answer", as in "NetworkProblem: cannot reach
// HOST: no answer".
std::string ErrorWords(const DBXSync::Model::DBXError& error) {
    if (const auto& transport = error.TransportFailure()) {
        // A request that never got an answer is a network problem to the person reading this,
        // whatever kind the client's table gives it.
        const std::string host = Escaped(transport->host);
        const std::string reason = Escaped(transport->reason.empty() ? "no answer" : transport->reason);
        return "NetworkProblem: " +
               (error.ErrorType() == DBXErrorType::NetworkProblem
                    ? "offline: the online probe of " + host + " failed: " + reason
                    : "cannot reach " + host + ": " + reason);
    }
    return std::string(ErrorTypeName(error.ErrorType())) + ": " + Escaped(error.ErrorDescription());
}

int ReportError(Streams& streams, const DBXSync::Model::DBXError& error) {
    return ReportFailure(streams, ErrorWords(error), ExitCodeOf(error));
}

}  // namespace ringfall_sync
