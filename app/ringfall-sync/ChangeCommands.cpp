/*
 * Defines the commands that change the remote store: making a folder, deleting an item and moving
 * one. They share one shape: bind the operands to shared strings, then give RemoteAction the
 * command's name, a lambda that starts the request and PrintPath as the printer. The request hands
 * its answer to deliver, and the item in that answer, not the operand the user typed, supplies the
 * printed path.
 */
#include "app/ringfall-sync/ChangeCommands.hpp"

#include <CLI/CLI.hpp>
#include <memory>

#include "app/ringfall-sync/Escaped.hpp"
#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::Model::DBXFolder;
using DBXSync::Model::DBXItem;

// Prints an empty line when the answer holds no item or the item has no path, so a printed result
// is one line in each case. T is the record type that the command's request delivers.
template <class T>
void PrintPath(const std::shared_ptr<T>& item, Streams& streams) {
    streams.out << Escaped(item && item->path ? *item->path : "") << '\n';
}

CommandAction DefineMakeFolder(CLI::App& command) {
    // Captured by value in the request lambda, which keeps the string alive until the action runs
    // after parsing.
    auto path = std::make_shared<std::string>();
    command.add_option("PATH", *path)->required();
    return RemoteAction<std::shared_ptr<DBXFolder>>({"mkdir",
                                                     [path](RemoteSession& session, auto deliver) {
                                                         session.Sync().CreateFolder(
                                                             *path, std::move(deliver));
                                                     },
                                                     PrintPath<DBXFolder>});
}

CommandAction DefineRemove(CLI::App& command) {
    auto path = std::make_shared<std::string>();
    command.add_option("PATH", *path)->required();
    return RemoteAction<std::shared_ptr<DBXItem>>({"rm",
                                                   [path](RemoteSession& session, auto deliver) {
                                                       session.Sync().Delete(*path,
                                                                             std::move(deliver));
                                                   },
                                                   PrintPath<DBXItem>});
}

CommandAction DefineMove(CLI::App& command) {
    auto from = std::make_shared<std::string>();
    auto to = std::make_shared<std::string>();
    // CLI11 fills operands in the order they are declared, so FROM must come before TO: "mv /a /b"
    // puts "/a" in from and "/b" in to.
    command.add_option("FROM", *from)->required();
    command.add_option("TO", *to)->required();
    return RemoteAction<std::shared_ptr<DBXItem>>(
        {"mv",
         [from, to](RemoteSession& session, auto deliver) {
             session.Sync().Move(*from, *to, std::move(deliver));
         },
         PrintPath<DBXItem>});
}

}  // namespace

Command MakeFolderCommand() {
    return {"mkdir", "create a remote folder",
            RemoteHelp("mkdir [OPTIONS] PATH",
                       "Creates the remote folder PATH (lower-cased) and prints its path."),
            DefineMakeFolder};
}

Command RemoveCommand() {
    return {"rm", "delete a remote file or folder",
            RemoteHelp("rm [OPTIONS] PATH",
                       "Deletes the remote file or folder PATH and prints its path."),
            DefineRemove};
}

Command MoveCommand() {
    return {"mv", "move a remote file or folder",
            RemoteHelp("mv [OPTIONS] FROM TO",
                       "Moves the remote item FROM to TO and prints its new path."),
            DefineMove};
}

}  // namespace ringfall_sync
