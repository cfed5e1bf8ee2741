#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// What the network benchmarks share: their test file and their summary figure.
namespace benchfiles {

// A file of `size` bytes of a fixed pattern, written a piece at a time.
inline void WritePattern(const std::filesystem::path& path, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    std::string piece(1024 * 1024, '\0');
    for (std::size_t done = 0; done < size; done += piece.size()) {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            piece[i] = static_cast<char>(((done + i) * 2654435761u) >> 24);
        }
        out.write(piece.data(), static_cast<std::streamsize>(std::min(piece.size(), size - done)));
    }
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace benchfiles
