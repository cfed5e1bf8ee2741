/*
 * Defines two commands that show a remote folder: a flat list with one tab-separated line per
 * item, and an indented tree. Both bind their operands to shared storage and let RemoteAction run
 * the request and call the printer. The list prints the items in the order delivered, while the
 * tree walks nested DBXFolder records recursively.
 */
#include "app/ringfall-sync/ListCommands.hpp"

#include <CLI/CLI.hpp>
#include <memory>

#include "app/ringfall-sync/Escaped.hpp"
#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::ItemList;
using DBXSync::Model::DBXFile;
using DBXSync::Model::DBXFolder;

CommandAction DefineList(CLI::App& command) {
    auto path = std::make_shared<std::string>();
    // Starts as false, so without -r the request asks for one level.
    auto recursive = std::make_shared<bool>(false);
    command.add_flag("-r", *recursive);
    command.add_option("PATH", *path)->required();
    return RemoteAction<ItemList>(
        {"ls",
         [path, recursive](RemoteSession& session, auto deliver) {
             session.Sync().GetFolderItems(*path, std::move(deliver), {}, *recursive);
         },
         [](const ItemList& items, Streams& out) {
             for (const auto& item : items) {
                 const auto* file = dynamic_cast<const DBXFile*>(item.get());
                 // Items that are not files are shown as folders. Tabs and newlines in the path
                 // are escaped, so a line keeps its three fields: a 1200-byte file gives "file",
                 // "1200" and its path.
                 out.out << (file ? "file\t" + std::to_string(file->filesize) : "folder\t-") << '\t'
                         << Escaped(item->path.value_or("")) << '\n';
             }
         }});
}

// Prints a folder's line before its contents, depth first. With depth 1 at the top, folder "a"
// holding "b.txt" gives "  a/" and then "    b.txt".
void PrintTree(const DBXFolder& folder, int depth, std::ostream& out) {
    for (const auto& item : folder.items) {
        const auto* sub = dynamic_cast<const DBXFolder*>(item.get());
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << Escaped(item->name.value_or(""))
            << (sub ? "/" : "") << '\n';
        if (sub) PrintTree(*sub, depth + 1, out);
    }
}

CommandAction DefineTree(CLI::App& command) {
    auto path = std::make_shared<std::string>();
    command.add_option("PATH", *path)->required();
    return RemoteAction<std::shared_ptr<DBXFolder>>(
        {"tree",
         [path](RemoteSession& session, auto deliver) {
             session.Sync().GetFolderStructure(*path, std::move(deliver));
         },
         [](const std::shared_ptr<DBXFolder>& root, Streams& out) {
             // The root is printed by path, not by name, and "/" stands in when it has no path.
             // Its items start at depth 1.
             out.out << Escaped(root->path.value_or("/")) << '\n';
             PrintTree(*root, 1, out.out);
         }});
}

}  // namespace

Command ListCommand() {
    return {"ls", "list a remote folder",
            RemoteHelp("ls [OPTIONS] [-r] PATH",
                       "Lists the remote folder PATH (\"/\" or \"\" for the root), one line per "
                       "item:\n\"file\" or \"folder\", a tab, the size in bytes or \"-\", a tab, "
                       "the path.\n  -r  list every level below PATH"),
            DefineList};
}

Command TreeCommand() {
    return {"tree", "print a remote folder's tree",
            RemoteHelp("tree [OPTIONS] PATH",
                       "Prints the tree of the remote folder PATH: its path, then each item's name "
                       "indented\ntwo spaces per level, folders with a trailing \"/\"."),
            DefineTree};
}

}  // namespace ringfall_sync
