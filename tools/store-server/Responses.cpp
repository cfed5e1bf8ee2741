/*
 * Builds the store's HTTP answers and spoils finished ones on purpose. The Answer functions set
 * status and body, with the JSON ones going through AnswerJson and error bodies taking their
 * summary text from Summary. Most fault functions run after a normal answer was made: they parse,
 * cut or replace its body, its result header or its content provider, so they depend on what that
 * answer holds. Providers run later, while the answer is being sent, so what they use must outlive
 * the call that installed them.
 */
#include "tools/store-server/Responses.hpp"

#include <dirent.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

#include "tools/store-server/ContentHash.hpp"

namespace store {
namespace {

constexpr const char* kResultHeader = "Dropbox-API-Result";

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    // No real port equals -1, so sockets of other families, such as Unix ones, never match in
    // FindSocket.
    return -1;
}

// Without TLS the request does not carry its socket: find it among the open descriptors
// by the two ports of the connection.
int FindSocket(int localPort, int remotePort) {
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return -1;
    int found = -1;
    while (const dirent* entry = ::readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_storage local{};
        sockaddr_storage remote{};
        socklen_t localSize = sizeof local;
        socklen_t remoteSize = sizeof remote;
        // Skips the standard streams, and with them "." and "..", which atoi turns into 0.
        // Descriptors that are not sockets fail getsockname, and listening sockets fail
        // getpeername.
        if (fd <= 2 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0 ||
            ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remoteSize) != 0) {
            continue;
        }
        if (PortOf(local) == localPort && PortOf(remote) == remotePort) {
            found = fd;
            break;
        }
    }
    ::closedir(folder);
    return found;
}

std::string Summary(const std::vector<std::string>& tags) {
    // Callers are meant to match summaries by prefix, so the trailing dots vary.
    static std::atomic<unsigned> answered{0};
    std::string summary;
    for (const auto& tag : tags) summary += tag + "/";
    // The tags "path" and "not_found" give "path/not_found/" followed by none, one or two dots;
    // the counter is shared by all summaries.
    return summary + std::string(answered++ % 3, '.');
}

// Builds the nested union from the inside out; `tags` must not be empty. For "path", "conflict",
// "file" it starts with {".tag": "file"} plus the fields, wraps that as {".tag": "conflict",
// "conflict": {...}}, and wraps the result under "path" in the same way.
Json ErrorUnion(const std::vector<std::string>& tags, const Json& fields) {
    Json inner;
    inner[".tag"] = tags.back();
    for (const auto& [name, value] : fields.items()) inner[name] = value;
    for (auto tag = tags.rbegin() + 1; tag != tags.rend(); ++tag) {
        Json outer;
        outer[".tag"] = *tag;
        outer[*tag] = std::move(inner);
        inner = std::move(outer);
    }
    return inner;
}

void ReplaceHeader(httplib::Response& response, const std::string& name, const std::string& value) {
    // set_header adds to a multimap, so without the erase the old value would remain beside the
    // new one.
    response.headers.erase(name);
    response.set_header(name, value);
}

}  // namespace

std::string BodyJson(const Json& value) {
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string HeaderJson(const Json& value) {
    return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

void AnswerJson(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(BodyJson(body), "application/json");
}

void AnswerText(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text, "text/plain; charset=utf-8");
}

void AnswerEndpointError(httplib::Response& response, const std::vector<std::string>& tags,
                         const Json& fields) {
    Json body;
    body["error_summary"] = Summary(tags);
    body["error"] = ErrorUnion(tags, fields);
    AnswerJson(response, 409, body);
}

void AnswerBadToken(httplib::Response& response) {
    Json body;
    body["error_summary"] = Summary({"invalid_access_token"});
    body["error"] = ErrorUnion({"invalid_access_token"}, Json::object());
    AnswerJson(response, 401, body);
}

void AnswerHtml500(httplib::Response& response) {
    response.status = 500;
    response.set_content(
        "<!DOCTYPE html>\n<html><head><title>500 Internal Server Error</title></head>"
        "<body><h1>Internal Server Error</h1><p>Something went wrong.</p></body></html>\n",
        "text/html");
}

void AnswerRateLimited(httplib::Response& response, long retryAfterSeconds) {
    Json body;
    body["error_summary"] = Summary({"too_many_requests"});
    // The reason sits in a struct beside retry_after, not in a tagged union at the top, so
    // ErrorUnion does not fit here.
    body["error"]["reason"][".tag"] = "too_many_requests";
    body["error"]["retry_after"] = retryAfterSeconds;
    AnswerJson(response, 429, body);
    response.set_header("Retry-After", std::to_string(retryAfterSeconds));
}

void SetProvidedBody(httplib::Response& response, std::size_t length, const std::string& type,
                     httplib::ContentProvider provider) {
    if (length == 0) {
        response.set_content(std::string(), type);
        return;
    }
    response.set_content_provider(length, type, std::move(provider));
}

void SendHalfOfBody(httplib::Response& response) {
    // Shared ownership keeps the bytes alive until the provider has run, after this function has
    // returned.
    auto body = std::make_shared<std::string>(std::move(response.body));
    const std::string type = response.get_header_value("Content-Type");
    response.body.clear();
    // The type is passed on to the provider call below, which sets the header again; keeping the
    // old one could send it twice.
    response.headers.erase("Content-Type");
    // Announces the whole length, writes half, then ends the connection.
    response.set_content_provider(body->size(), type,
                                  [body](size_t, size_t, httplib::DataSink& sink) {
                                      sink.write(body->data(), body->size() / 2);
                                      return false;
                                  });
}

void MalformJson(httplib::Response& response) {
    // A proper prefix of a JSON object is never valid JSON.
    if (response.has_header(kResultHeader)) {
        const std::string result = response.get_header_value(kResultHeader);
        ReplaceHeader(response, kResultHeader, result.substr(0, result.size() / 2));
    } else {
        response.body = response.body.substr(0, response.body.size() / 2);
    }
}

// Copies of an entry stay next to each other, so a, b becomes a, a, a, b, b, b. The cursor and
// has_more are kept.
void TripleEntries(httplib::Response& response) {
    Json answer = Json::parse(response.body);
    Json tripled = Json::array();
    for (const Json& entry : answer["entries"]) {
        for (int copy = 0; copy < 3; ++copy) tripled.push_back(entry);
    }
    answer["entries"] = std::move(tripled);
    response.set_content(BodyJson(answer), "application/json");
}

void ClimbingPaths(httplib::Response& response) {
    Json answer = Json::parse(response.body);
    for (Json& entry : answer["entries"]) {
        // "/a.txt" becomes "/../../a.txt"; path_display keeps its proper value, so the two
        // disagree.
        entry["path_lower"] = "/../.." + entry["path_lower"].get<std::string>();
    }
    response.set_content(BodyJson(answer), "application/json");
}

void LoopCursor(httplib::Response& response, const std::string& cursor) {
    Json answer = Json::parse(response.body);
    answer["has_more"] = true;
    // An empty `cursor` keeps the one the answer already has.
    answer["cursor"] = cursor.empty() ? answer["cursor"].get<std::string>() : cursor;
    response.set_content(BodyJson(answer), "application/json");
}

void AnswerEndlessPage(httplib::Response& response, long entries) {
    static std::atomic<unsigned long> pages{0};
    // Taken once per call, so the names, ids and cursor of a page agree, while the atomic counter
    // keeps concurrent calls from sharing a number.
    const std::string page = std::to_string(pages++);
    const std::string emptyHash = Sha256Hex("");
    Json answer;
    answer["entries"] = Json::array();
    for (long i = 0; i < entries; ++i) {
        const std::string name = "endless-" + page + "-" + std::to_string(i);
        answer["entries"].push_back({{".tag", "file"},
                                     {"name", name},
                                     {"id", "id:endless" + page + "x" + std::to_string(i)},
                                     {"client_modified", "2024-01-01T00:00:00Z"},
                                     {"server_modified", "2024-01-01T00:00:00Z"},
                                     {"rev", "0123456789abcdef"},
                                     {"size", 0},
                                     {"path_lower", "/" + name},
                                     {"path_display", "/" + name},
                                     {"is_downloadable", true},
                                     {"content_hash", emptyHash}});
    }
    answer["cursor"] = "endless-cursor-" + page;
    answer["has_more"] = true;
    AnswerJson(response, 200, answer);
}

void OversizeBody(httplib::Response& response, long bytes) {
    // Only answers sent by a provider are changed. SetProvidedBody installs none for an empty
    // body, so such an answer stays as it is.
    if (!response.content_provider_) return;
    const std::string type = response.get_header_value("Content-Type");
    response.content_provider_ = nullptr;
    response.headers.erase("Content-Type");
    auto filler = std::make_shared<const std::string>(64 * 1024, 'x');
    response.set_chunked_content_provider(
        type, [filler, bytes](std::size_t offset, httplib::DataSink& sink) {
            const std::size_t total = static_cast<std::size_t>(bytes);
            if (offset >= total) {
                sink.done();
                return true;
            }
            // The last piece is cut to fit: 100000 bytes go out as 65536 and then 34464, and the
            // next call finds the offset at the total and ends the body.
            return sink.write(filler->data(), std::min(filler->size(), total - offset));
        });
}

// The providers hold `stop` by reference, so it must outlive the sending of the answer. Each call
// waits one interval and passes on one byte, so 5 bytes at 200 ms take about a second; a false
// result from WaitFor ends the transfer early.
void DripBody(httplib::Response& response, std::chrono::milliseconds interval, StopSignal& stop) {
    auto body = std::make_shared<std::string>(std::move(response.body));
    const std::string type = response.get_header_value("Content-Type");
    response.body.clear();
    response.headers.erase("Content-Type");
    if (response.content_provider_) {
        // A download: its provider already holds the bytes to send; slow it down instead.
        auto inner = std::move(response.content_provider_);
        // Read before SetProvidedBody installs the new provider, which replaces the length kept in
        // the response.
        const std::size_t length = response.content_length_;
        response.content_provider_ = nullptr;
        SetProvidedBody(
            response, length, type.empty() ? "application/octet-stream" : type,
            [inner, interval, &stop](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                // Asks the original provider for a single byte at the current offset, so it has to
                // honour the length it is given.
                return stop.WaitFor(interval) && inner(offset, 1, sink);
            });
        return;
    }
    SetProvidedBody(
        response, body->size(), type,
        [body, interval, &stop](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            return stop.WaitFor(interval) && sink.write(body->data() + offset, 1);
        });
}

// Changes only the metadata in the header, so it no longer matches the body: a size of 5 is stated
// as 6, or the hash is swapped for another of 64 digits. Answers without the header are left
// alone.
void MisstateResult(httplib::Response& response, bool size) {
    if (!response.has_header(kResultHeader)) return;
    Json result = Json::parse(response.get_header_value(kResultHeader));
    if (size) {
        result["size"] = result["size"].get<long long>() + 1;
    } else {
        result["content_hash"] = std::string(64, '0');
    }
    ReplaceHeader(response, kResultHeader, HeaderJson(result));
}

void DropConnection(const httplib::Request& request) {
    const int fd = request.ssl != nullptr ? SSL_get_fd(request.ssl)
                                          : FindSocket(request.local_port, request.remote_port);
    // The descriptor is shut down but not closed, as it still belongs to the HTTP server; closing
    // it here could let its number be reused while the server still holds it. If no socket was
    // found, nothing happens.
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

}  // namespace store
