/*
 * Defines three commands that follow remote changes: "changes" checks once, "watch" repeats that
 * check, and "sync" brings a folder into the cache and optionally copies it elsewhere. The first
 * two share CheckOnce, which gives files and folders the same result shape, and PrintChanges.
 * Results arrive through callbacks that may run on other threads, so they are handed over in slots
 * or reports guarded by a mutex while the main thread runs frames. "watch" drives its own loop,
 * with an atomic flag for Ctrl-C, whereas "changes" goes through RemoteAction.
 */
#include "app/ringfall-sync/WatchCommands.hpp"

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <mutex>
#include <vector>

#include "app/ringfall-sync/Escaped.hpp"
#include "app/ringfall-sync/MirrorFolder.hpp"
#include "app/ringfall-sync/ProgressBar.hpp"
#include "app/ringfall-sync/RemoteCommand.hpp"
#include "app/ringfall-sync/SettingsFile.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::FileChanges;
using DBXSync::Model::DBXError;
using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFileChange;
using DBXSync::Model::DBXFileChangeType;

// These words are the first column of the printed lines and are promised by the help of "changes".
// The callers skip None before asking for a name.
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

// A check of a single file yields an entry even when nothing changed, marked None, so those are
// skipped. The flush lets a program reading through a pipe see a change at once instead of when
// the buffer fills.
void PrintChanges(const FileChanges& changes, std::ostream& out) {
    for (const DBXFileChange& change : changes) {
        if (change.changeType == DBXFileChangeType::None) continue;
        out << ChangeName(change.changeType) << '\t' << Escaped(change.file.path.value_or(""))
            << '\n';
    }
    out.flush();
}

// A count of 0 means no limit. It can't be typed, as the option's check starts at 1.
struct WatchOptions {
    std::string path;
    bool folder = false;
    long count = 0;
};

// One check, saving what it saw, as the client's periodic check does: the next run reports
// what changed since.
void CheckOnce(DBXSync::DropboxSync& sync, const WatchOptions& options,
               std::function<void(DBXSync::DropboxRequestResult<FileChanges>)> deliver) {
    using Result = DBXSync::DropboxRequestResult<FileChanges>;
    // A folder check already delivers a result with a list. A file check has separate callbacks
    // for a change and an error, so each is wrapped to match: one change becomes a list of one.
    if (options.folder) {
        sync.FolderGetRemoteChanges(options.path, std::move(deliver), true);
        return;
    }
    sync.FileGetRemoteChanges(
        options.path, [deliver](DBXFileChange change) { deliver(Result(FileChanges{change})); },
        [deliver](DBXError error) { deliver(Result::Error(std::move(error))); }, true);
}

// The name "changes" is given again here because RemoteAction uses it when it reports a missing
// token.
CommandAction DefineChanges(CLI::App& command) {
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

// At namespace scope because a signal handler gets no argument through which it could reach the
// command's own state.
std::atomic<bool> interrupted{false};

// Does nothing but set the flag, since printing or locking is not allowed in a signal handler. The
// loop notices it the next time it tests its condition.
void OnInterrupt(int) {
    interrupted = true;
}

// One check's outcome, handed over from whichever thread delivers it.
struct CheckSlot {
    std::mutex mutex;
    std::optional<DBXSync::DropboxRequestResult<FileChanges>> result;
};

// Unlike "changes", this can't use RemoteAction, which ends after one result. It makes the
// invocation itself and keeps one session for all its checks.
CommandAction DefineWatch(CLI::App& command) {
    auto options = std::make_shared<WatchOptions>();
    command.add_option("PATH", options->path)->required();
    command.add_flag("--folder", options->folder);
    command.add_option("--count", options->count)->check(CountCheck(1));
    return [options](const GlobalOptions& global, Streams& streams) {
        int exitCode = EXIT_OK;
        const auto invocation = MakeRemoteInvocation("watch", global, streams, exitCode);
        if (!invocation) return exitCode;
        RemoteSession session(*invocation);
        long printed = 0;
        // Becomes true after the first successful check. It tells a folder that vanished while
        // being watched from one that was not found to begin with.
        bool seen = false;
        auto done = [&] { return interrupted.load() || (options->count > 0 && printed >= options->count); };
        // Ctrl-C ends the loop between frames; the client then goes as it always does, every
        // request answered and every cache write whole.
        interrupted = false;
        // The former handler is kept and put back after the loop, so Ctrl-C has its earlier effect
        // again once the command returns.
        const auto previous = std::signal(SIGINT, OnInterrupt);
        const auto period = std::chrono::duration<double>(
            DBXSync::DropboxSync::CHECK_REMOTE_UPDATES_INTERVAL_SECONDS);
        while (!done()) {
            // Taken before the check starts, so the period runs from start to start: with 7 s, a
            // check of 2 s is followed by a wait of 5 s, and one of 9 s by the next check at once.
            const auto nextCheck = std::chrono::steady_clock::now() + period;
            // A new slot for each check keeps results of different checks apart.
            auto slot = std::make_shared<CheckSlot>();
            CheckOnce(session.Sync(), *options, [slot](auto result) {
                std::lock_guard lock(slot->mutex);
                slot->result = std::move(result);
            });
            session.RunFramesUntil([&] {
                std::lock_guard lock(slot->mutex);
                return interrupted.load() || slot->result.has_value();
            });
            std::lock_guard lock(slot->mutex);
            // The wait ends on a result or on Ctrl-C, so an empty slot means the user interrupted;
            // the exit status stays as it was.
            if (!slot->result) break;
            if (const auto& error = slot->result->error) {
                // Only a missing folder ends the watch. Other errors, and a missing path without
                // --folder, lead to the warning below and another try in the next period, with the
                // exit status unchanged.
                if (options->folder && error->ErrorType() == DBXErrorType::RemotePathNotFound) {
                    if (!seen) {
                        exitCode = ReportError(streams, *error);
                        break;
                    }
                    // The deletion goes to standard output in the usual form, so a reader of the
                    // changes sees it as one more line; the failure that follows goes through the
                    // error report.
                    PrintChanges({DBXFileChange(DBXSync::Model::DBXFile::DeletedOnRemote(options->path),
                                                DBXFileChangeType::Deleted)},
                                 streams.out);
                    exitCode = ReportFailure(streams,
                                             "RemotePathNotFound: the watched folder " +
                                                 Escaped(options->path) + " is gone from the store",
                                             EXIT_NOT_FOUND);
                    break;
                }
                streams.err << "warning: the check failed; trying again: " << ErrorWords(*error)
                            << '\n';
            } else {
                seen = true;
            }
            for (const DBXFileChange& change : slot->result->data) {
                // Tested for each change, so --count can stop in the middle of a list: with
                // --count 2 and five changes found, two are printed.
                if (done()) break;
                if (change.changeType == DBXFileChangeType::None) continue;
                PrintChanges({change}, streams.out);
                ++printed;
            }
            // The pause runs frames instead of sleeping, so the client goes on working and Ctrl-C
            // is noticed quickly. Once the count is reached the condition holds at once and the
            // rest of the period is not waited out.
            session.RunFramesUntil(
                [&] { return done() || std::chrono::steady_clock::now() >= nextCheck; });
        }
        std::signal(SIGINT, previous);
        return exitCode;
    };
}

// An empty destination means the copies stay in the cache only.
struct SyncOptions {
    std::string folder;
    std::string destination;
};

// What the sync's worker reports while the main thread runs frames.
struct SyncReport {
    std::mutex mutex;
    FileChanges plan;
    std::vector<std::pair<std::string, DBXError>> failures;
};

// The bytes done at a fraction of a folder sync, where each file is an equal share.
ProgressBar::BytesAt PlanBytes(const FileChanges& plan) {
    // Running totals, one entry more than there are files: sizes 100 and 300 give 0, 100, 400.
    std::vector<std::int64_t> before{0};
    for (const DBXFileChange& change : plan) before.push_back(before.back() + change.file.filesize);
    return [before](double fraction) {
        const double files = fraction * static_cast<double>(before.size() - 1);
        // With those sizes, fraction 0.75 is 1.5 files: one whole file and half of the next, 100 +
        // 150 = 250 bytes. At fraction 1 the limit picks the last file with a part of 1, giving
        // 400; without it, the line below would read past the end.
        const std::size_t whole = std::min(static_cast<std::size_t>(files), before.size() - 2);
        const double part = files - static_cast<double>(whole);
        return before[whole] +
               static_cast<std::int64_t>(part * static_cast<double>(before[whole + 1] - before[whole]));
    };
}

// Runs the sync through Await, then works from the report that the listener filled: first the
// counts, then the optional copy to the destination, then the summary and the failures.
CommandAction DefineSync(CLI::App& command) {
    auto options = std::make_shared<SyncOptions>();
    command.add_option("FOLDER", options->folder)->required();
    command.add_option("DESTINATION", options->destination);
    return [options](const GlobalOptions& global, Streams& streams) {
        int exitCode = EXIT_OK;
        const auto invocation = MakeRemoteInvocation("sync", global, streams, exitCode);
        if (!invocation) return exitCode;
        RemoteSession session(*invocation);
        auto report = std::make_shared<SyncReport>();
        ProgressBar bar(streams);
        DBXSync::ProgressCallback onProgress;
        // Without a terminal the callback stays empty, so no progress is passed to the bar.
        if (bar.Shown()) onProgress = [&bar](double fraction) { bar.Show(fraction); };
        DBXSync::FolderSyncListener listener{
            [report, &bar](const FileChanges& plan) {
                std::lock_guard lock(report->mutex);
                report->plan = plan;
                // An empty plan has no bytes to show, and PlanBytes can't take one.
                if (!plan.empty()) {
                    std::int64_t total = 0;
                    for (const DBXFileChange& change : plan) total += change.file.filesize;
                    bar.SetTotalBytes(total, PlanBytes(plan));
                }
            },
            [report](const DBXFileChange& change, const DBXError& error) {
                std::lock_guard lock(report->mutex);
                report->failures.emplace_back(change.file.path.value_or(""), error);
            }};
        // The awaited value is an optional error, where none means success, so both callbacks can
        // end the same wait.
        const auto outcome = session.Await<std::optional<DBXError>>([&](auto deliver) {
            session.Sync().Engine()->SyncFolderFromDropbox(
                options->folder, listener, [deliver] { deliver(std::nullopt); }, onProgress,
                [deliver](DBXError error) { deliver(std::move(error)); });
        });
        // Ends the bar's line before any of the output below, including the error of a sync that
        // failed as a whole.
        bar.Finish();
        std::lock_guard lock(report->mutex);
        // A failure of the whole sync, not of some of its files.
        if (outcome && report->failures.empty()) return ReportError(streams, *outcome);
        long added = 0, modified = 0, deleted = 0;
        // The counts come from the plan, so a file that failed is included in its kind as well as
        // in the failed count.
        for (const DBXFileChange& change : report->plan) {
            added += change.changeType == DBXFileChangeType::Added;
            modified += change.changeType == DBXFileChangeType::Modified;
            deleted += change.changeType == DBXFileChangeType::Deleted;
        }
        const auto& cache = session.Sync().Engine()->LocalCache();
        // The cache's own copy of the folder is the mirror unless a destination is given, and the
        // summary prints whichever applies.
        std::filesystem::path mirror = cache.GetPathInCache(options->folder);
        if (!options->destination.empty()) {
            // Made absolute against the current folder, so the printed path is complete even when
            // the user typed a relative one.
            mirror = std::filesystem::absolute(options->destination);
            try {
                MirrorInto(cache, options->folder, report->plan, mirror);
            } catch (const std::exception& e) {
                // A copy that fails ends the command here, before the summary line, so "synced" is
                // not printed for a mirror that is incomplete.
                return ReportFailure(streams, std::string("LocalFileSystemError: ") + e.what(),
                                     EXIT_LOCAL_FILE_SYSTEM);
            }
        }
        streams.out << "synced " << Escaped(options->folder) << ": " << added << " added, "
                    << modified << " modified, " << deleted << " deleted"
                    << (report->failures.empty()
                            ? std::string()
                            : ", " + std::to_string(report->failures.size()) + " failed")
                    << "\nmirror: " << Escaped(mirror.string()) << '\n';
        // File failures go to standard error, so standard output holds just the two summary lines.
        for (const auto& [path, error] : report->failures) {
            streams.err << "error: " << Escaped(path) << ": " << ErrorWords(error) << '\n';
        }
        return report->failures.empty() ? static_cast<int>(EXIT_OK)
                                         : ExitCodeOf(report->failures.front().second);
    };
}

}  // namespace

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

// The 7 s in the text is written out, while the loop uses the client's
// CHECK_REMOTE_UPDATES_INTERVAL_SECONDS; a change to one calls for a change to the other. The same
// goes for exit status 4 and EXIT_NOT_FOUND.
Command WatchCommand() {
    return {"watch", "print remote changes as they happen",
            RemoteHelp("watch [OPTIONS] PATH [--folder] [--count N]",
                       "Checks the remote file PATH (or folder, with --folder) every 7 s and "
                       "prints each change\nonce, as \"changes\" does, until N have been "
                       "printed or Ctrl-C ends it. A watched\nfolder deleted on the store is "
                       "printed as deleted, and the command then fails\n(exit status 4).\n"
                       "  --folder   PATH is a folder\n"
                       "  --count N  stop after N changes"),
            DefineWatch};
}

// The two output lines quoted in the help are the ones DefineSync writes, so their wording has to
// be changed in both places.
Command SyncCommand() {
    return {"sync", "mirror a remote folder into the cache",
            RemoteHelp("sync [OPTIONS] FOLDER [DESTINATION]",
                       "Brings every file below the remote folder FOLDER into the local cache, "
                       "downloading\nwhat was added, modified or is missing and removing copies "
                       "deleted on the store, then\nprints \"synced FOLDER: A added, M modified, "
                       "D deleted\" and \"mirror: PATH\", the folder that\nholds the copies. "
                       "With DESTINATION, the copies are also mirrored there (a copy that\nis "
                       "missing or differs is copied, a deleted one removed; nothing else there "
                       "is\ntouched). A file that cannot be synced is reported and the others "
                       "still come; the\nexit status is then that of the first failure. Shows "
                       "a progress bar on standard error\nwhen that is a terminal."),
            DefineSync};
}

}  // namespace ringfall_sync
