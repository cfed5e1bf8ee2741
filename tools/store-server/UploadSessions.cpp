/*
 * Keeps uploads whose bytes arrive over several calls, each with a staging file, the offset
 * reached and the hash state so far. Claim marks a session busy and hands out an Append, which
 * keeps the file open while the call runs without holding mutex_. Commit advances the session,
 * Finish drops it, and an Append destroyed without either undoes its bytes. The list of uses is
 * kept in step with the sessions, most recent first.
 */
#include "tools/store-server/UploadSessions.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

#include "tools/store-server/ApiError.hpp"

namespace store {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Tagged(std::vector<std::string> tags, const char* tag) {
    tags.push_back(tag);
    return tags;
}

}  // namespace

UploadSessions::Append::Append(UploadSessions& owner, std::string id, fs::path file,
                               std::uint64_t offset, ContentHasher hasher)
    : owner_(&owner),
      id_(std::move(id)),
      file_(std::move(file)),
      fd_(::open(file_.c_str(), O_WRONLY | O_CLOEXEC)),
      offset_(offset),
      hasher_(std::move(hasher)) {
    if (fd_ < 0) {
        // The destructor does not run when a constructor throws, so the busy mark set by Claim has
        // to be cleared here.
        owner_->Release(id_, 0, nullptr, false);
        throw std::runtime_error("cannot open " + file_.string());
    }
}

// Clearing the other's owner_ makes its destructor return at once; otherwise the session would be
// released and the descriptor closed twice.
UploadSessions::Append::Append(Append&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)),
      id_(std::move(other.id_)),
      file_(std::move(other.file_)),
      fd_(std::exchange(other.fd_, -1)),
      offset_(other.offset_),
      hasher_(std::move(other.hasher_)),
      committed_(other.committed_) {}

UploadSessions::Append::~Append() {
    if (owner_ == nullptr) return;
    // Bytes of a call that broke off never count: the next call starts where this one did.
    if (!committed_) {
        // With offset 100 and 40 bytes written, the file is cut back to 100. If that fails, its
        // length no longer matches the offset, so the session is dropped.
        if (::ftruncate(fd_, static_cast<off_t>(offset_)) != 0) {
            owner_->Forget(id_);
        } else {
            owner_->Release(id_, 0, nullptr, false);
        }
    }
    ::close(fd_);
}

// Call it once the bytes are written. The session can be claimed again from here on, so nothing
// more may be written through this object.
void UploadSessions::Append::Commit(std::uint64_t appended, bool close) {
    owner_->Release(id_, appended, &hasher_, close);
    committed_ = true;
}

// If the file has already been moved away, Forget finds nothing to remove and drops only the
// session.
void UploadSessions::Append::Finish() {
    owner_->Forget(id_);
    committed_ = true;
}

UploadSessions::UploadSessions(std::function<fs::path()> newStagingFile)
    : newStagingFile_(std::move(newStagingFile)), nextNumber_(std::random_device{}()) {}

UploadSessions::~UploadSessions() {
    std::error_code ignored;
    for (const auto& [id, session] : sessions_) fs::remove(session.file, ignored);
}

std::string UploadSessions::NewId() {
    static constexpr char kDigits[] = "0123456789abcdef";
    // The multiplier is odd, so different counter values give different 64-bit products. The loop
    // writes the lowest digit first: a product ending in 2f starts the id with "f2".
    std::uint64_t number = ++nextNumber_ * 0x9E3779B97F4A7C15ull;
    std::string id;
    for (int i = 0; i < 16; ++i, number >>= 4) id += kDigits[number & 0xF];
    return id;
}

std::string UploadSessions::Start(bool close) {
    const fs::path file = newStagingFile_();
    // O_EXCL makes this fail when the name is already in use, so two sessions never share a file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + file.string());
    ::close(fd);
    std::lock_guard lock(mutex_);
    std::string id = NewId();
    uses_.push_front(id);
    Session& session = sessions_[id];
    session.file = file;
    session.closed = close;
    session.use = uses_.begin();
    // The least recently used idle session makes room.
    if (sessions_.size() > kKeptSessions) {
        // Busy sessions and the new one are passed over; if no other is left, the count stays
        // above the limit. One removal is enough, as each call adds one session.
        for (auto old = uses_.rbegin(); old != uses_.rend(); ++old) {
            auto found = sessions_.find(*old);
            if (found->second.busy || *old == id) continue;
            std::error_code ignored;
            fs::remove(found->second.file, ignored);
            uses_.erase(found->second.use);
            sessions_.erase(found);
            break;
        }
    }
    return id;
}

UploadSessions::Append UploadSessions::Claim(const std::string& id, std::uint64_t offset,
                                             const std::vector<std::string>& lookupTags,
                                             bool finishing) {
    std::unique_lock lock(mutex_);
    const auto found = sessions_.find(id);
    if (found == sessions_.end()) throw ApiError(Tagged(lookupTags, "not_found"));
    Session& session = found->second;
    // A session in use by another call is reported like a wrong offset, with the last committed
    // offset as the correct one.
    if (session.busy || offset != session.offset) {
        throw ApiError(Tagged(lookupTags, "incorrect_offset"),
                       {{"correct_offset", session.offset}});
    }
    if (session.closed && !finishing) throw ApiError(Tagged(lookupTags, "closed"));
    session.busy = true;
    uses_.splice(uses_.begin(), uses_, session.use);
    // The call hashes into a copy, so the session keeps its earlier state if the call breaks off.
    ContentHasher hasher = session.hasher;
    const fs::path file = session.file;
    // Unlocked before the Append is made, because its constructor calls Release on failure, and
    // that locks mutex_ again. The busy mark protects the session meanwhile.
    lock.unlock();
    return Append(*this, id, file, offset, std::move(hasher));
}

// Zero bytes and a null hasher only clear the busy mark. Closing is permanent: a later call with
// close false does not reopen the session.
void UploadSessions::Release(const std::string& id, std::uint64_t appended,
                             const ContentHasher* hasher, bool close) {
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    Session& session = found->second;
    session.busy = false;
    session.offset += appended;
    if (hasher != nullptr) session.hasher = *hasher;
    session.closed = session.closed || close;
}

void UploadSessions::Forget(const std::string& id) {
    std::lock_guard lock(mutex_);
    const auto found = sessions_.find(id);
    if (found == sessions_.end()) return;
    std::error_code ignored;
    fs::remove(found->second.file, ignored);
    uses_.erase(found->second.use);
    sessions_.erase(found);
}

}  // namespace store
