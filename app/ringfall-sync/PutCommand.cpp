#include "app/ringfall-sync/PutCommand.hpp"

#include <unistd.h>

#include <iostream>

#include "app/ringfall-sync/RemoteCommand.hpp"

namespace ringfall_sync {
namespace {

using DBXSync::Model::DBXFile;

constexpr int BAR_WIDTH = 40;

const std::string& PutHelp() {
    static const std::string help =
        "Usage: ringfall-sync put [OPTIONS] LOCAL REMOTE\n"
        "Uploads the local file LOCAL to the remote path REMOTE, replacing what is there, and\n"
        "prints the stored file's path and size. Shows a progress bar on standard error when\n"
        "that is a terminal.\n\n" +
        std::string(REMOTE_OPTIONS_HELP);
    return help;
}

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

int RunPut(std::span<const std::string> args, Streams& streams) {
    const bool terminal = &streams.err == &std::cerr && ::isatty(STDERR_FILENO) == 1;
    auto bar = std::make_shared<ProgressBar>(streams.err);
    const RemoteOperation<std::shared_ptr<DBXFile>> operation{
        "put",
        {},
        2,
        [terminal, bar](RemoteSession& session, const RemoteInvocation& invocation, auto deliver) {
            DBXSync::ProgressCallback onProgress;
            if (terminal) {
                onProgress = [bar](double fraction) {
                    if (fraction >= 0 && fraction <= 1) bar->Show(fraction);
                };
            }
            session.Sync().UploadFile(
                invocation.operands[1], std::filesystem::path(invocation.operands[0]),
                [bar, deliver](DBXSync::DropboxRequestResult<std::shared_ptr<DBXFile>> result) {
                    bar->Finish();
                    deliver(std::move(result));
                },
                std::move(onProgress));
        },
        [](const std::shared_ptr<DBXFile>& file, const RemoteInvocation&, Streams& out) {
            out.out << file->path.value_or("") << '\t' << file->filesize << '\n';
        }};
    return RunRemoteOperation(operation, args, streams);
}

}  // namespace

Command PutCommand() {
    return {"put", "upload a local file", PutHelp(), RunPut};
}

}  // namespace ringfall_sync
