#include "app/ringfall-sync/CacheCommands.hpp"

#include <CLI/CLI.hpp>
#include <memory>

#include "app/ringfall-sync/Escaped.hpp"
#include "app/ringfall-sync/FileOutput.hpp"
#include "app/ringfall-sync/ProgressBar.hpp"
#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

struct GetOptions {
    std::string path;
    std::string output;
    bool cachedFirst = false;
    bool noCacheIfOffline = false;
};

// Streams the cached copy to standard output or copies it to FILE; neither holds it whole.
int WriteOutput(const GetOptions& options, const std::string& copy, Streams& streams) {
    try {
        if (options.output.empty()) {
            CopyToStream(copy, streams.out);
        } else {
            CopyFileAtomically(copy, options.output);
        }
    } catch (const std::exception& e) {
        return ReportFailure(streams, std::string("LocalFileSystemError: ") + e.what());
    }
    return EXIT_OK;
}

// The file's size for the progress bar, when the store tells it; one call more, made only for
// a person watching a terminal.
void ShowSizeOf(RemoteSession& session, const std::string& path, ProgressBar& bar) {
    using Metadata = DBXSync::DropboxRequestResult<std::shared_ptr<DBXSync::Model::DBXFile>>;
    const auto metadata = session.Await<Metadata>(
        [&](auto deliver) { session.Sync().GetMetadata<DBXSync::Model::DBXFile>(path, deliver); });
    if (!metadata.error && metadata.data) bar.SetTotalBytes(metadata.data->filesize);
}

CommandAction DefineGet(CLI::App& command) {
    auto options = std::make_shared<GetOptions>();
    command.add_option("PATH", options->path)->required();
    command.add_option("-o,--output", options->output);
    command.add_flag("--cached-first", options->cachedFirst);
    command.add_flag("--no-cache-if-offline", options->noCacheIfOffline);
    return [options](const GlobalOptions& global, Streams& streams) {
        int exitCode = EXIT_OK;
        const auto invocation = MakeRemoteInvocation("get", global, streams, exitCode);
        if (!invocation) return exitCode;
        RemoteSession session(*invocation);
        ProgressBar bar(streams);
        DBXSync::ProgressCallback onProgress;
        if (bar.Shown()) {
            // A cached answer asks nothing of the store.
            if (!(options->cachedFirst && session.Sync().IsFileCached(options->path))) {
                ShowSizeOf(session, options->path, bar);
            }
            onProgress = [&bar](double fraction) { bar.Show(fraction); };
        }
        const auto result =
            session.Await<DBXSync::DropboxRequestResult<std::string>>([&](auto deliver) {
                session.Sync().GetFileAsLocalCachedPath(options->path, std::move(deliver),
                                                        onProgress, options->cachedFirst,
                                                        !options->noCacheIfOffline);
            });
        bar.Finish();
        if (result.error) return ReportError(streams, *result.error);
        return WriteOutput(*options, result.data, streams);
    };
}

CommandAction DefineCachePath(CLI::App& command) {
    auto path = std::make_shared<std::string>();
    command.add_option("PATH", *path)->required();
    return RemoteAction<std::string>({"cache-path",
                                      [path](RemoteSession& session, auto deliver) {
                                          // The braces leave out a progress callback, and the
                                          // fixed true takes the place of a flag, since this
                                          // command declares none.
                                          session.Sync().GetFileAsLocalCachedPath(
                                              *path, std::move(deliver), {}, true);
                                      },
                                      [](const std::string& local, Streams& out) {
                                          out.out << Escaped(local) << '\n';
                                      }});
}

}  // namespace

Command GetCommand() {
    return {"get", "fetch a file through the cache",
            RemoteHelp("get [OPTIONS] PATH [-o FILE] [--cached-first] [--no-cache-if-offline]",
                       "Fetches the remote file PATH through the local cache and writes its bytes "
                       "to standard\noutput, or to FILE. Shows a progress bar on standard error "
                       "when that is a terminal.\n"
                       "  -o, --output FILE       write the bytes to FILE\n"
                       "  --cached-first          answer from a valid cached copy without asking "
                       "the store\n"
                       "  --no-cache-if-offline   offline, fail instead of answering from the "
                       "cache"),
            DefineGet};
}

Command CachePathCommand() {
    return {"cache-path", "the local path of a file's cached copy",
            RemoteHelp("cache-path [OPTIONS] PATH",
                       "Brings the remote file PATH into the local cache (a valid cached copy is "
                       "used as it\nis) and prints the absolute path of the cached copy."),
            DefineCachePath};
}

}  // namespace ringfall_sync
