#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/store-server/ContentHash.hpp"

namespace store {

// Files sent in pieces (upload_session/start, append_v2 and finish). A session is a file in the
// staging folder with the offset it has reached and the content hash of its bytes so far. A
// call appends at the offset it names, which must be the session's; its bytes count only once
// the call has them all, else they are cut off again, so that a call that broke off can be sent
// again from the same offset. Sessions of an earlier run are gone; beyond kKeptSessions the
// least recently used is dropped.
class UploadSessions {
  public:
    static constexpr std::size_t kKeptSessions = 64;

    // One call's hold on a session from its offset on; the session takes no other call until it
    // ends. Ends with Commit or Finish, or else with the bytes written since cut off.
    class Append {
      public:
        Append(Append&& other) noexcept;
        Append& operator=(Append&&) = delete;
        ~Append();

        int Fd() const { return fd_; }
        std::uint64_t Offset() const { return offset_; }
        // The hash of the session's bytes, to be fed what this call appends.
        ContentHasher& Hasher() { return hasher_; }
        const std::filesystem::path& File() const { return file_; }
        // `appended` bytes follow the offset; with `close` the session takes no more appends.
        void Commit(std::uint64_t appended, bool close);
        // The session's file was moved into place: the session is over.
        void Finish();

      private:
        friend class UploadSessions;
        Append(UploadSessions& owner, std::string id, std::filesystem::path file,
               std::uint64_t offset, ContentHasher hasher);

        UploadSessions* owner_;
        std::string id_;
        std::filesystem::path file_;
        int fd_ = -1;
        std::uint64_t offset_;
        ContentHasher hasher_;
        bool committed_ = false;
    };

    explicit UploadSessions(std::function<std::filesystem::path()> newStagingFile);
    ~UploadSessions();
    UploadSessions(const UploadSessions&) = delete;
    UploadSessions& operator=(const UploadSessions&) = delete;

    // A new session, closed at once with `close`; its id.
    std::string Start(bool close);
    // The session `id` at `offset`. Throws ApiError with `lookupTags` followed by not_found,
    // incorrect_offset (with correct_offset, the offset the session has reached; also while
    // another call is appending) or, unless `finishing`, closed.
    Append Claim(const std::string& id, std::uint64_t offset,
                 const std::vector<std::string>& lookupTags, bool finishing);

  private:
    void Forget(const std::string& id);
    struct Session {
        std::filesystem::path file;
        std::uint64_t offset = 0;
        ContentHasher hasher;
        bool closed = false;
        bool busy = false;
        std::list<std::string>::iterator use;
    };

    void Release(const std::string& id, std::uint64_t appended, const ContentHasher* hasher,
                 bool close);
    std::string NewId();

    std::function<std::filesystem::path()> newStagingFile_;
    std::mutex mutex_;
    std::map<std::string, Session> sessions_;
    // Session ids, the most recently used first.
    std::list<std::string> uses_;
    std::uint64_t nextNumber_;
};

}  // namespace store
