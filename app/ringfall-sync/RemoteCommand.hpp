#pragma once

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "app/ringfall-sync/RemoteSession.hpp"

namespace ringfall_sync {

// The shape of a command that runs one remote operation.
template <class T>
struct RemoteOperation {
    std::string_view command;
    std::span<const std::string_view> flags;
    std::size_t operandCount;
    // Starts the operation with the callback that receives its result.
    std::function<void(RemoteSession&, const RemoteInvocation&,
                       std::function<void(DBXSync::DropboxRequestResult<T>)>)>
        start;
    // Writes a successful result to standard output.
    std::function<void(const T&, const RemoteInvocation&, Streams&)> print;
};

// Parses the arguments, runs the operation to its end and prints its result or its error.
template <class T>
int RunRemoteOperation(const RemoteOperation<T>& operation, std::span<const std::string> args,
                       Streams& streams) {
    int exitCode = EXIT_OK;
    const auto invocation = ParseRemoteArguments(operation.command, args, operation.flags,
                                                 operation.operandCount, streams, exitCode);
    if (!invocation) return exitCode;
    RemoteSession session(*invocation);
    const DBXSync::DropboxRequestResult<T> result = session.Await<DBXSync::DropboxRequestResult<T>>(
        [&](auto deliver) { operation.start(session, *invocation, std::move(deliver)); });
    if (result.error) return ReportError(streams, *result.error);
    operation.print(result.data, *invocation, streams);
    return EXIT_OK;
}

}  // namespace ringfall_sync
