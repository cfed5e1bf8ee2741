#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// Incremental SHA-256. After Final() the hasher starts over, ready for new data.
class Sha256 {
  public:
    static constexpr std::size_t DIGEST_SIZE = 32;
    using Digest = std::array<std::uint8_t, DIGEST_SIZE>;

    Sha256();
    ~Sha256();
    Sha256(Sha256&& other) noexcept;
    Sha256& operator=(Sha256&& other) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::span<const std::uint8_t> data);
    Digest Final();
    void Reset();

    static Digest Of(std::span<const std::uint8_t> data);

  private:
    struct Context;
    std::unique_ptr<Context> _context;
};

}  // namespace platform
