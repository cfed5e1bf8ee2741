/*
 * Answers a subset of Dropbox's version 2 file API over HTTP from a local store, and can spoil
 * answers on request. Install binds the routes; apart from /stats, the /fault pair and the
 * catch-all, they pass through Serve, which counts the call, takes a fault for its path, runs the
 * handler and turns exceptions into error answers. JSON calls get their arguments from the body,
 * while uploads and downloads get them from a header and move file bytes in pieces. Uploads check
 * everything they can before reading the body, then stream it to a staged or session file, and
 * commit that file to the store last. Serve applies the remaining faults after the handler, on the
 * finished answer.
 */
#include "tools/store-server/Api.hpp"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "tools/store-server/ApiError.hpp"
#include "tools/store-server/ContentHash.hpp"
#include "tools/store-server/RequestBody.hpp"
#include "tools/store-server/Responses.hpp"

namespace store {
namespace {

namespace fs = std::filesystem;

constexpr const char* kArgHeader = "Dropbox-API-Arg";
// Names the place arguments came from and starts the error texts about them, so a caller sees that
// the header was at fault and not the body.
constexpr const char* kArgSource = "HTTP header \"Dropbox-API-Arg\"";
// Upper bound on one read from disk while a download is sent, 1,048,576 bytes.
constexpr std::size_t kChunkBytes = 1024 * 1024;

// The third value marks a field the caller must send. Code that reads an unmarked field has to
// test for it or supply a default, as CommitOf does. Upload adds content_hash to a copy of this
// list; FinishSession takes that field beside the commit, not inside it.
const std::vector<ArgField> kCommitFields = {
    {"path", ArgType::String, true}, {"mode", ArgType::Mode},
    {"autorename", ArgType::Bool},   {"client_modified", ArgType::String},
    {"mute", ArgType::Bool},         {"strict_conflict", ArgType::Bool}};
const std::vector<ArgField> kCursorFields = {{"session_id", ArgType::String, true},
                                             {"offset", ArgType::Offset, true}};

// A type of its own, so that Serve can answer a wrong token through AnswerBadToken, while a
// missing or malformed Authorization header is a BadRequest and gets a 400 text.
class Unauthorized : public std::runtime_error {
  public:
    Unauthorized() : std::runtime_error("invalid_access_token") {}
};

// Used in error texts: "/2/files/upload" becomes "files/upload", and a path without the "/2/"
// prefix, such as "/ping", stays whole.
std::string FunctionName(const std::string& path) {
    return path.starts_with("/2/") ? path.substr(3) : path;
}

// CRYPTO_memcmp takes a time that does not depend on where the bytes differ. It reads the same
// number of bytes from both sides, so the sizes have to be compared first.
bool SameSecret(const std::string& given, const std::string& expected) {
    return given.size() == expected.size() &&
           CRYPTO_memcmp(given.data(), expected.data(), given.size()) == 0;
}

std::string ArgumentHeader(const httplib::Request& request) {
    if (!request.has_header(kArgHeader)) {
        throw BadRequest("Must provide HTTP header \"Dropbox-API-Arg\" or URL parameter \"arg\".");
    }
    return request.get_header_value(kArgHeader);
}

// The named field must be marked as required in the endpoint's field list, because the lookup on a
// const object does not cope with a missing key. The tag goes to StorePath::Parse along with the
// text and differs by endpoint: delete_v2 passes "path_lookup", and move_v2 passes "from_lookup"
// and "to".
StorePath PathArgument(const Json& arguments, const char* name, const std::string& lookupTag) {
    return StorePath::Parse(arguments[name].get<std::string>(), lookupTag);
}

// An open file being sent in pieces; closed when the answer is done with it. Its buffer is
// made at the first piece and no larger than the file, so that the many small files of a sync
// cost no more memory than their bytes.
class FileSource {
  public:
    // Takes over the descriptor: the destructor closes it, so the caller must not. Copying is
    // deleted because two owners would close the same number twice.
    explicit FileSource(int fd) : fd_(fd) {}
    ~FileSource() { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Sends one piece of at most `length` bytes starting at `offset`. False tells the caller that
    // nothing was sent, be it for a zero length, a read error, the end of the file or a sink that
    // refuses the bytes.
    bool Send(std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (length == 0) return false;
        if (!buffer_) {
            // The first length fixes the size for good: a first call for 3,000,000 bytes gives a
            // buffer of 1,048,576, and one for 200 bytes gives 200. Later reads are cut to this
            // size even when more is asked for.
            bufferSize_ = std::min(length, kChunkBytes);
            buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
        }
        // The position is given with each read, so no file position is kept between pieces. A
        // short read is fine: only the bytes that were got are written.
        const ssize_t got =
            ::pread(fd_, buffer_.get(), std::min(length, bufferSize_), static_cast<off_t>(offset));
        return got > 0 && sink.write(buffer_.get(), static_cast<std::size_t>(got));
    }

  private:
    int fd_;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_ = 0;
};

// Removes a staged upload unless it was moved into place.
class StagedFile {
  public:
    // Declare it before the file is opened, so that the descriptor is closed before the path is
    // removed, whichever way the scope is left.
    explicit StagedFile(fs::path path) : path_(std::move(path)) {}
    ~StagedFile() {
        std::error_code ignored;
        // After a commit has moved the file away there is nothing at this path, and remove then
        // does nothing. The error_code form keeps the destructor from throwing while another
        // exception is under way.
        fs::remove(path_, ignored);
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

  private:
    fs::path path_;
};

// An absent field passes. The whole text has to match, so fractional seconds or an offset such as
// +02:00 are refused.
void CheckTimestamp(const Json& arguments, const char* name) {
    // Static, so the pattern is compiled on the first call only; the language makes that first
    // initialization safe between threads.
    static const std::regex kTimestamp(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)");
    if (arguments.contains(name) &&
        !std::regex_match(arguments[name].get<std::string>(), kTimestamp)) {
        throw BadRequest(std::string(kArgSource) + ": '" + name +
                         "': expected a timestamp like 2015-05-12T15:50:38Z");
    }
}

// Where and how an upload's file is to be stored, from the upload's arguments or a session's
// commit.
UploadCommit CommitOf(const Json& arguments) {
    // Comes first, so that the text copied into clientModified below already has the expected
    // form.
    CheckTimestamp(arguments, "client_modified");
    UploadCommit commit;
    // Fills only what the arguments decide. The caller still has to set staged and contentHash,
    // once the bytes are in, before the commit goes to the store.
    commit.path = PathArgument(arguments, "path", "path");
    commit.mode = ParseUploadMode(arguments);
    commit.autorename = arguments.value("autorename", false);
    if (arguments.contains("client_modified")) {
        commit.clientModified = arguments["client_modified"].get<std::string>();
    }
    return commit;
}

// Runs `check`, what a content upload does before it reads its body. A refusal reads the refused
// body first, so that the connection stays usable for the next call; a body refused for its
// size is left unread.
template <class Check>
auto BeforeBody(const httplib::Request& request, const httplib::ContentReader& reader,
                Check check) {
    // Returns what the check returns, which lets AppendToSession and FinishSession claim their
    // session inside it: a refused claim then also has its body read.
    try {
        return check();
    } catch (const PayloadTooLarge&) {
        throw;
    } catch (...) {
        // The reader's callback returns true to go on, so the bytes are taken off the connection
        // and dropped. The first exception is then thrown on unchanged for Serve to answer.
        if (HasBody(request)) reader([](const char*, std::size_t) { return true; });
        throw;
    }
}

// Receives a session call's body after the session's offset; returns its length. A call whose
// arguments name a content_hash must bring bytes of that hash.
std::uint64_t ReceiveIntoSession(const httplib::Request& request,
                                 const httplib::ContentReader& reader, const Json& arguments,
                                 UploadSessions::Append& append, std::uint64_t limit) {
    // Two hashes can run over the same bytes: the session's covers the calls so far, and this one
    // covers the present call alone. It is made only when there is a content_hash to compare with.
    std::optional<ContentHasher> callHasher;
    if (arguments.contains("content_hash")) callHasher.emplace();
    const std::uint64_t received =
        ReceiveBody(request, reader, append.Fd(), append.Offset(), limit,
                    {&append.Hasher(), callHasher ? &*callHasher : nullptr});
    // A mismatch throws before the caller reaches append.Commit, so the bytes of this call are not
    // committed to the session.
    if (callHasher && callHasher->FinishHex() != arguments["content_hash"].get<std::string>()) {
        throw ApiError({"content_hash_mismatch"});
    }
    return received;
}

class OpenFile {
  public:
    // O_EXCL makes the open fail if the path already exists, so an upload cannot write over
    // another one's staged file. O_CLOEXEC keeps the descriptor out of programs the process may
    // start.
    explicit OpenFile(const fs::path& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) {
        if (fd_ < 0) throw std::runtime_error("cannot create " + path.string());
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Fd() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

// An absent token is a valid setting: CheckAuthorization then accepts a bearer value of any
// content, as long as it is not empty.
Api::Api(Store& store, UploadSessions& sessions, Faults& faults, Stats& stats, StopSignal& stop,
         std::optional<std::string> token, std::uint64_t uploadLimit)
    : store_(store),
      sessions_(sessions),
      faults_(faults),
      stats_(stats),
      stop_(stop),
      token_(std::move(token)),
      uploadLimit_(uploadLimit) {}

// Runs one call from start to finish. `body` is a reference to a string the handler may fill while
// it runs, and it is read only after the handler has returned. `reader` is null on GET routes,
// where there is no body to skip.
void Api::Serve(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader* reader, const Handler& handler,
                const std::string& body) {
    // Held in a local until Serve returns, so the call counts as begun through the whole handler
    // and the fault steps after it.
    const auto inFlight = stats_.Begin(request.path, request.remote_addr, request.remote_port);
    // Taken before the handler runs, so a rule is taken for a call even if that call turns out to
    // be refused.
    const auto fault = faults_.Take(request.path);
    // A fault that answers instead of the handler reads the body first, so that the connection
    // stays usable for the next call.
    const auto skipBody = [&] {
        if (reader != nullptr && HasBody(request)) {
            (*reader)([](const char*, std::size_t) { return true; });
        }
    };
    if (fault) {
        switch (fault->kind) {
            case FaultKind::Delay:
                // False means the wait did not run its course, and the call then ends without an
                // answer. After a full wait the handler runs as usual.
                if (!stop_.WaitFor(std::chrono::milliseconds(fault->value))) {
                    DropConnection(request);
                    return;
                }
                break;
            case FaultKind::Drop:
                DropConnection(request);
                return;
            case FaultKind::Html500:
                skipBody();
                AnswerHtml500(response);
                return;
            case FaultKind::RateLimit:
                skipBody();
                AnswerRateLimited(response, fault->value);
                return;
            case FaultKind::Endless:
                skipBody();
                AnswerEndlessPage(response, fault->value);
                return;
            // The other kinds need the handler's answer to work on, so they pass through here and
            // are dealt with after the handler.
            default:
                break;
        }
    }
    try {
        // The fault is handed on because Download has to apply Truncate itself while it sends.
        handler(fault);
    } catch (const Unauthorized&) {
        // The specific types must stand before std::exception: Unauthorized derives from it, and
        // further down it would be answered as a 500.
        AnswerBadToken(response);
    } catch (const BadRequest& failure) {
        AnswerText(response, 400,
                   "Error in call to API function \"" + FunctionName(request.path) +
                       "\": " + failure.what());
    } catch (const PayloadTooLarge& failure) {
        AnswerEndpointError(response, failure.Tags(), failure.Fields());
        // The body may still be unread on the connection, where its bytes would be taken for the
        // next request, so the connection has to end with this answer.
        response.set_header("Connection", "close");
    } catch (const ApiError& failure) {
        AnswerEndpointError(response, failure.Tags(), failure.Fields());
    } catch (const std::exception& failure) {
        // The cause goes to the server's own log only; the caller gets a fixed text.
        std::cerr << "ringfall-store: " << request.path << ": " << failure.what() << std::endl;
        AnswerText(response, 500, "Internal server error");
    }
    if (!fault) return;
    // The handler has already done its work here, so an upload or move has taken effect in the
    // store although the caller gets no answer.
    if (fault->kind == FaultKind::DropAfter) {
        DropConnection(request);
        return;
    }
    // A download is sent by a provider and leaves response.body empty; Download has already cut
    // it. This line covers the answers held in memory.
    if (fault->kind == FaultKind::Truncate && !response.body.empty()) SendHalfOfBody(response);
    if (fault->kind == FaultKind::BadJson) MalformJson(response);
    if (fault->kind == FaultKind::NoResult) response.headers.erase("Dropbox-API-Result");
    // The three steps above apply to error answers too. Those below rework a successful result, so
    // an error answer is left as it is.
    if (response.status != 200) return;
    switch (fault->kind) {
        case FaultKind::Duplicates:
            TripleEntries(response);
            break;
        case FaultKind::Climbing:
            ClimbingPaths(response);
            break;
        case FaultKind::LoopCursor:
            // For a continued listing the cursor comes from the request's own body. A 200 there
            // means the handler has already parsed that body, so parsing it again succeeds. The
            // first listing call has no cursor and passes an empty one.
            LoopCursor(response, request.path.ends_with("/continue")
                                     ? Json::parse(body).value("cursor", "")
                                     : "");
            break;
        case FaultKind::Drip:
            DripBody(response, std::chrono::milliseconds(fault->value), stop_);
            break;
        case FaultKind::Oversize:
            OversizeBody(response, fault->value);
            break;
        case FaultKind::WrongSize:
        case FaultKind::WrongHash:
            MisstateResult(response, fault->kind == FaultKind::WrongSize);
            break;
        default:
            break;
    }
}

// A missing header or another scheme is a malformed call and throws BadRequest; only a bearer
// value that is empty or differs from the token throws Unauthorized.
void Api::CheckAuthorization(const httplib::Request& request) const {
    if (!request.has_header("Authorization")) {
        throw BadRequest(
            "Must provide HTTP header \"Authorization\" or URL parameter \"authorization\".");
    }
    const std::string value = request.get_header_value("Authorization");
    // The value is never echoed: it holds a secret.
    if (!value.starts_with("Bearer ")) {
        throw BadRequest(
            "Invalid authorization value in HTTP header \"Authorization\".  "
            "Expecting \"Bearer <oauth2-access-token>\".");
    }
    // Skips the seven characters of "Bearer ", so "Bearer abc" leaves "abc" and a bare "Bearer "
    // leaves an empty value, which is refused even when no token is set.
    const std::string given = value.substr(7);
    if (given.empty() || (token_ && !SameSecret(given, *token_))) throw Unauthorized();
}

// Registers a call whose arguments are its whole body and whose result is JSON. `rpc` gets
// arguments that have passed the field check and returns the result, or throws for Serve to
// answer.
void Api::AddRpc(httplib::Server& server, const std::string& endpoint, std::vector<ArgField> fields,
                 Rpc rpc) {
    server.Post(endpoint, [this, fields = std::move(fields), rpc = std::move(rpc)](
                              const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
        // Declared outside the handler because Serve gets it by reference and looks at it after
        // the handler has filled it.
        std::string body;
        Serve(
            request, response, &reader,
            [&](const std::optional<Fault>&) {
                // Read before any check, so a call refused for its token or content type leaves no
                // bytes behind on the connection.
                body = ReadBody(request, reader);
                CheckHeaderSafe(request);
                CheckAuthorization(request);
                CheckContentType(request,
                                 {"application/json", "application/json; charset=utf-8",
                                  "text/plain; charset=dropbox-cors-hack"},
                                 false);
                AnswerJson(response, 200, rpc(ParseArguments(body, "request body", fields)));
            },
            body);
    });
}

// Leaves the body unread, unlike AddRpc: the handler passes the reader on and writes the bytes to
// a file as they arrive, without holding the upload in memory.
void Api::AddContent(httplib::Server& server, const std::string& endpoint, ContentHandler handler) {
    server.Post(endpoint,
                [this, handler](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& reader) {
                    (this->*handler)(request, response, reader);
                });
}

// Must be called inside BeforeBody, since it throws while the body is still waiting to be read.
Json Api::UploadArguments(const httplib::Request& request, const std::vector<ArgField>& fields) {
    CheckHeaderSafe(request);
    CheckAuthorization(request);
    CheckContentType(request, {"application/octet-stream", "text/plain; charset=dropbox-cors-hack"},
                     false);
    Json arguments = ParseArguments(ArgumentHeader(request), kArgSource, fields);
    // The size is checked last, so a call that is wrong in another way as well gets that answer,
    // and its body is read. A call refused here keeps its body unread and loses its connection.
    CheckPayloadSize(request, uploadLimit_);
    return arguments;
}

void Api::Upload(const httplib::Request& request, httplib::Response& response,
                 const httplib::ContentReader& reader) {
    Serve(request, response, &reader, [&](const std::optional<Fault>&) {
        std::vector<ArgField> fields = kCommitFields;
        fields.push_back({"content_hash", ArgType::String});
        UploadCommit commit = BeforeBody(request, reader, [&] {
            const Json arguments = UploadArguments(request, fields);
            UploadCommit commit = CommitOf(arguments);
            if (arguments.contains("content_hash")) {
                // Only carried along: Upload does not compare it with the computed hash, and both
                // go to CommitUpload. Session calls compare theirs in ReceiveIntoSession.
                commit.expectedHash = arguments["content_hash"].get<std::string>();
            }
            return commit;
        });
        // Reached only once the arguments are accepted, so a refused call makes no staging file.
        // The path must not exist yet, because OpenFile insists on creating it.
        commit.staged = store_.NewStagingFile();
        const StagedFile staged(commit.staged);
        ContentHasher hasher;
        {
            // The inner scope closes the file before CommitUpload is given its path.
            const OpenFile file(commit.staged);
            ReceiveBody(request, reader, file.Fd(), 0, uploadLimit_, {&hasher});
        }
        commit.contentHash = hasher.FinishHex();
        AnswerJson(response, 200, store_.CommitUpload(commit));
    });
}

void Api::StartSession(const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader) {
    Serve(request, response, &reader, [&](const std::optional<Fault>&) {
        const Json arguments = BeforeBody(request, reader, [&] {
            Json arguments = UploadArguments(request, {{"close", ArgType::Bool},
                                                       {"session_type", ArgType::Tag},
                                                       {"content_hash", ArgType::String}});
            // An absent type is accepted and treated like "sequential".
            if (arguments.contains("session_type") &&
                UnionTag(arguments["session_type"]) != "sequential") {
                throw BadRequest(std::string(kArgSource) +
                                 ": 'session_type': this store keeps sequential sessions only");
            }
            return arguments;
        });
        // The session is made after the arguments pass, so a refused start leaves none behind. It
        // is then claimed at offset 0 and filled in the same way as by a later append.
        const std::string id = sessions_.Start(false);
        auto append = sessions_.Claim(id, 0, {}, false);
        const std::uint64_t received =
            ReceiveIntoSession(request, reader, arguments, append, uploadLimit_);
        // Counts the received bytes into the session. An exception while receiving skips this
        // step, and the caller gets no session id.
        append.Commit(received, arguments.value("close", false));
        AnswerJson(response, 200, Json{{"session_id", id}});
    });
}

void Api::AppendToSession(const httplib::Request& request, httplib::Response& response,
                          const httplib::ContentReader& reader) {
    Serve(request, response, &reader, [&](const std::optional<Fault>&) {
        // Declared outside the check because content_hash and close are still needed after the
        // body has arrived.
        Json arguments;
        auto append = BeforeBody(request, reader, [&] {
            arguments = UploadArguments(request, {{"cursor", ArgType::Object, true},
                                                  {"close", ArgType::Bool},
                                                  {"content_hash", ArgType::String}});
            const Json& cursor = arguments["cursor"];
            // The outer field check only establishes that cursor is an object. Its own fields are
            // checked here, which is what allows the unguarded reads in the Claim call.
            CheckFields(cursor, std::string(kArgSource) + ": 'cursor'", kCursorFields);
            return sessions_.Claim(cursor["session_id"].get<std::string>(),
                                   cursor["offset"].get<std::uint64_t>(), {}, false);
        });
        const std::uint64_t received =
            ReceiveIntoSession(request, reader, arguments, append, uploadLimit_);
        append.Commit(received, arguments.value("close", false));
        AnswerJson(response, 200, nullptr);
    });
}

void Api::FinishSession(const httplib::Request& request, httplib::Response& response,
                        const httplib::ContentReader& reader) {
    Serve(request, response, &reader, [&](const std::optional<Fault>&) {
        Json arguments;
        UploadCommit commit;
        auto append = BeforeBody(request, reader, [&] {
            arguments = UploadArguments(request, {{"cursor", ArgType::Object, true},
                                                  {"commit", ArgType::Object, true},
                                                  {"content_hash", ArgType::String}});
            const Json& cursor = arguments["cursor"];
            CheckFields(cursor, std::string(kArgSource) + ": 'cursor'", kCursorFields);
            CheckFields(arguments["commit"], std::string(kArgSource) + ": 'commit'", kCommitFields);
            // Comes before the claim, so a bad path, mode or timestamp is refused without touching
            // the session.
            commit = CommitOf(arguments["commit"]);
            return sessions_.Claim(cursor["session_id"].get<std::string>(),
                                   cursor["offset"].get<std::uint64_t>(), {"lookup_failed"}, true);
        });
        const std::uint64_t received =
            ReceiveIntoSession(request, reader, arguments, append, uploadLimit_);
        // The session's own file is what gets committed, so the data is not copied and no
        // StagedFile guard is used: a refused commit must leave the file in place.
        commit.staged = append.File();
        // Finishes a copy of the hash. The session's own hash stays open, so more bytes can be
        // added if the store refuses this commit.
        commit.contentHash = ContentHasher(append.Hasher()).FinishHex();
        Json stored;
        try {
            stored = store_.CommitUpload(commit);
        } catch (const ApiError&) {
            // The bytes stay in the session: it can still be finished at another path.
            append.Commit(received, false);
            throw;
        }
        // Only after the store has accepted the file; ending the session earlier would lose the
        // bytes on a refusal.
        append.Finish();
        AnswerJson(response, 200, stored);
    });
}

// Returns before any file byte is sent: it sets the headers and a provider, and the server draws
// the content from that provider afterwards.
void Api::Download(const httplib::Request& request, httplib::Response& response,
                   const std::optional<Fault>& fault, const std::string& body) {
    CheckHeaderSafe(request);
    CheckAuthorization(request);
    CheckContentType(request,
                     {"", "application/octet-stream", "text/plain", "text/plain; charset=utf-8",
                      "text/plain; charset=dropbox-cors-hack"},
                     true);
    if (!body.empty()) throw BadRequest("a download takes no request body");
    const Json arguments =
        ParseArguments(ArgumentHeader(request), kArgSource, {{"path", ArgType::String, true}});
    auto download = store_.OpenDownload(PathArgument(arguments, "path", "path"));
    // Shared, because the provider is kept in a copyable function object and outlives this call.
    // The file is closed when the last copy of the provider is gone.
    auto source = std::make_shared<FileSource>(download.fd);
    const auto size = static_cast<std::size_t>(download.size);
    // The declared size stays whole while the sending stops halfway: a file of 101 bytes is
    // announced as 101, and 50 are sent.
    const std::size_t limit = fault && fault->kind == FaultKind::Truncate ? size / 2 : size;
    response.status = 200;
    response.set_header("Dropbox-API-Result", HeaderJson(download.metadata));
    SetProvidedBody(
        response, size, "application/octet-stream",
        [source, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            // Sizes are unsigned, so limit - offset would wrap to a huge number past the limit.
            // The test gives 0 there instead, and Send answers that with false, which ends the
            // transfer.
            return source->Send(offset, std::min(length, limit > offset ? limit - offset : 0),
                                sink);
        });
}

// The handlers keep `this`, so the Api has to live as long as the server can still call them.
void Api::Install(httplib::Server& server) {
    // Accepted as arguments of get_metadata and list_folder; neither handler passes them on to the
    // store.
    const std::vector<ArgField> metadataFlags = {
        {"include_media_info", ArgType::Bool},
        {"include_deleted", ArgType::Bool},
        {"include_has_explicit_shared_members", ArgType::Bool},
    };
    auto withFlags = [&metadataFlags](std::vector<ArgField> fields) {
        fields.insert(fields.end(), metadataFlags.begin(), metadataFlags.end());
        return fields;
    };
    AddRpc(server, "/2/files/get_metadata", withFlags({{"path", ArgType::String, true}}),
           [this](const Json& arguments) {
               return store_.Metadata(PathArgument(arguments, "path", "path"));
           });
    AddRpc(server, "/2/files/list_folder",
           withFlags({{"path", ArgType::String, true},
                      {"recursive", ArgType::Bool},
                      {"include_mounted_folders", ArgType::Bool},
                      {"include_non_downloadable_files", ArgType::Bool},
                      {"limit", ArgType::Limit}}),
           [this](const Json& arguments) {
               // An absent limit reaches ListFolder as 0.
               return store_.ListFolder(PathArgument(arguments, "path", "path"),
                                        arguments.value("recursive", false),
                                        arguments.value("limit", std::size_t{0}));
           });
    AddRpc(server, "/2/files/list_folder/continue", {{"cursor", ArgType::String, true}},
           [this](const Json& arguments) {
               return store_.ListFolderContinue(arguments["cursor"].get<std::string>());
           });
    AddRpc(server, "/2/files/create_folder_v2",
           {{"path", ArgType::String, true}, {"autorename", ArgType::Bool}},
           [this](const Json& arguments) {
               return store_.CreateFolder(PathArgument(arguments, "path", "path"),
                                          arguments.value("autorename", false));
           });
    AddRpc(server, "/2/files/delete_v2", {{"path", ArgType::String, true}},
           [this](const Json& arguments) {
               return store_.Delete(PathArgument(arguments, "path", "path_lookup"));
           });
    AddRpc(server, "/2/files/move_v2",
           {{"from_path", ArgType::String, true},
            {"to_path", ArgType::String, true},
            {"allow_shared_folder", ArgType::Bool},
            {"autorename", ArgType::Bool},
            {"allow_ownership_transfer", ArgType::Bool}},
           [this](const Json& arguments) {
               return store_.Move(PathArgument(arguments, "from_path", "from_lookup"),
                                  PathArgument(arguments, "to_path", "to"),
                                  arguments.value("autorename", false));
           });
    AddContent(server, "/2/files/upload", &Api::Upload);
    AddContent(server, "/2/files/upload_session/start", &Api::StartSession);
    AddContent(server, "/2/files/upload_session/append_v2", &Api::AppendToSession);
    AddContent(server, "/2/files/upload_session/finish", &Api::FinishSession);
    // Downloads come by GET or by POST. Here the server has already put any body into
    // request.body, while the POST route has to read it through the reader.
    server.Get("/2/files/download",
               [this](const httplib::Request& request, httplib::Response& response) {
                   Serve(request, response, nullptr, [&](const std::optional<Fault>& fault) {
                       Download(request, response, fault, request.body);
                   });
               });
    server.Post("/2/files/download",
                [this](const httplib::Request& request, httplib::Response& response,
                       const httplib::ContentReader& reader) {
                    // Lives outside the handler for the same reason as in AddRpc: Serve holds a
                    // reference to it.
                    std::string body;
                    Serve(
                        request, response, &reader,
                        [&](const std::optional<Fault>& fault) {
                            body = ReadBody(request, reader);
                            Download(request, response, fault, body);
                        },
                        body);
                });
    server.Get("/ping", [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response, nullptr,
              [&](const std::optional<Fault>&) { AnswerText(response, 200, "pong"); });
    });
    // This route and the two fault routes do not go through Serve, so they are not counted as
    // calls, and a fault rule cannot get in the way of reading the numbers or clearing the rules.
    server.Get("/stats", [this](const httplib::Request&, httplib::Response& response) {
        AnswerJson(response, 200, stats_.ToJson());
    });
    server.Post("/fault", [this](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) {
        // Rules are gathered first and added only when every line has parsed: if the third of
        // three lines is malformed, the answer is 400 and none of them takes effect. Empty lines
        // are skipped.
        std::vector<FaultRule> rules;
        std::istringstream lines(ReadBody(request, reader));
        try {
            for (std::string line; std::getline(lines, line);) {
                if (!line.empty()) rules.push_back(FaultRule::Parse(line));
            }
        } catch (const std::invalid_argument& failure) {
            AnswerText(response, 400, failure.what());
            return;
        }
        for (auto& rule : rules) faults_.Add(std::move(rule));
        AnswerText(response, 200, "added " + std::to_string(rules.size()) + " rule(s)");
    });
    server.Post("/fault/clear", [this](const httplib::Request& request, httplib::Response& response,
                                       const httplib::ContentReader& reader) {
        ReadBody(request, reader);
        // The body has no meaning here; it is read only to leave the connection ready for the next
        // call.
        faults_.Clear();
        AnswerText(response, 200, "cleared");
    });
    // Any other POST is read here too, so that it is not waited on either.
    server.Post(".*", [](const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader& reader) {
        // The server tries patterns in the order they were registered, so this one must stay last;
        // a POST route added after it would not be reached.
        ReadBody(request, reader);
        AnswerText(response, 404, "Unknown API function: \"" + request.path + "\"");
    });
}

}  // namespace store
