/*
 * Defines a command that hashes local files and needs no remote session, so its action ignores the
 * global options. Files are handled in the order given, and each line is written before the next
 * file is read.
 */
#include "app/ringfall-sync/HashCommand.hpp"

#include <CLI/CLI.hpp>
#include <memory>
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

CommandAction Define(CLI::App& command) {
    auto files = std::make_shared<std::vector<std::string>>();
    command.add_option("FILE", *files)->required();
    return [files](const GlobalOptions&, Streams& streams) {
        for (const std::string& file : *files) {
            try {
                streams.out << DBXSync::Utils::DropboxSyncUtils::GetDropboxContentHashForFile(file)
                            << "  " << file << '\n';
            } catch (const std::exception& e) {
                // Pushes out the lines of the files already hashed before the error message is
                // written.
                streams.out.flush();
                return ReportFailure(streams, e.what());
            }
        }
        // The cast gives both returns of the lambda the type int, which deduction of its return
        // type requires.
        return static_cast<int>(EXIT_OK);
    };
}

}  // namespace

Command HashCommand() {
    return {"hash", "print the content hash of files", std::string(HELP), Define};
}

}  // namespace ringfall_sync
