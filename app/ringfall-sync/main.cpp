/*
 * Hands the arguments and the standard streams to RunCommandLine and makes its code the exit
 * status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/ringfall-sync/CommandLine.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    ringfall_sync::Streams streams{std::cin, std::cout, std::cerr};
    const int code = ringfall_sync::RunCommandLine(args, streams);
    // Buffered output may fail only when flushed, as on a full disk, so this precedes the test; a
    // lost result turns success into failure, while an error keeps its code.
    std::cout.flush();
    return std::cout.fail() && code == ringfall_sync::EXIT_OK ? ringfall_sync::EXIT_FAILURE_REPORTED
                                                              : code;
}
