#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/store-server/Faults.hpp"

namespace store {

struct Options {
    std::filesystem::path root;
    int port = 0;
    bool tls = false;
    std::string certFile;
    std::string keyFile;
    std::string tokenFile;
    std::size_t pageSize = 100;
    std::uint64_t uploadLimit = 150u * 1024 * 1024;
    std::vector<FaultRule> faults;
};

// Nothing when --help was asked for (the usage is printed); std::invalid_argument for a
// command line that cannot be used.
std::optional<Options> ParseOptions(int argc, char** argv);

}  // namespace store
