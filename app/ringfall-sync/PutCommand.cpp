/*
 * Builds the "put" command, which uploads one local file and prints what was stored. Parsing fills
 * a shared options struct, and the action made by DefinePut checks the chunk size, then hands a
 * start step and a print step to RemoteAction. The start step measures the file, and StartUpload
 * uses that size to choose between a single call and a session. The progress bar is shared by the
 * progress and result callbacks, and its line is ended before the result is delivered.
 */
#include "app/ringfall-sync/PutCommand.hpp"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/ringfall-sync/Escaped.hpp"
#include "app/ringfall-sync/ProgressBar.hpp"
#include "app/ringfall-sync/RemoteCommand.hpp"
#include "sync/operations/UploadSession.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::Model::DBXFile;
using DBXSync::Operations::UploadSessionSettings;

// The initial values are the defaults of the two size options, so an option that is not given
// leaves the client's own limits in force.
struct PutOptions {
    std::string local;
    std::string remote;
    std::uint64_t chunkSize = UploadSessionSettings::CHUNK_BYTES;
    std::uint64_t sessionAbove = UploadSessionSettings::SINGLE_UPLOAD_LIMIT;
};

// A file larger than the limit of one upload call goes in a session, a chunk at a time.
void StartUpload(RemoteSession& session, const PutOptions& options, std::uintmax_t size,
                 DBXSync::ResultCallback<std::shared_ptr<DBXFile>> onResult,
                 DBXSync::ProgressCallback onProgress) {
    // A file of exactly the limit still goes in one call: with --session-above 1M, 1048576 bytes
    // are one upload and 1048577 bytes open a session. With 0, only an empty file avoids a
    // session.
    if (size <= options.sessionAbove) {
        session.Sync().UploadFile(options.remote, std::filesystem::path(options.local),
                                  std::move(onResult), std::move(onProgress));
        return;
    }
    UploadSessionSettings settings;
    settings.chunkBytes = options.chunkSize;
    DBXSync::Operations::UploadFileInSession(session.Sync().Requests(), options.remote,
                                             options.local, settings, std::move(onResult),
                                             std::move(onProgress));
}

// The options are bound to the struct before the command line is parsed, and the action reads them
// afterwards. Both hold the same shared_ptr, so the struct outlives this function.
CommandAction DefinePut(CLI::App& command) {
    auto put = std::make_shared<PutOptions>();
    command.add_option("LOCAL", put->local)->required();
    command.add_option("REMOTE", put->remote)->required();
    // AsSizeValue(false) counts in steps of 1024, so "4M" is stored as 4194304.
    command.add_option("--chunk-size", put->chunkSize)->transform(CLI::AsSizeValue(false));
    command.add_option("--session-above", put->sessionAbove)->transform(CLI::AsSizeValue(false));
    return [put](const GlobalOptions& options, Streams& streams) {
        // Checked before RemoteAction runs, so a bad size is reported before any token is read,
        // and also for a file small enough to need no session.
        if (put->chunkSize == 0 || put->chunkSize > UploadSessionSettings::SINGLE_UPLOAD_LIMIT) {
            return ReportUsage(streams, "put",
                               "--chunk-size must be from 1 byte to 150 MiB, the most one upload "
                               "call may carry");
        }
        auto bar = std::make_shared<ProgressBar>(streams);
        const bool terminal = bar->Shown();
        return RemoteAction<std::shared_ptr<DBXFile>>(
            {"put",
             [terminal, bar, put](RemoteSession& session, auto deliver) {
                 std::error_code unknown;
                 // The overload with an error code does not throw; on failure it returns the
                 // largest uintmax_t, which must not be used as a size.
                 const auto size = std::filesystem::file_size(put->local, unknown);
                 DBXSync::ProgressCallback onProgress;
                 if (terminal) {
                     if (!unknown) bar->SetTotalBytes(static_cast<std::int64_t>(size));
                     onProgress = [bar](double fraction) { bar->Show(fraction); };
                 }
                 // An unmeasurable file is passed as size 0, which takes the single upload path
                 // whatever the limit is; the value file_size returns on failure would look like a
                 // huge file and ask for a session.
                 StartUpload(
                     session, *put, unknown ? 0 : size,
                     [bar,
                      deliver](DBXSync::DropboxRequestResult<std::shared_ptr<DBXFile>> result) {
                         // Finish comes first because deliver releases the waiting command, which
                         // then prints the result or the error; in the other order that text could
                         // land on the bar's line.
                         bar->Finish();
                         deliver(std::move(result));
                     },
                     std::move(onProgress));
             },
             [](const std::shared_ptr<DBXFile>& file, Streams& out) {
                 out.out << Escaped(file->path.value_or("")) << '\t' << file->filesize << '\n';
             }})(options, streams);
    };
}

}  // namespace

Command PutCommand() {
    return {
        "put", "upload a local file",
        RemoteHelp(
            "put [OPTIONS] LOCAL REMOTE",
            "Uploads the local file LOCAL to the remote path REMOTE, replacing what is there, and\n"
            "prints the stored file's path and size. A file larger than one upload call may carry\n"
            "(150 MiB) goes in an upload session, a chunk at a time read from the file as it is\n"
            "sent; a chunk whose connection broke off is sent again, from the offset the store\n"
            "reports. Shows a progress bar on standard error when that is a terminal.\n\n"
            "  --chunk-size SIZE     bytes of one chunk of a session (default 128M; a multiple\n"
            "                        of 4M, the store's hash block, suits the store best); what\n"
            "                        an append that broke off sends again\n"
            "  --session-above SIZE  files larger than this go in a session (default 150M)\n"
            "SIZE is a number of bytes, or one with K, M or G (KiB, MiB, GiB)."),
        DefinePut};
}

}  // namespace ringfall_sync
