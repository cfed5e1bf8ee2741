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
#include "tools/store-server/Responses.hpp"

namespace store {
namespace {

namespace fs = std::filesystem;

constexpr const char* kArgHeader = "Dropbox-API-Arg";
constexpr const char* kArgSource = "HTTP header \"Dropbox-API-Arg\"";
constexpr std::size_t kChunkBytes = 1024 * 1024;

class Unauthorized : public std::runtime_error {
  public:
    Unauthorized() : std::runtime_error("invalid_access_token") {}
};

std::string FunctionName(const std::string& path) {
    return path.starts_with("/2/") ? path.substr(3) : path;
}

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

StorePath PathArgument(const Json& arguments, const char* name, const std::string& lookupTag) {
    return StorePath::Parse(arguments[name].get<std::string>(), lookupTag);
}

// An open file being sent in pieces; closed when the answer is done with it.
class FileSource {
  public:
    explicit FileSource(int fd) : fd_(fd), buffer_(kChunkBytes) {}
    ~FileSource() { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool Send(std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (length == 0) return false;
        const ssize_t got = ::pread(fd_, buffer_.data(), std::min(length, buffer_.size()),
                                    static_cast<off_t>(offset));
        return got > 0 && sink.write(buffer_.data(), static_cast<std::size_t>(got));
    }

  private:
    int fd_;
    std::vector<char> buffer_;
};

// Removes a staged upload unless it was moved into place.
class StagedFile {
  public:
    explicit StagedFile(fs::path path) : path_(std::move(path)) {}
    ~StagedFile() {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

  private:
    fs::path path_;
};

// Writes the request body to `file` and returns its content hash.
std::string ReceiveBody(const httplib::ContentReader& reader, const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + file.string());
    ContentHasher hasher;
    std::string pending;
    pending.reserve(kChunkBytes);
    bool written = true;
    auto flush = [&] {
        for (std::size_t done = 0; written && done < pending.size();) {
            const ssize_t wrote = ::write(fd, pending.data() + done, pending.size() - done);
            written = wrote > 0;
            done += written ? static_cast<std::size_t>(wrote) : 0;
        }
        pending.clear();
    };
    const bool received = reader([&](const char* data, std::size_t size) {
        hasher.Update(data, size);
        pending.append(data, size);
        if (pending.size() >= kChunkBytes) flush();
        return written;
    });
    flush();
    ::close(fd);
    if (!received) throw std::runtime_error("the upload's body did not arrive whole");
    if (!written) throw std::runtime_error("cannot write " + file.string());
    return hasher.FinishHex();
}

void CheckTimestamp(const Json& arguments, const char* name) {
    static const std::regex kTimestamp(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)");
    if (arguments.contains(name) &&
        !std::regex_match(arguments[name].get<std::string>(), kTimestamp)) {
        throw BadRequest(std::string(kArgSource) + ": '" + name +
                         "': expected a timestamp like 2015-05-12T15:50:38Z");
    }
}

}  // namespace

Api::Api(Store& store, Faults& faults, Stats& stats, StopSignal& stop,
         std::optional<std::string> token)
    : store_(store), faults_(faults), stats_(stats), stop_(stop), token_(std::move(token)) {}

void Api::Serve(const httplib::Request& request, httplib::Response& response,
                const Handler& handler) {
    const auto inFlight = stats_.Begin(request.path, request.remote_addr, request.remote_port);
    const auto fault = faults_.Take(request.path);
    if (fault) {
        switch (fault->kind) {
            case FaultKind::Delay:
                if (!stop_.WaitFor(std::chrono::milliseconds(fault->value))) {
                    DropConnection(request);
                    return;
                }
                break;
            case FaultKind::Drop:
                DropConnection(request);
                return;
            case FaultKind::Html500:
                AnswerHtml500(response);
                return;
            case FaultKind::RateLimit:
                AnswerRateLimited(response, fault->value);
                return;
            case FaultKind::Endless:
                AnswerEndlessPage(response, fault->value);
                return;
            default:
                break;
        }
    }
    try {
        handler(fault);
    } catch (const Unauthorized&) {
        AnswerBadToken(response);
    } catch (const BadRequest& failure) {
        AnswerText(response, 400,
                   "Error in call to API function \"" + FunctionName(request.path) +
                       "\": " + failure.what());
    } catch (const ApiError& failure) {
        AnswerEndpointError(response, failure.Tags());
    } catch (const std::exception& failure) {
        std::cerr << "ringfall-store: " << request.path << ": " << failure.what() << std::endl;
        AnswerText(response, 500, "Internal server error");
    }
    if (!fault) return;
    if (fault->kind == FaultKind::Truncate && !response.body.empty()) SendHalfOfBody(response);
    if (fault->kind == FaultKind::BadJson) MalformJson(response);
    if (fault->kind == FaultKind::NoResult) response.headers.erase("Dropbox-API-Result");
    if (response.status != 200) return;
    switch (fault->kind) {
        case FaultKind::Duplicates:
            TripleEntries(response);
            break;
        case FaultKind::Climbing:
            ClimbingPaths(response);
            break;
        case FaultKind::LoopCursor:
            LoopCursor(response, request.path.ends_with("/continue")
                                     ? Json::parse(request.body).value("cursor", "")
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
    const std::string given = value.substr(7);
    if (given.empty() || (token_ && !SameSecret(given, *token_))) throw Unauthorized();
}

void Api::AddRpc(httplib::Server& server, const std::string& endpoint, std::vector<ArgField> fields,
                 Rpc rpc) {
    server.Post(endpoint, [this, fields = std::move(fields), rpc = std::move(rpc)](
                              const httplib::Request& request, httplib::Response& response) {
        Serve(request, response, [&](const std::optional<Fault>&) {
            CheckHeaderSafe(request);
            CheckAuthorization(request);
            CheckContentType(request,
                             {"application/json", "application/json; charset=utf-8",
                              "text/plain; charset=dropbox-cors-hack"},
                             false);
            AnswerJson(response, 200, rpc(ParseArguments(request.body, "request body", fields)));
        });
    });
}

void Api::Upload(const httplib::Request& request, httplib::Response& response,
                 const httplib::ContentReader& reader) {
    Serve(request, response, [&](const std::optional<Fault>&) {
        UploadCommit commit;
        try {
            CheckHeaderSafe(request);
            CheckAuthorization(request);
            CheckContentType(request,
                             {"application/octet-stream", "text/plain; charset=dropbox-cors-hack"},
                             false);
            const Json arguments = ParseArguments(ArgumentHeader(request), kArgSource,
                                                  {{"path", ArgType::String, true},
                                                   {"mode", ArgType::Mode},
                                                   {"autorename", ArgType::Bool},
                                                   {"client_modified", ArgType::String},
                                                   {"mute", ArgType::Bool},
                                                   {"strict_conflict", ArgType::Bool},
                                                   {"content_hash", ArgType::String}});
            CheckTimestamp(arguments, "client_modified");
            commit.path = PathArgument(arguments, "path", "path");
            commit.mode = ParseUploadMode(arguments);
            commit.autorename = arguments.value("autorename", false);
            if (arguments.contains("client_modified")) {
                commit.clientModified = arguments["client_modified"].get<std::string>();
            }
            if (arguments.contains("content_hash")) {
                commit.expectedHash = arguments["content_hash"].get<std::string>();
            }
        } catch (...) {
            // Read the refused body so that the connection stays usable for the next call.
            reader([](const char*, std::size_t) { return true; });
            throw;
        }
        commit.staged = store_.NewStagingFile();
        const StagedFile staged(commit.staged);
        commit.contentHash = ReceiveBody(reader, commit.staged);
        AnswerJson(response, 200, store_.CommitUpload(commit));
    });
}

void Api::Download(const httplib::Request& request, httplib::Response& response,
                   const std::optional<Fault>& fault) {
    CheckHeaderSafe(request);
    CheckAuthorization(request);
    CheckContentType(request,
                     {"", "application/octet-stream", "text/plain", "text/plain; charset=utf-8",
                      "text/plain; charset=dropbox-cors-hack"},
                     true);
    if (!request.body.empty()) throw BadRequest("a download takes no request body");
    const Json arguments =
        ParseArguments(ArgumentHeader(request), kArgSource, {{"path", ArgType::String, true}});
    auto download = store_.OpenDownload(PathArgument(arguments, "path", "path"));
    auto source = std::make_shared<FileSource>(download.fd);
    const auto size = static_cast<std::size_t>(download.size);
    const std::size_t limit = fault && fault->kind == FaultKind::Truncate ? size / 2 : size;
    response.status = 200;
    response.set_header("Dropbox-API-Result", HeaderJson(download.metadata));
    response.set_content_provider(
        size, "application/octet-stream",
        [source, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return source->Send(offset, std::min(length, limit > offset ? limit - offset : 0),
                                sink);
        });
}

void Api::Install(httplib::Server& server) {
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
    server.Post(
        "/2/files/upload",
        [this](const httplib::Request& request, httplib::Response& response,
               const httplib::ContentReader& reader) { Upload(request, response, reader); });
    const auto download = [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response,
              [&](const std::optional<Fault>& fault) { Download(request, response, fault); });
    };
    server.Get("/2/files/download", download);
    server.Post("/2/files/download", download);
    server.Get("/ping", [this](const httplib::Request& request, httplib::Response& response) {
        Serve(request, response,
              [&](const std::optional<Fault>&) { AnswerText(response, 200, "pong"); });
    });
    server.Get("/stats", [this](const httplib::Request&, httplib::Response& response) {
        AnswerJson(response, 200, stats_.ToJson());
    });
    server.Post("/fault", [this](const httplib::Request& request, httplib::Response& response) {
        std::vector<FaultRule> rules;
        std::istringstream lines(request.body);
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
    server.Post("/fault/clear", [this](const httplib::Request&, httplib::Response& response) {
        faults_.Clear();
        AnswerText(response, 200, "cleared");
    });
}

}  // namespace store
