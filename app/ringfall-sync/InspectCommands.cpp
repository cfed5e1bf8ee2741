#include "app/ringfall-sync/InspectCommands.hpp"

#include <exception>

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

const std::string& StatHelp() {
    static const std::string help =
        "Usage: ringfall-sync stat [OPTIONS] PATH\n"
        "Prints the metadata record of the remote file or folder PATH as JSON.\n\n" +
        std::string(REMOTE_OPTIONS_HELP);
    return help;
}

const std::string& ExistsHelp() {
    static const std::string help =
        "Usage: ringfall-sync exists [OPTIONS] PATH\n"
        "Prints true when the remote PATH exists, else false.\n\n" +
        std::string(REMOTE_OPTIONS_HELP);
    return help;
}

// The record as the client keeps it: a file with every field, a folder with the item's.
std::string RecordJson(const DBXItem& item) {
    if (const auto* file = dynamic_cast<const DBXFile*>(&item)) return DBXSync::JSON::ToJson(*file);
    DBXSync::JsonObject folder;
    folder.Set("id", item.id ? DBXSync::JsonValue(*item.id) : DBXSync::JsonValue());
    folder.Set("name", item.name ? DBXSync::JsonValue(*item.name) : DBXSync::JsonValue());
    folder.Set("type", static_cast<std::int32_t>(item.type));
    folder.Set("path", item.path ? DBXSync::JsonValue(*item.path) : DBXSync::JsonValue());
    return DBXSync::JSON::ToJson(folder);
}

int RunStat(std::span<const std::string> args, Streams& streams) {
    using Result = DropboxRequestResult<std::shared_ptr<DBXItem>>;
    const RemoteOperation<std::shared_ptr<DBXItem>> operation{
        "stat",
        {},
        1,
        [](RemoteSession& session, const RemoteInvocation& invocation, auto deliver) {
            // One call for either kind: the answer's tag tells which record to read.
            DBXSync::DropboxSync& sync = session.Sync();
            sync.MakeDropboxRequest(
                sync.Endpoints().METADATA_ENDPOINT,
                DBXSync::DropboxGetMetadataRequestParams(invocation.operands[0]),
                [deliver](std::string answer) {
                    try {
                        deliver(Result(
                            DBXSync::Operations::ReadTaggedItem(DBXSync::ReadJsonObject(answer))));
                    } catch (const std::exception& e) {
                        deliver(Result::Error(DBXError(e.what(), DBXErrorType::ParsingError)));
                    }
                },
                {}, [deliver](DBXError error) { deliver(Result::Error(std::move(error))); });
        },
        [](const std::shared_ptr<DBXItem>& item, const RemoteInvocation&, Streams& out) {
            out.out << (item ? RecordJson(*item) : "null") << '\n';
        }};
    return RunRemoteOperation(operation, args, streams);
}

int RunExists(std::span<const std::string> args, Streams& streams) {
    const RemoteOperation<bool> operation{
        "exists",
        {},
        1,
        [](RemoteSession& session, const RemoteInvocation& invocation, auto deliver) {
            session.Sync().PathExists(invocation.operands[0], std::move(deliver));
        },
        [](const bool& exists, const RemoteInvocation&, Streams& out) {
            out.out << (exists ? "true" : "false") << '\n';
        }};
    return RunRemoteOperation(operation, args, streams);
}

}  // namespace

Command StatCommand() {
    return {"stat", "print a remote item's metadata as JSON", StatHelp(), RunStat};
}

Command ExistsCommand() {
    return {"exists", "tell whether a remote path exists", ExistsHelp(), RunExists};
}

}  // namespace ringfall_sync
