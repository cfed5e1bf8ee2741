#include "app/ringfall-sync/HashCommand.hpp"

#include <ostream>
#include <vector>

#include "sync/util/DropboxSyncUtils.hpp"

namespace ringfall_sync {
namespace {

constexpr std::string_view HELP =
    "Usage: ringfall-sync hash FILE...\n"
    "Prints the Dropbox content hash of each FILE, one line \"<hash>  <file>\" each: the\n"
    "SHA-256 of the SHA-256 digests of the file's 4 MiB blocks, in lower-case hexadecimal.\n"
    "Stops at the first file that cannot be read. Use -- before names that begin with '-'.\n";

int Run(std::span<const std::string> args, Streams& streams) {
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return ReportUsage(streams, "hash", "unknown option '" + arg + "'");
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return ReportUsage(streams, "hash", "no FILE given");
    for (const std::string& file : files) {
        try {
            streams.out << DBXSync::Utils::DropboxSyncUtils::GetDropboxContentHashForFile(file)
                        << "  " << file << '\n';
        } catch (const std::exception& e) {
            streams.out.flush();
            return ReportFailure(streams, e.what());
        }
    }
    return EXIT_OK;
}

}  // namespace

Command HashCommand() {
    return {"hash", "print the content hash of files", HELP, Run};
}

}  // namespace ringfall_sync
