#include "app/ringfall-sync/ListCommands.hpp"

#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::ItemList;
using DBXSync::Model::DBXFile;
using DBXSync::Model::DBXFolder;

const std::string& ListHelp() {
    static const std::string help =
        "Usage: ringfall-sync ls [OPTIONS] [-r] PATH\n"
        "Lists the remote folder PATH (\"/\" or \"\" for the root), one line per item:\n"
        "\"file\" or \"folder\", a tab, the size in bytes or \"-\", a tab, the path.\n"
        "  -r  list every level below PATH\n\n" +
        std::string(REMOTE_OPTIONS_HELP);
    return help;
}

const std::string& TreeHelp() {
    static const std::string help =
        "Usage: ringfall-sync tree [OPTIONS] PATH\n"
        "Prints the tree of the remote folder PATH: its path, then each item's name indented\n"
        "two spaces per level, folders with a trailing \"/\".\n\n" +
        std::string(REMOTE_OPTIONS_HELP);
    return help;
}

constexpr std::string_view LIST_FLAGS[] = {"-r"};

int RunList(std::span<const std::string> args, Streams& streams) {
    const RemoteOperation<ItemList> operation{
        "ls", LIST_FLAGS, 1,
        [](RemoteSession& session, const RemoteInvocation& invocation, auto deliver) {
            session.Sync().GetFolderItems(invocation.operands[0], std::move(deliver), {},
                                          invocation.flags.contains("-r"));
        },
        [](const ItemList& items, const RemoteInvocation&, Streams& out) {
            for (const auto& item : items) {
                const auto* file = dynamic_cast<const DBXFile*>(item.get());
                out.out << (file ? "file\t" + std::to_string(file->filesize) : "folder\t-") << '\t'
                        << item->path.value_or("") << '\n';
            }
        }};
    return RunRemoteOperation(operation, args, streams);
}

void PrintTree(const DBXFolder& folder, int depth, std::ostream& out) {
    for (const auto& item : folder.items) {
        const auto* sub = dynamic_cast<const DBXFolder*>(item.get());
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << item->name.value_or("")
            << (sub ? "/" : "") << '\n';
        if (sub) PrintTree(*sub, depth + 1, out);
    }
}

int RunTree(std::span<const std::string> args, Streams& streams) {
    const RemoteOperation<std::shared_ptr<DBXFolder>> operation{
        "tree",
        {},
        1,
        [](RemoteSession& session, const RemoteInvocation& invocation, auto deliver) {
            session.Sync().GetFolderStructure(invocation.operands[0], std::move(deliver));
        },
        [](const std::shared_ptr<DBXFolder>& root, const RemoteInvocation&, Streams& out) {
            out.out << root->path.value_or("/") << '\n';
            PrintTree(*root, 1, out.out);
        }};
    return RunRemoteOperation(operation, args, streams);
}

}  // namespace

Command ListCommand() {
    return {"ls", "list a remote folder", ListHelp(), RunList};
}

Command TreeCommand() {
    return {"tree", "print a remote folder's tree", TreeHelp(), RunTree};
}

}  // namespace ringfall_sync
