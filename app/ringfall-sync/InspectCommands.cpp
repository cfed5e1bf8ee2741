/*
 * Defines two commands that look at one remote path without changing it. The existence check
 * passes its request and printer straight to RemoteAction. The metadata command builds its request
 * itself: it posts to the metadata endpoint, reads the JSON answer into an item record and
 * delivers either that record or an error, and RecordJson then turns the record back into text.
 */
#include "app/ringfall-sync/InspectCommands.hpp"

#include <CLI/CLI.hpp>
#include <exception>
#include <memory>

#include "app/ringfall-sync/RemoteCommand.hpp"
#include "sync/json/Json.hpp"
#include "sync/requests/JsonAnswer.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::DropboxRequestResult;
using DBXSync::Model::DBXError;
using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFile;
using DBXSync::Model::DBXItem;

// The record as the client keeps it: a file with every field, a folder with the item's.
std::string RecordJson(const DBXItem& item) {
    // The record's dynamic type decides the form; an item that is not a DBXFile falls through to
    // the four fields set below.
    if (const auto* file = dynamic_cast<const DBXFile*>(&item)) return DBXSync::JSON::ToJson(*file);
    DBXSync::JsonObject folder;
    // A missing field is still set, as a default JsonValue, so the key is not left out here.
    folder.Set("id", item.id ? DBXSync::JsonValue(*item.id) : DBXSync::JsonValue());
    folder.Set("name", item.name ? DBXSync::JsonValue(*item.name) : DBXSync::JsonValue());
    folder.Set("type", static_cast<std::int32_t>(item.type));
    folder.Set("path", item.path ? DBXSync::JsonValue(*item.path) : DBXSync::JsonValue());
    return DBXSync::JSON::ToJson(folder);
}

CommandAction DefineStat(CLI::App& command) {
    using Result = DropboxRequestResult<std::shared_ptr<DBXItem>>;
    auto path = std::make_shared<std::string>();
    command.add_option("PATH", *path)->required();
    return RemoteAction<std::shared_ptr<DBXItem>>(
        {"stat",
         [path](RemoteSession& session, auto deliver) {
             // One call for either kind: the answer's tag tells which record to read.
             DBXSync::DropboxSync& sync = session.Sync();
             // Of the two callbacks, one takes the answer text and the other a request error. Each
             // holds its own copy of deliver, since either may be the one to finish the request.
             sync.MakeDropboxRequest(
                 sync.Endpoints().METADATA_ENDPOINT,
                 DBXSync::DropboxGetMetadataRequestParams(*path),
                 [deliver](std::string answer) {
                     // Reading the answer can throw. The exception is turned into a ParsingError
                     // result here, so that a malformed answer reaches the waiting side through
                     // deliver like other failures.
                     try {
                         deliver(Result(
                             DBXSync::Operations::ReadTaggedItem(DBXSync::ReadJsonObject(answer))));
                     } catch (const std::exception& e) {
                         deliver(Result::Error(DBXError(e.what(), DBXErrorType::ParsingError)));
                     }
                 },
                 {}, [deliver](DBXError error) { deliver(Result::Error(std::move(error))); });
         },
         [](const std::shared_ptr<DBXItem>& item, Streams& out) {
             // An answer without an item prints the JSON literal null, which keeps the output
             // readable as JSON.
             out.out << (item ? RecordJson(*item) : "null") << '\n';
         }});
}

CommandAction DefineExists(CLI::App& command) {
    auto path = std::make_shared<std::string>();
    command.add_option("PATH", *path)->required();
    return RemoteAction<bool>(
        {"exists",
         [path](RemoteSession& session, auto deliver) {
             session.Sync().PathExists(*path, std::move(deliver));
         },
         [](const bool& exists, Streams& out) { out.out << (exists ? "true" : "false") << '\n'; }});
}

}  // namespace

Command StatCommand() {
    return {"stat", "print a remote item's metadata as JSON",
            RemoteHelp("stat [OPTIONS] PATH",
                       "Prints the metadata record of the remote file or folder PATH as JSON."),
            DefineStat};
}

Command ExistsCommand() {
    return {
        "exists", "tell whether a remote path exists",
        RemoteHelp("exists [OPTIONS] PATH", "Prints true when the remote PATH exists, else false."),
        DefineExists};
}

}  // namespace ringfall_sync
