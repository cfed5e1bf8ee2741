#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/ringfall-sync/RemoteSession.hpp"

namespace ringfall_sync {

// The help of a remote command: its usage line, what it does, and the remote options.
std::string RemoteHelp(std::string_view usage, std::string_view text);

// The shape of a command that runs one remote operation.
template <class T>
struct RemoteOperation {
    std::string_view command;
    // Starts the operation with the callback that receives its result.
    std::function<void(RemoteSession&, std::function<void(DBXSync::DropboxRequestResult<T>)>)>
        start;
    // Writes a successful result to standard output.
    std::function<void(const T&, Streams&)> print;
};

// The action that runs the operation to its end and prints its result or its error.
template <class T>
CommandAction RemoteAction(RemoteOperation<T> operation) {
    return [operation = std::move(operation)](const GlobalOptions& options, Streams& streams) {
        int exitCode = EXIT_OK;
        const auto invocation = MakeRemoteInvocation(operation.command, options, streams, exitCode);
        if (!invocation) return exitCode;
        RemoteSession session(*invocation);
        const auto result = session.Await<DBXSync::DropboxRequestResult<T>>(
            [&](auto deliver) { operation.start(session, std::move(deliver)); });
        if (result.error) return ReportError(streams, *result.error);
        operation.print(result.data, streams);
        return static_cast<int>(EXIT_OK);
    };
}

}  // namespace ringfall_sync
