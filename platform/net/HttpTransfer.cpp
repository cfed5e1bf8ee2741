/*
 * Runs one HTTP request on a libcurl easy handle and hands the outcome to the completion callback
 * at most once. Prepare sets the handle up and registers static callbacks, which get the transfer
 * back through their user pointer; curl then calls them as the connection opens, the body goes out
 * and the answer comes in. They share the activity time, the rate window and the partly filled
 * response, from which NextDeadline and Overdue judge whether the transfer has stalled or is too
 * slow. Finish and Fail both end in Complete, which ignores any call after the first.
 */
#include "platform/net/HttpTransfer.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/core/Log.hpp"

namespace platform {
namespace {

// Loopback and LAN transfers of large files run measurably faster with buffers above curl's
// 16 KiB default; both are within curl's limits.
constexpr long kReceiveBufferBytes = 512 * 1024;
constexpr long kUploadBufferBytes = 1024 * 1024;

// Reduces curl's codes to the few kinds callers tell apart. Cancelled and TooLarge never come from
// here: a refused body or head reaches curl as a write error, which falls to Other until Finish
// refines it.
HttpError ErrorFor(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpError::None;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpError::ConnectFailed;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_WEIRD_SERVER_REPLY:
            return HttpError::ConnectionLost;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return HttpError::Tls;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpError::InvalidRequest;
        default:
            return HttpError::Other;
    }
}

bool IsTokenChar(unsigned char c) {
    return c > 0x20 && c < 0x7F &&
           std::string_view("\"(),/:;<=>?@[\\]{}").find(c) == std::string_view::npos;
}

// A header is sent only when it cannot split the request: a token for the name, and a value
// without CR, LF or NUL (bytes above 0x7F pass, the server decides about them).
bool IsSendableHeader(const HttpHeader& header) {
    // An empty name is rejected separately because all_of is true for an empty range.
    if (header.name.empty() || !std::all_of(header.name.begin(), header.name.end(), IsTokenChar)) {
        return false;
    }
    // The explicit length of 3 keeps the NUL in the search set; built from the bare literal, the
    // view would stop before it and a NUL in a value would pass.
    return header.value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// The four-iterator equal also compares lengths, so a prefix is no match. Taking the characters as
// unsigned char keeps tolower defined for bytes above 0x7F.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// Text made up of blanks alone gives an empty view, which is how OnHeader recognises the line that
// ends a header block. The result points into the argument and lives no longer than its storage.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

HttpTransfer::HttpTransfer(HttpRequest request, HttpCompletion onComplete)
    : request_(std::move(request)), onComplete_(std::move(onComplete)) {}

// The handle goes first because it still refers to the header list; curl_slist_free_all accepts
// null, so a transfer that was never prepared can be destroyed too.
HttpTransfer::~HttpTransfer() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
}

bool HttpTransfer::Prepare(CURLSH* share) {
    easy_ = curl_easy_init();
    if (easy_ == nullptr) {
        Fail(HttpError::Other, "could not create a transfer");
        return false;
    }
    // Must come before CURLOPT_HTTPHEADER is set below, since that option takes the finished list.
    if (!SetHeaders()) {
        Fail(HttpError::InvalidRequest, "a request header holds characters that cannot be sent");
        return false;
    }
    curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
    // Any other scheme makes curl fail with CURLE_UNSUPPORTED_PROTOCOL, reported as
    // InvalidRequest.
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_SHARE, share);
    // Lets code that holds only the easy handle find its transfer again.
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    // curl writes into this member while the transfer runs, so the object must stay at its
    // address; the class cannot be copied or moved.
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request_.caFile.empty()) curl_easy_setopt(easy_, CURLOPT_CAINFO, request_.caFile.c_str());
    // Covers the phase in which IdleDeadline gives no deadline, because connected_ is still false.
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request_.timeout.count()));
    curl_easy_setopt(easy_, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    curl_easy_setopt(easy_, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferBytes);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &HttpTransfer::OnConnected);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    // Following progress costs curl measurable time on large transfers: only when asked for.
    if (request_.onProgress) {
        curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress);
        curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    }
    if (request_.method == HttpMethod::Post) {
        // The body is read from its own memory into curl's send buffer, with its length
        // announced up front: no copy of our own, no chunks.
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request_.body.Size()));
        curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &HttpTransfer::OnSend);
        curl_easy_setopt(easy_, CURLOPT_READDATA, this);
        curl_easy_setopt(easy_, CURLOPT_SEEKFUNCTION, &HttpTransfer::OnRewind);
        curl_easy_setopt(easy_, CURLOPT_SEEKDATA, this);
        // Set once here: OnProgress carries this total over from progress_ and never updates it.
        progress_.uploadTotal = static_cast<std::int64_t>(request_.body.Size());
    } else {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    }
    return true;
}

// Three phases: no deadline before the connection is ready; a fixed one, counted from the end of
// sending, while the headers are awaited; and a sliding one, renewed by each byte, while a body
// moves. A POST with an empty body goes straight to the fixed deadline.
std::optional<HttpTransfer::Clock::time_point> HttpTransfer::IdleDeadline() const {
    if (!connected_) return std::nullopt;
    const bool sending = request_.method == HttpMethod::Post && sent_ < request_.body.Size();
    // Headers that trickle in do not buy more time: they must be complete in time.
    if (!headersDone_ && !sending) return requestSentAt_ + request_.timeout;
    return lastActivity_ + request_.timeout;
}

// Waiting for the headers after the request is sent does not count as moving, so a slow server is
// held to the time-out there and not to the rate floor.
bool HttpTransfer::BodyMoving() const {
    if (!connected_ || request_.rateFloor.bytesPerSecond == 0) return false;
    return headersDone_ || (request_.method == HttpMethod::Post && sent_ < request_.body.Size());
}

void HttpTransfer::StartRateWindow(Clock::time_point now) {
    rateWindowStart_ = now;
    rateWindowBytes_ = 0;
}

std::optional<HttpTransfer::Clock::time_point> HttpTransfer::NextDeadline() const {
    const auto idle = IdleDeadline();
    if (!idle || !BodyMoving()) return idle;
    return std::min(*idle, rateWindowStart_ + request_.rateFloor.window);
}

std::optional<std::string> HttpTransfer::Overdue(Clock::time_point now) {
    const auto idle = IdleDeadline();
    // Checked before the rate, so a transfer that went silent is reported as timed out even when
    // its window has closed too.
    if (idle && *idle <= now) {
        return "Operation timed out: nothing was sent or received within the request's time-out";
    }
    if (!BodyMoving() || now < rateWindowStart_ + request_.rateFloor.window) return std::nullopt;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - rateWindowStart_).count();
    const std::uint64_t floor = request_.rateFloor.bytesPerSecond;
    // Both sides are scaled by 1000 to stay in integers. With a floor of 1 and 15000 ms elapsed,
    // 15 bytes pass (15000 is not below 15000) and 14 fail. The real elapsed time is used, so a
    // check made at 20000 ms asks for 20 bytes.
    if (rateWindowBytes_ * 1000 < floor * static_cast<std::uint64_t>(elapsed)) {
        return "Operation too slow: " + std::to_string(rateWindowBytes_) + " bytes moved in " +
               std::to_string(elapsed) + " ms, less than the least allowed " +
               std::to_string(floor) + " bytes a second";
    }
    // The next window starts empty at this moment; bytes beyond the floor in the last one earn no
    // credit.
    StartRateWindow(now);
    return std::nullopt;
}

// curl calls this once the connection is ready and before the request goes out, on reused
// connections as well. For a request without a body, requestSentAt_ keeps the value set here.
int HttpTransfer::OnConnected(void* self, char*, char*, int, int) {
    // A request queued behind the connection limit starts its clock only now.
    auto& transfer = *static_cast<HttpTransfer*>(self);
    transfer.connected_ = true;
    transfer.lastActivity_ = Clock::now();
    transfer.requestSentAt_ = transfer.lastActivity_;
    transfer.StartRateWindow(transfer.lastActivity_);
    return CURL_PREREQFUNC_OK;
}

bool HttpTransfer::SetHeaders() {
    bool hasContentType = false;
    for (const auto& header : request_.headers) {
        if (!IsSendableHeader(header)) return false;
        hasContentType = hasContentType || SameName(header.name, "Content-Type");
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line =
            header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        headerList_ = curl_slist_append(headerList_, line.c_str());
    }
    // A POST without a stated type must not go out as a form.
    if (request_.method == HttpMethod::Post && !hasContentType) {
        // A name with a colon and no value tells curl to leave out the header it would otherwise
        // add, here its form type for POST.
        headerList_ = curl_slist_append(headerList_, "Content-Type:");
    }
    return true;
}

// Bytes count towards the rate window wherever they end up. Returning anything but the given
// length makes curl stop with CURLE_WRITE_ERROR; bodyRefused_ is set first so that Finish can tell
// this refusal from other write errors.
size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    const size_t length = size * count;
    transfer.lastActivity_ = Clock::now();
    transfer.rateWindowBytes_ += length;
    long status = 0;
    curl_easy_getinfo(transfer.easy_, CURLINFO_RESPONSE_CODE, &status);
    // The status decides, not only the sink: a 404 is collected in the response even when onBody
    // is set, so the caller can read the error text.
    if (transfer.request_.onBody && status >= 200 && status < 300) {
        if (!transfer.request_.onBody(reinterpret_cast<const std::uint8_t*>(data), length)) {
            transfer.bodyRefused_ = "the answer's body could not be stored";
            return CURL_WRITEFUNC_ERROR;
        }
        return length;
    }
    // The body grows as it arrives: a declared length is the sender's claim, not a promise.
    auto& body = transfer.response_.body;
    const size_t bound = transfer.request_.maxBodyBytes;
    // Tested before the insert, so the stored body never exceeds the bound. With a bound of 100
    // and 90 bytes held, a piece of 10 fits; one of 11 is dropped whole and the 90 stay in the
    // response.
    if (bound != 0 && body.size() + length > bound) {
        transfer.bodyRefused_ =
            "the answer's body is larger than " + std::to_string(bound) + " bytes";
        transfer.tooLarge_ = true;
        return CURL_WRITEFUNC_ERROR;
    }
    body.insert(body.end(), data, data + length);
    return length;
}

size_t HttpTransfer::OnSend(char* buffer, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    const auto& body = transfer.request_.body;
    const long long length = body.ReadAt(transfer.sent_, buffer, size * count);
    // Zero would mean the end of the body to curl, so a failed read has to be reported as an
    // abort.
    if (length < 0) return CURL_READFUNC_ABORT;
    transfer.sent_ += static_cast<size_t>(length);
    transfer.rateWindowBytes_ += static_cast<std::uint64_t>(length);
    transfer.lastActivity_ = Clock::now();
    // With the last byte handed over, the wait for the headers begins; IdleDeadline counts from
    // here.
    if (transfer.sent_ >= body.Size()) transfer.requestSentAt_ = transfer.lastActivity_;
    return static_cast<size_t>(length);
}

int HttpTransfer::OnRewind(void* self, curl_off_t offset, int origin) {
    // curl rewinds to send the body again, for example on a new connection when a reused
    // one turned out to be closed.
    auto& transfer = *static_cast<HttpTransfer*>(self);
    // An offset equal to the size is allowed and means nothing is left to send.
    if (origin != SEEK_SET || offset < 0 ||
        static_cast<size_t>(offset) > transfer.request_.body.Size()) {
        return CURL_SEEKFUNC_FAIL;
    }
    // Moving sent_ back also makes IdleDeadline and BodyMoving treat the request as being sent
    // again, until OnSend reaches the end once more.
    transfer.sent_ = static_cast<size_t>(offset);
    return CURL_SEEKFUNC_OK;
}

// curl passes one complete header line per call, including status lines and the blank line that
// closes each block.
size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    const std::string_view line(data, size * count);
    transfer.lastActivity_ = Clock::now();
    if (line.starts_with("HTTP/")) {
        // Each status line (an interim 100 Continue, then the answer) starts a new header set.
        transfer.response_.headers.clear();
        const auto space = line.find(' ');
        // True for a 1xx status: in "HTTP/1.1 100 Continue" the text after the first space starts
        // with 1, in "HTTP/2 200" it does not. The blank line after an interim block then does not
        // count as the end of the answer's headers.
        transfer.interim_ =
            space != std::string_view::npos && line.substr(space + 1).starts_with('1');
    } else if (Trim(line).empty()) {
        // A count other than the one given makes curl end the transfer.
        if (!transfer.interim_ && !transfer.HeadersDone()) return 0;
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // Splitting at the first colon leaves later ones in the value: "Host: a:80" gives "Host"
        // and "a:80".
        transfer.response_.headers.push_back(
            {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    }
    return size * count;
}

bool HttpTransfer::HeadersDone() {
    headersDone_ = true;
    // Starts afresh so that the time spent waiting for the headers is not held against the body's
    // rate. OnHeader has just set lastActivity_ to the arrival of this line.
    StartRateWindow(lastActivity_);
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    if (!request_.onHead || status < 200 || status >= 300) return true;
    // Finish normally fills in the status; onHead is given the response before that, so it is
    // needed here already.
    response_.status = static_cast<int>(status);
    // Stays false when the callback throws, so an exception counts as a refusal. Catching it here
    // also keeps it from unwinding through curl's C code.
    bool accepted = false;
    try {
        accepted = request_.onHead(response_);
    } catch (const std::exception& failure) {
        Log::Exception(std::string("HTTP head callback: ") + failure.what());
    } catch (...) {
        Log::Exception("HTTP head callback threw");
    }
    if (!accepted) bodyRefused_ = "the answer was refused on its headers";
    return accepted;
}

int HttpTransfer::OnProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t,
                             curl_off_t uploaded) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    curl_off_t downloadTotal = -1;
    // Read from the handle because the total passed to this callback is 0 when unknown, while
    // HttpProgress promises -1.
    curl_easy_getinfo(transfer.easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &downloadTotal);
    HttpProgress now = transfer.progress_;
    now.downloaded = downloaded;
    now.downloadTotal = downloadTotal;
    now.uploaded = uploaded;
    // curl also calls this when nothing has moved. Without the early return each such call would
    // renew lastActivity_, and a silent transfer that reports progress would never reach its idle
    // deadline.
    if (now.downloaded == transfer.progress_.downloaded &&
        now.downloadTotal == transfer.progress_.downloadTotal &&
        now.uploaded == transfer.progress_.uploaded) {
        return 0;
    }
    transfer.progress_ = now;
    transfer.lastActivity_ = Clock::now();
    if (transfer.request_.onProgress) {
        try {
            transfer.request_.onProgress(now);
        } catch (const std::exception& failure) {
            Log::Exception(std::string("HTTP progress callback: ") + failure.what());
        } catch (...) {
            Log::Exception("HTTP progress callback threw");
        }
    }
    return 0;
}

// Needs a handle made by Prepare. Headers and any body collected so far go along even when the
// code is an error.
void HttpTransfer::Finish(CURLcode code) {
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse response = std::move(response_);
    response.status = static_cast<int>(status);
    response.error = ErrorFor(code);
    if (code != CURLE_OK) {
        // The error buffer holds the more specific text but may be left empty; curl's general
        // description of the code then stands in.
        response.errorMessage = errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(code);
    }
    // Replaces the general Other with the reason recorded by OnBody or HeadersDone, all of which
    // stop curl through a write error.
    if (code == CURLE_WRITE_ERROR && !bodyRefused_.empty()) {
        response.error = tooLarge_ ? HttpError::TooLarge : HttpError::Other;
        response.errorMessage = bodyRefused_;
    }
    Complete(std::move(response));
}

void HttpTransfer::Fail(HttpError error, std::string message) {
    // Whatever part of an answer had arrived stays with the failure.
    HttpResponse response = std::move(response_);
    long status = 0;
    // Prepare also fails through here when no handle could be created; the status then stays 0.
    if (easy_ != nullptr) curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.error = error;
    response.errorMessage = std::move(message);
    Complete(std::move(response));
}

void HttpTransfer::Complete(HttpResponse response) {
    if (completed_) return;
    // Set before the callback runs, so a Finish or Fail reached from inside it, or arriving later,
    // does nothing.
    completed_ = true;
    // Dropping the callbacks releases whatever the caller captured as soon as it is done.
    HttpCompletion onComplete = std::move(onComplete_);
    request_.onProgress = nullptr;
    if (!onComplete) return;
    try {
        onComplete(std::move(response));
    } catch (const std::exception& failure) {
        Log::Exception(std::string("HTTP completion callback: ") + failure.what());
    } catch (...) {
        Log::Exception("HTTP completion callback threw");
    }
}

}  // namespace platform
