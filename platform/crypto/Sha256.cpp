/*
 * Computes SHA-256 through an OpenSSL digest context that is made ready on construction and again
 * after each Final. OpenSSL failures surface as std::runtime_error.
 */
#include "platform/crypto/Sha256.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform {

struct Sha256::Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

namespace {

void Check(int ok, const char* what) {
    if (ok != 1) throw std::runtime_error(std::string("SHA-256: ") + what + " failed");
}

}  // namespace

Sha256::Sha256() : _context(std::make_unique<Context>()) {
    if (_context->ctx == nullptr) throw std::runtime_error("SHA-256: out of memory");
    Reset();
}

// Defaulted here because unique_ptr can delete Context only where its definition is visible.
Sha256::~Sha256() = default;
// The source is left without a context, so it may only be destroyed or assigned to.
Sha256::Sha256(Sha256&& other) noexcept = default;
Sha256& Sha256::operator=(Sha256&& other) noexcept = default;

void Sha256::Reset() {
    Check(EVP_DigestInit_ex(_context->ctx, EVP_sha256(), nullptr), "init");
}

void Sha256::Update(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    Check(EVP_DigestUpdate(_context->ctx, data.data(), data.size()), "update");
}

Sha256::Digest Sha256::Final() {
    Digest digest{};
    unsigned int length = 0;
    Check(EVP_DigestFinal_ex(_context->ctx, digest.data(), &length), "final");
    // OpenSSL accepts no more data after finalizing until the context is initialized again.
    Reset();
    return digest;
}

Sha256::Digest Sha256::Of(std::span<const std::uint8_t> data) {
    Sha256 hasher;
    hasher.Update(data);
    return hasher.Final();
}

}  // namespace platform
