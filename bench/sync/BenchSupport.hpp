#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sync_bench {

// A file of `size` pseudo-random bytes in the benchmark's scratch folder, made on first use
// and removed at exit.
const std::filesystem::path& DataFile(std::uint64_t size);

// A path in the scratch folder, for a program's output.
std::string ScratchPath(const std::string& name);

// Runs a program with `input` as its standard input and its standard output thrown away, and
// waits for it; fails loudly when it cannot be started or exits with a failure.
void RunProgram(const std::vector<std::string>& args, const std::string& input = "/dev/null");

}  // namespace sync_bench
