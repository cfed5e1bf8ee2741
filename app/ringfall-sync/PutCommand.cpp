#include "app/ringfall-sync/PutCommand.hpp"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::Model::DBXFile;

constexpr int BAR_WIDTH = 40;

// Redraws one line on the terminal: "[#####     ]  42%".
class ProgressBar {
  public:
    explicit ProgressBar(std::ostream& out) : _out(out) {}
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // Ends the bar's line, so that what follows starts on a line of its own.
    void Finish() {
        if (_drawn) _out << '\n';
        _drawn = false;
    }

    void Show(double fraction) {
        const int filled = static_cast<int>(fraction * BAR_WIDTH);
        _out << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(BAR_WIDTH - filled), ' ') << "] "
             << static_cast<int>(fraction * 100) << '%' << std::flush;
        _drawn = true;
    }

  private:
    std::ostream& _out;
    bool _drawn = false;
};

CommandAction DefinePut(CLI::App& command) {
    auto local = std::make_shared<std::string>();
    auto remote = std::make_shared<std::string>();
    command.add_option("LOCAL", *local)->required();
    command.add_option("REMOTE", *remote)->required();
    return [local, remote](const GlobalOptions& options, Streams& streams) {
        const bool terminal = &streams.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
        auto bar = std::make_shared<ProgressBar>(streams.err);
        return RemoteAction<std::shared_ptr<DBXFile>>(
            {"put",
             [terminal, bar, local, remote](RemoteSession& session, auto deliver) {
                 DBXSync::ProgressCallback onProgress;
                 if (terminal) {
                     onProgress = [bar](double fraction) {
                         if (fraction >= 0 && fraction <= 1) bar->Show(fraction);
                     };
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
                 out.out << file->path.value_or("") << '\t' << file->filesize << '\n';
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
