/*
 * Offers the client's change tracking as three commands: one check, a running subscription and a
 * full sync of a folder. A single check fits RemoteAction, while watch and sync open a
 * RemoteSession themselves, because one has no single result to wait for and the other waits for
 * two in turn. In each case the scene's frames run while the command waits, and the results arrive
 * through callbacks. The Define functions only register arguments; the actions they return read
 * the parsed values later through shared objects.
 */
#include "app/ringfall-sync/WatchCommands.hpp"

#include <CLI/CLI.hpp>
#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <vector>

#include "app/ringfall-sync/Escaped.hpp"
#include "app/ringfall-sync/ProgressBar.hpp"
#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::FileChanges;
using DBXSync::Model::DBXError;
using DBXSync::Model::DBXFileChange;
using DBXSync::Model::DBXFileChangeType;

// None leaves the switch to share the final return with values outside the list. The names are
// printed as they stand, so they are part of the commands' output format.
const char* ChangeName(DBXFileChangeType type) {
    switch (type) {
        case DBXFileChangeType::Added:
            return "Added";
        case DBXFileChangeType::Modified:
            return "Modified";
        case DBXFileChangeType::Deleted:
            return "Deleted";
        case DBXFileChangeType::None:
            break;
    }
    return "None";
}

// A check of a single file delivers its change even when that is None, so such entries are passed
// over here; that is how an unchanged file prints nothing. The flush brings the lines to a pipe or
// file at once, which matters for a watch that keeps running.
void PrintChanges(const FileChanges& changes, std::ostream& out) {
    for (const DBXFileChange& change : changes) {
        if (change.changeType == DBXFileChangeType::None) continue;
        out << ChangeName(change.changeType) << '\t' << Escaped(change.file.path.value_or(""))
            << '\n';
    }
    out.flush();
}

struct WatchOptions {
    std::string path;
    bool folder = false;
    // 0 means no limit. It can only be the default, since --count accepts positive numbers alone.
    long count = 0;
};

// One check, saving what it saw, as the client's periodic check does: the next run reports
// what changed since.
void CheckOnce(DBXSync::DropboxSync& sync, const WatchOptions& options,
               std::function<void(DBXSync::DropboxRequestResult<FileChanges>)> deliver) {
    using Result = DBXSync::DropboxRequestResult<FileChanges>;
    // The folder check already delivers a result holding a list, so the callback is handed on as
    // it is.
    if (options.folder) {
        sync.FolderGetRemoteChanges(options.path, std::move(deliver), true);
        return;
    }
    // The file check reports through two callbacks, one for a change and one for an error. Both
    // are wrapped into the result type of the folder check, the change as a list of one, so the
    // caller handles a single shape. Each lambda holds its own copy of `deliver`.
    sync.FileGetRemoteChanges(
        options.path, [deliver](DBXFileChange change) { deliver(Result(FileChanges{change})); },
        [deliver](DBXError error) { deliver(Result::Error(std::move(error))); }, true);
}

CommandAction DefineChanges(CLI::App& command) {
    // Shared because CLI11 fills it after this function has returned and the start callback reads
    // it later still.
    auto options = std::make_shared<WatchOptions>();
    command.add_option("PATH", options->path)->required();
    command.add_flag("--folder", options->folder);
    return RemoteAction<FileChanges>(
        {"changes",
         [options](RemoteSession& session, auto deliver) {
             CheckOnce(session.Sync(), *options, std::move(deliver));
         },
         [](const FileChanges& changes, Streams& out) { PrintChanges(changes, out.out); }});
}

// A signal handler receives no context and may do very little, so it only sets this flag, and the
// frame loop asks for it between frames.
std::atomic<bool> interrupted{false};

void OnInterrupt(int) {
    interrupted = true;
}

CommandAction DefineWatch(CLI::App& command) {
    auto options = std::make_shared<WatchOptions>();
    command.add_option("PATH", options->path)->required();
    command.add_flag("--folder", options->folder);
    command.add_option("--count", options->count)->check(CLI::PositiveNumber);
    return [options](const GlobalOptions& global, Streams& streams) {
        int exitCode = EXIT_OK;
        const auto invocation = MakeRemoteInvocation("watch", global, streams, exitCode);
        // The reason has already been reported; only the exit code is left to pass on.
        if (!invocation) return exitCode;
        RemoteSession session(*invocation);
        std::mutex mutex;
        long printed = 0;
        // The lock covers the whole list, so the lines and the counter stay in step with the
        // loop's condition below, which takes the same mutex. The limit is checked before each
        // change and can cut a list short: with --count 3 and two changes printed, a list of five
        // adds one more line.
        auto print = [&](const FileChanges& changes) {
            std::lock_guard lock(mutex);
            for (const DBXFileChange& change : changes) {
                if (options->count > 0 && printed >= options->count) return;
                // Printing one change at a time flushes after each of them.
                PrintChanges({change}, streams.out);
                ++printed;
            }
        };
        if (options->folder) {
            session.Sync().SubscribeToFolderChanges(
                options->path, std::make_shared<const DBXSync::ChangesCallback>(print));
        } else {
            session.Sync().SubscribeToFileChanges(
                options->path, [print](DBXFileChange change) { print({change}); });
        }
        // Ctrl-C ends the frame loop; the client then goes as it always does, every request
        // answered and every cache write whole.
        interrupted = false;
        // Installed after the flag is cleared, so a Ctrl-C from here on is not wiped out. The
        // earlier handler is kept and put back once the loop ends, so that a further Ctrl-C while
        // the session closes has its former effect.
        const auto previous = std::signal(SIGINT, OnInterrupt);
        // Asked once before each frame, so a Ctrl-C or the last counted change ends the loop only
        // after the current frame is done. Without --count, only the flag can end it.
        session.RunFramesUntil([&] {
            std::lock_guard lock(mutex);
            return interrupted.load() || (options->count > 0 && printed >= options->count);
        });
        std::signal(SIGINT, previous);
        // Ctrl-C is an ordinary way to end a watch and gives the same exit code as reaching the
        // count.
        return static_cast<int>(EXIT_OK);
    };
}

// Counts what the check before the sync found, by kind of change. It is not a tally of the files
// the sync then transfers, so a change on the store between the two steps is missing from it.
struct SyncSummary {
    long added = 0;
    long modified = 0;
    long deleted = 0;
};

CommandAction DefineSync(CLI::App& command) {
    auto folder = std::make_shared<std::string>();
    command.add_option("FOLDER", *folder)->required();
    return [folder](const GlobalOptions& global, Streams& streams) {
        int exitCode = EXIT_OK;
        const auto invocation = MakeRemoteInvocation("sync", global, streams, exitCode);
        if (!invocation) return exitCode;
        RemoteSession session(*invocation);
        // The changes the sync is about to bring in, for the summary; nothing is saved.
        const auto pending = session.Await<DBXSync::DropboxRequestResult<FileChanges>>(
            [&](auto deliver) { session.Sync().FolderGetRemoteChanges(*folder, deliver, false); });
        // An error of the check ends the command here, before the sync starts and before there is
        // a bar.
        if (pending.error) return ReportError(streams, *pending.error);
        SyncSummary summary;
        // A change of kind None matches none of the tests and is left out of the summary.
        for (const DBXFileChange& change : pending.data) {
            if (change.changeType == DBXFileChangeType::Added) ++summary.added;
            if (change.changeType == DBXFileChangeType::Modified) ++summary.modified;
            if (change.changeType == DBXFileChangeType::Deleted) ++summary.deleted;
        }
        ProgressBar bar(streams);
        DBXSync::ProgressCallback onProgress;
        // Without a terminal the callback stays empty, and the bar is never asked to draw.
        if (bar.Shown()) onProgress = [&bar](double fraction) { bar.Show(fraction); };
        // Success is delivered as an empty optional and failure as the error, so `outcome` is true
        // only after a failure. Await keeps the value in an optional of its own, so even the empty
        // one fills the slot and ends the wait.
        const auto outcome = session.Await<std::optional<DBXError>>([&](auto deliver) {
            session.Sync().SyncFolderFromDropbox(
                *folder, [deliver] { deliver(std::nullopt); }, onProgress,
                [deliver](DBXError error) { deliver(std::move(error)); });
        });
        // Called before both ways out, so that the error line or the summary starts on a line of
        // its own.
        bar.Finish();
        if (outcome) return ReportError(streams, *outcome);
        streams.out << "synced " << Escaped(*folder) << ": " << summary.added << " added, "
                    << summary.modified << " modified, " << summary.deleted << " deleted\n";
        return static_cast<int>(EXIT_OK);
    };
}

}  // namespace

// The help text is wrapped by hand: each "\n" is where a printed line ends, not where the source
// line does, so a change of wording may need the breaks moved.
Command ChangesCommand() {
    return {"changes", "the remote changes of a file or folder",
            RemoteHelp("changes [OPTIONS] PATH [--folder]",
                       "Checks the remote file PATH (or folder, with --folder) against the local "
                       "cache's\nrecords and prints each change found, one a line: \"Added\", "
                       "\"Modified\" or \"Deleted\",\na tab, the path. Prints nothing when nothing "
                       "changed. The records are brought up to\ndate, so the next check reports "
                       "what changed since.\n"
                       "  --folder  PATH is a folder: check every file below it"),
            DefineChanges};
}

Command WatchCommand() {
    return {"watch", "print remote changes as they happen",
            RemoteHelp("watch [OPTIONS] PATH [--folder] [--count N]",
                       "Subscribes to the changes of the remote file PATH (or folder, with "
                       "--folder) and\nprints each change the client's check reports every 7 s, "
                       "as \"changes\" does, until\nN have been printed or Ctrl-C ends it.\n"
                       "  --folder   PATH is a folder\n"
                       "  --count N  stop after N changes"),
            DefineWatch};
}

Command SyncCommand() {
    return {"sync", "mirror a remote folder into the cache",
            RemoteHelp("sync [OPTIONS] FOLDER",
                       "Brings every file below the remote folder FOLDER into the local cache, "
                       "downloading\nwhat was added or modified and removing copies deleted on "
                       "the store, then prints\n\"synced FOLDER: A added, M modified, D "
                       "deleted\". Shows a progress bar on standard\nerror when that is a "
                       "terminal."),
            DefineSync};
}

}  // namespace ringfall_sync
