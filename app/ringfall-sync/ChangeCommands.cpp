#include "app/ringfall-sync/ChangeCommands.hpp"

#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::Model::DBXFolder;
using DBXSync::Model::DBXItem;

std::string HelpOf(std::string_view usage, std::string_view text) {
    return "Usage: ringfall-sync " + std::string(usage) + "\n" + std::string(text) + "\n\n" +
           std::string(REMOTE_OPTIONS_HELP);
}

template <class T>
void PrintPath(const std::shared_ptr<T>& item, const RemoteInvocation&, Streams& streams) {
    streams.out << (item && item->path ? *item->path : "") << '\n';
}

int RunMakeFolder(std::span<const std::string> args, Streams& streams) {
    const RemoteOperation<std::shared_ptr<DBXFolder>> operation{
        "mkdir",
        {},
        1,
        [](RemoteSession& session, const RemoteInvocation& invocation, auto deliver) {
            session.Sync().CreateFolder(invocation.operands[0], std::move(deliver));
        },
        PrintPath<DBXFolder>};
    return RunRemoteOperation(operation, args, streams);
}

int RunRemove(std::span<const std::string> args, Streams& streams) {
    const RemoteOperation<std::shared_ptr<DBXItem>> operation{
        "rm",
        {},
        1,
        [](RemoteSession& session, const RemoteInvocation& invocation, auto deliver) {
            session.Sync().Delete(invocation.operands[0], std::move(deliver));
        },
        PrintPath<DBXItem>};
    return RunRemoteOperation(operation, args, streams);
}

int RunMove(std::span<const std::string> args, Streams& streams) {
    const RemoteOperation<std::shared_ptr<DBXItem>> operation{
        "mv",
        {},
        2,
        [](RemoteSession& session, const RemoteInvocation& invocation, auto deliver) {
            session.Sync().Move(invocation.operands[0], invocation.operands[1], std::move(deliver));
        },
        PrintPath<DBXItem>};
    return RunRemoteOperation(operation, args, streams);
}

}  // namespace

Command MakeFolderCommand() {
    static const std::string help =
        HelpOf("mkdir [OPTIONS] PATH",
               "Creates the remote folder PATH (lower-cased) and prints its path.");
    return {"mkdir", "create a remote folder", help, RunMakeFolder};
}

Command RemoveCommand() {
    static const std::string help =
        HelpOf("rm [OPTIONS] PATH", "Deletes the remote file or folder PATH and prints its path.");
    return {"rm", "delete a remote file or folder", help, RunRemove};
}

Command MoveCommand() {
    static const std::string help =
        HelpOf("mv [OPTIONS] FROM TO", "Moves the remote item FROM to TO and prints its new path.");
    return {"mv", "move a remote file or folder", help, RunMove};
}

}  // namespace ringfall_sync
