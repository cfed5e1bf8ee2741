#include "app/ringfall-sync/PutCommand.hpp"

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/ringfall-sync/Escaped.hpp"
#include "app/ringfall-sync/ProgressBar.hpp"
#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::Model::DBXFile;

CommandAction DefinePut(CLI::App& command) {
    auto local = std::make_shared<std::string>();
    auto remote = std::make_shared<std::string>();
    command.add_option("LOCAL", *local)->required();
    command.add_option("REMOTE", *remote)->required();
    return [local, remote](const GlobalOptions& options, Streams& streams) {
        auto bar = std::make_shared<ProgressBar>(streams);
        const bool terminal = bar->Shown();
        return RemoteAction<std::shared_ptr<DBXFile>>(
            {"put",
             [terminal, bar, local, remote](RemoteSession& session, auto deliver) {
                 DBXSync::ProgressCallback onProgress;
                 if (terminal) {
                     std::error_code unknown;
                     const auto size = std::filesystem::file_size(*local, unknown);
                     if (!unknown) bar->SetTotalBytes(static_cast<std::int64_t>(size));
                     onProgress = [bar](double fraction) { bar->Show(fraction); };
                 }
                 session.Sync().UploadFile(
                     *remote, std::filesystem::path(*local),
                     [bar,
                      deliver](DBXSync::DropboxRequestResult<std::shared_ptr<DBXFile>> result) {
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
        RemoteHelp("put [OPTIONS] LOCAL REMOTE",
                   "Uploads the local file LOCAL to the remote path REMOTE, replacing what is "
                   "there, and\nprints the stored file's path and size. Shows a progress bar on "
                   "standard error when\nthat is a terminal."),
        DefinePut};
}

}  // namespace ringfall_sync
