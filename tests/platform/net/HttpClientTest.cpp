/*
 * Runs the HTTP client against real servers on loopback and checks what it reports for answers,
 * failures, limits and cancellation. Most tests send requests through Perform, which blocks until
 * the completion callback has fired; those about cancelling, queueing or chaining call Start
 * themselves and collect the result through a promise or a locked vector. The fixture's tests
 * share one store server process, whose files, counters and fault rules carry over from test to
 * test. A test that needs a fault therefore adds it just before the request meant to meet it, and
 * compares request counts with a value read beforehand. Raw tests use a one-request scripted
 * server to see the exact bytes sent or to pace an answer.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/net/HttpClient.hpp"
#include "platform/net/Url.hpp"
#include "tests/platform/net/ScriptedHttpServer.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"
#include "tools/store-server/TlsIdentity.hpp"

namespace {

using namespace std::chrono_literals;
using platform::HttpBody;
using platform::HttpClient;
using platform::HttpError;
using platform::HttpMethod;
using platform::HttpProgress;
using platform::HttpRequest;
using platform::HttpResponse;
using testsupport::Perform;

constexpr const char* kMetadata = "/2/files/get_metadata";

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // The value depends on the index alone, so two calls with the same size give equal bytes:
    // index 0 gives 0, index 1 gives 7919 >> 3 = 989, cut to 221.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
    return bytes;
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a server or a file body reads it. Binary mode keeps newlines as they are, so
    // sizes match on each platform.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Progress reports seen by one request, in order.
struct ProgressLog {
    std::mutex mutex;
    std::vector<HttpProgress> seen;
    // The returned function keeps a plain pointer to this log, so the log must outlive the request
    // that reports to it.
    std::function<void(const HttpProgress&)> Recorder() {
        return [this](const HttpProgress& progress) {
            std::lock_guard lock(mutex);
            seen.push_back(progress);
        };
    }
};

// GoogleTest builds a new fixture object, and with it a new client_, for each test, while the
// static store_ lives for the whole suite. Starting the server process once saves time, but a
// fault left unused by one test would hit a later one.
class HttpClientTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { store_ = new testsupport::Store(); }
    static void TearDownTestSuite() { delete store_; }

    // Waits until the server has taken `count` more requests of an endpoint than `before`.
    void AwaitServed(const std::string& endpoint, long before, long count = 1) {
        // Gives up without an error after 500 rounds of 10 ms, so a caller that depends on the
        // request having arrived has to check that itself. The count is read through client_, even
        // when the awaited request runs on another client.
        for (int i = 0; i < 500 && store_->Served(client_, endpoint) < before + count; ++i) {
            std::this_thread::sleep_for(10ms);
        }
    }

    static testsupport::Store* store_;
    HttpClient client_;
};

testsupport::Store* HttpClientTest::store_ = nullptr;

TEST_F(HttpClientTest, PostSendsHeadersAndBodyAndReturnsTheAnswer) {
    WriteFile(store_->Root() / "Notes.txt", "hello");
    // The path differs in case from the file on disk. The lookup still finds it, and the answer
    // carries the stored spelling.
    const auto response = Perform(client_, store_->Rpc(kMetadata, R"({"path": "/notes.TXT"})"));
    ASSERT_EQ(response.error, HttpError::None) << response.errorMessage;
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.Succeeded());
    EXPECT_EQ(response.Header("content-type"), "application/json");
    EXPECT_EQ(nlohmann::json::parse(response.Text())["name"], "Notes.txt");
}

TEST_F(HttpClientTest, GetReturnsTheBodyAndTheResponseHeaders) {
    WriteFile(store_->Root() / "Greeting.txt", "good day");
    const auto response = Perform(client_, store_->Download(R"({"path": "/greeting.txt"})"));
    ASSERT_TRUE(response.Succeeded()) << response.errorMessage << response.Text();
    EXPECT_EQ(response.Text(), "good day");
    // The download's metadata comes as JSON in this header, because the body is taken up by the
    // file's bytes; the size of "good day" is 8.
    const auto result = response.Header("Dropbox-API-Result");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(nlohmann::json::parse(*result)["size"], 8);
}

TEST_F(HttpClientTest, AnErrorStatusIsAnAnswerNotATransportFailure) {
    const auto response = Perform(client_, store_->Rpc(kMetadata, R"({"path": "/missing"})"));
    // The error field speaks of the transport and the status of the server's answer, so a complete
    // 409 leaves the error at None while Succeeded() is still false.
    EXPECT_EQ(response.error, HttpError::None);
    EXPECT_EQ(response.status, 409);
    EXPECT_FALSE(response.Succeeded());
    EXPECT_TRUE(response.Text().starts_with(R"({"error_summary":"path/not_found/)"));
}

TEST_F(HttpClientTest, BorrowedBodyRoundTripsWithProgressBothWays) {
    // The 17 extra bytes, 5242897 in all, keep the size from being a multiple of a usual buffer
    // size, so the last piece is a partial one. The vector lives until both transfers are done,
    // since the upload is given just a pointer into it.
    const auto bytes = Pattern(5 * 1024 * 1024 + 17);
    ProgressLog sent;
    auto upload = store_->Upload(R"({"path": "/big.bin", "mode": "overwrite"})",
                                 HttpBody::Borrowed(bytes.data(), bytes.size()));
    upload.onProgress = sent.Recorder();
    const auto stored = Perform(client_, std::move(upload));
    ASSERT_TRUE(stored.Succeeded()) << stored.errorMessage << stored.Text();
    EXPECT_EQ(nlohmann::json::parse(stored.Text())["size"], bytes.size());

    ProgressLog received;
    auto download = store_->Download(R"({"path": "/big.bin"})");
    download.onProgress = received.Recorder();
    const auto fetched = Perform(client_, std::move(download));
    ASSERT_TRUE(fetched.Succeeded()) << fetched.errorMessage;
    EXPECT_EQ(fetched.body, bytes);

    const auto total = static_cast<std::int64_t>(bytes.size());
    // These are assertions rather than expectations because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(sent.seen.empty());
    EXPECT_EQ(sent.seen.back().uploaded, total);
    ASSERT_FALSE(received.seen.empty());
    EXPECT_EQ(received.seen.back().downloaded, total);
    EXPECT_EQ(received.seen.back().downloadTotal, total);
    // Starts at 1 to compare each report with the one before it. Equal neighbours are allowed, as
    // a report may come without new bytes, but the count must not go back.
    for (std::size_t i = 1; i < received.seen.size(); ++i) {
        EXPECT_LE(received.seen[i - 1].downloaded, received.seen[i].downloaded);
    }
    // The upload's size is known before the first byte leaves, so the total has to be right from
    // the first report on.
    for (const auto& progress : sent.seen) EXPECT_EQ(progress.uploadTotal, total);
}

TEST(HttpClientRawTest, UploadGoesOutWithItsLengthAndNotChunked) {
    ScriptedHttpServer server({{0ms, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}});
    const auto bytes = Pattern(100000);
    HttpClient client;
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = server.Url() + "/upload";
    // curl takes a header line with nothing after the colon as an order to drop that header, so an
    // empty value is a case of its own and must still reach the wire.
    request.headers.push_back({"X-Empty", ""});
    request.body = HttpBody::Borrowed(bytes.data(), bytes.size());
    const auto response = Perform(client, std::move(request));
    EXPECT_EQ(response.Text(), "ok");

    const std::string raw = server.Request();
    // The first blank line ends the head. Searching from the front keeps the binary body from
    // mattering, even if it held the same four bytes.
    const auto headEnd = raw.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    const std::string head = raw.substr(0, headEnd);
    EXPECT_NE(head.find("Content-Length: 100000"), std::string::npos) << head;
    EXPECT_EQ(head.find("Transfer-Encoding"), std::string::npos) << head;
    // Without a stated type the body must not be announced as a form.
    EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
    EXPECT_NE(head.find("X-Empty:"), std::string::npos) << head;
    // Skips the four bytes of the blank-line separator and compares the remaining 100000 bytes, so
    // a missing, extra or changed byte fails the test.
    EXPECT_EQ(raw.substr(headEnd + 4), std::string(bytes.begin(), bytes.end()));
}

TEST(HttpClientRawTest, DownloadTotalIsMinusOneWhileUnknown) {
    // With no Content-Length the body ends when the connection closes, so its size can't be known
    // while it arrives. The 50 ms pause sets the head apart from the body.
    ScriptedHttpServer server(
        {{0ms, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"}, {50ms, "abc"}});
    HttpClient client;
    ProgressLog log;
    HttpRequest request;
    request.url = server.Url() + "/stream";
    request.onProgress = log.Recorder();
    const auto response = Perform(client, std::move(request));
    EXPECT_EQ(response.error, HttpError::None) << response.errorMessage;
    EXPECT_EQ(response.Text(), "abc");
    ASSERT_FALSE(log.seen.empty());
    EXPECT_EQ(log.seen.back().downloaded, 3);
    // The total stays -1 even in the last report, when all three bytes are in; it is not filled in
    // afterwards from the count.
    for (const auto& progress : log.seen) EXPECT_EQ(progress.downloadTotal, -1);
}

// One request, set up by `adjust`, to a server that answers with `answer`.
HttpResponse PerformScripted(std::vector<ScriptedHttpServer::Step> answer,
                             const std::function<void(HttpRequest&)>& adjust) {
    // Declared before the client, so it is destroyed after it and the client never outlives its
    // peer. The response is returned by value and does not depend on either.
    ScriptedHttpServer server(std::move(answer));
    HttpClient client;
    HttpRequest request;
    request.url = server.Url() + "/scripted";
    // Runs after the URL is set, so a test changes just the fields it is about.
    adjust(request);
    return Perform(client, std::move(request));
}

// An answer of a head and then `body`, a byte each `interval`.
std::vector<ScriptedHttpServer::Step> Dripped(const std::string& body,
                                              std::chrono::milliseconds interval) {
    std::vector<ScriptedHttpServer::Step> answer = {
        {0ms, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"}};
    // Dripped("abcde", 100ms) gives the head without a pause and then five one-byte steps whose
    // pauses add up to 500 ms, while the head already announces a length of 5.
    for (char c : body) answer.push_back({interval, std::string(1, c)});
    return answer;
}

TEST(HttpClientRawTest, TimeOutCountsSilenceNotTheWholeTransfer) {
    // Six pieces 100 ms apart take longer than the time-out, but none is late.
    const auto response = PerformScripted(Dripped("abcde", 100ms),
                                          [](HttpRequest& request) { request.timeout = 350ms; });
    EXPECT_EQ(response.error, HttpError::None) << response.errorMessage;
    EXPECT_EQ(response.Text(), "abcde");
}

TEST(HttpClientRawTest, SilenceInTheMiddleOfABodyTimesOut) {
    const auto response =
        PerformScripted({{0ms, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nab"}, {800ms, "cde"}},
                        [](HttpRequest& request) { request.timeout = 300ms; });
    // The 800 ms pause is longer than the 300 ms time-out. What arrived before it is kept: the
    // status from the head and the first two bytes, so a failed response can still have a status
    // of 200.
    EXPECT_EQ(response.error, HttpError::Timeout);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.Text(), "ab");
}

// A body that keeps coming, each piece well within the time-out, ends once a rate window
// closes below the floor; without a floor it arrives whole.
TEST(HttpClientRawTest, ABodyBelowTheRateFloorTimesOut) {
    // A byte each 100 ms puts about three bytes into a 300 ms window, below the floor of 50. The
    // eight bytes take 800 ms, so a full window closes before the body is complete. A floor of 0
    // turns the check off.
    for (const std::uint64_t floor : {50u, 0u}) {
        SCOPED_TRACE(floor);
        const auto response =
            PerformScripted(Dripped("abcdefgh", 100ms), [&](HttpRequest& request) {
                request.rateFloor = {floor, 300ms};
            });
        if (floor == 0) {
            EXPECT_EQ(response.error, HttpError::None) << response.errorMessage;
            EXPECT_EQ(response.Text(), "abcdefgh");
        } else {
            EXPECT_EQ(response.error, HttpError::Timeout);
            // Silence and a low rate both end as Timeout; the message is what tells them apart.
            EXPECT_NE(response.errorMessage.find("too slow"), std::string::npos)
                << response.errorMessage;
        }
    }
}

// The head of a 2xx answer is shown before any byte of its body; refusing it ends the transfer
// without a byte to the sink.
TEST(HttpClientRawTest, ARefusedHeadEndsTheTransferBeforeItsBody) {
    std::optional<std::string> announced;
    int status = 0;
    std::size_t sunk = 0;
    const auto response = PerformScripted(
        {{0ms, "HTTP/1.1 200 OK\r\nX-Size: 3\r\nContent-Length: 9\r\n\r\n"}, {50ms, "abcdefghi"}},
        [&](HttpRequest& request) {
            // The locals are written from this callback and read after Perform has returned.
            // X-Size differs from Content-Length, so a 3 can't have come from the real body
            // length.
            request.onHead = [&](const HttpResponse& head) {
                announced = head.Header("X-Size");
                status = head.status;
                return false;
            };
            request.onBody = [&](const std::uint8_t*, std::size_t size) {
                sunk += size;
                return true;
            };
        });
    // Refusing is reported as Other and not as Cancelled, which is kept for Cancel and for the
    // client's destruction.
    EXPECT_EQ(response.error, HttpError::Other);
    EXPECT_EQ(announced, "3");
    EXPECT_EQ(status, 200);
    // The sink would have accepted the bytes, so a zero here comes from the refused head.
    EXPECT_EQ(sunk, 0u);
}

// A file body is read as it is sent; a sink takes a 2xx body as it arrives; a body kept in
// memory beyond its bound ends the request.
TEST_F(HttpClientTest, FileBodiesSinksAndBoundedBodies) {
    // 3145733 bytes, three times the 1 MiB bound used further down, so the same stored file serves
    // the upload, the sink and the bound.
    const auto bytes = Pattern(3 * 1024 * 1024 + 5);
    platform::TemporaryFolder folder;
    WriteFile(folder.path() / "up.bin", std::string(bytes.begin(), bytes.end()));
    const auto stored =
        Perform(client_, store_->Upload(R"({"path": "/file.bin", "mode": "overwrite"})",
                                        HttpBody::File(folder.path() / "up.bin")));
    ASSERT_TRUE(stored.Succeeded()) << stored.errorMessage << stored.Text();

    std::vector<std::uint8_t> sunk;
    auto download = store_->Download(R"({"path": "/file.bin"})");
    download.maxBodyBytes = 1024;  // the sink's body is not kept, so the bound does not apply
    download.onBody = [&](const std::uint8_t* data, std::size_t size) {
        // Pieces are appended in the order they come; comparing the result with the source also
        // checks that none is repeated, lost or out of order.
        sunk.insert(sunk.end(), data, data + size);
        return true;
    };
    const auto fetched = Perform(client_, std::move(download));
    ASSERT_TRUE(fetched.Succeeded()) << fetched.errorMessage;
    EXPECT_TRUE(fetched.body.empty());
    EXPECT_EQ(sunk, bytes);

    auto refused = store_->Download(R"({"path": "/file.bin"})");
    // A sink that returns false stops the transfer, with the same error as a refused head.
    refused.onBody = [](const std::uint8_t*, std::size_t) { return false; };
    EXPECT_EQ(Perform(client_, std::move(refused)).error, HttpError::Other);

    auto bounded = store_->Download(R"({"path": "/file.bin"})");
    bounded.maxBodyBytes = 1024 * 1024;
    const auto tooLarge = Perform(client_, std::move(bounded));
    EXPECT_EQ(tooLarge.error, HttpError::TooLarge);
    // The message names the bound in bytes, 1024 * 1024 = 1048576.
    EXPECT_NE(tooLarge.errorMessage.find("1048576"), std::string::npos);

    // A missing file is reported when the body is made, by an exception, and not later through a
    // response.
    EXPECT_THROW(HttpBody::File(folder.path() / "missing"), std::system_error);
}

TEST(Url, LoopbackHostsAndUrlParts) {
    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "::1"}) {
        EXPECT_TRUE(platform::IsLoopbackHost(host)) << host;
    }
    // Near misses: addresses just outside the loopback ranges, a private address, and a name that
    // merely begins with localhost, which a prefix comparison would let through. An empty host is
    // not loopback.
    for (const char* host :
         {"example.com", "128.0.0.1", "10.0.0.1", "::2", "localhost.evil.com", ""}) {
        EXPECT_FALSE(platform::IsLoopbackHost(host)) << host;
    }
    // The scheme comes back in lower case and the IPv6 host without its brackets, which is the
    // form IsLoopbackHost accepts above.
    const auto parts = platform::ParseUrl("HTTP://[::1]:8080/2/files");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "http");
    EXPECT_EQ(parts->host, "::1");
    EXPECT_FALSE(platform::ParseUrl("not a url"));
}

TEST_F(HttpClientTest, AnAnswerDelayedPastTheTimeOutIsATimeout) {
    // The rule names the fault, the endpoint and how many requests it hits. One is enough here, as
    // the request below uses it up.
    store_->AddFault(client_, "delay:/2/files/get_metadata:1");
    auto request = store_->Rpc(kMetadata, R"({"path": "/anything"})");
    request.timeout = 300ms;
    const auto response = Perform(client_, std::move(request));
    EXPECT_EQ(response.error, HttpError::Timeout);
    EXPECT_FALSE(response.errorMessage.empty());
    // No head arrived, so the status stays 0, unlike a time-out in the middle of a body.
    EXPECT_EQ(response.status, 0);
}

TEST_F(HttpClientTest, WaitingForAFreeConnectionDoesNotCountAgainstTheTimeOut) {
    // The first request holds the client's single connection for 800 ms, so the second waits far
    // longer than its own 300 ms. It can succeed only if its clock starts when it gets the
    // connection.
    store_->AddFault(client_, "delay=800:/2/files/get_metadata:1");
    const long before = store_->Served(client_, kMetadata);
    HttpClient oneConnection({1});
    auto slow = store_->Rpc(kMetadata, R"({"path": "/x"})");
    slow.timeout = 5s;
    std::promise<HttpResponse> slowDone;
    oneConnection.Start(std::move(slow),
                        [&](HttpResponse response) { slowDone.set_value(std::move(response)); });
    // The second request must not start before the server has the first one, or it could take the
    // connection and the delay itself.
    AwaitServed(kMetadata, before);
    auto queued = store_->Rpc(kMetadata, R"({"path": "/x"})");
    queued.timeout = 300ms;
    const auto response = Perform(oneConnection, std::move(queued));
    EXPECT_EQ(response.error, HttpError::None) << response.errorMessage;
    EXPECT_EQ(response.status, 409);
    // Waits for the slow request too, so its callback has finished with slowDone before the test
    // ends. The 409 is the normal answer for a path that does not exist.
    EXPECT_EQ(slowDone.get_future().get().status, 409);
}

TEST_F(HttpClientTest, CancelEndsARequestInFlightExactlyOnce) {
    store_->AddFault(client_, "delay:/2/files/get_metadata:1");
    const long before = store_->Served(client_, kMetadata);
    std::atomic<int> completions{0};
    std::promise<HttpResponse> done;
    const auto handle =
        client_.Start(store_->Rpc(kMetadata, R"({"path": "/x"})"), [&](HttpResponse response) {
            // A second set_value would throw inside the callback, so just the first completion
            // fills the promise and the counter shows any further one.
            if (++completions == 1) done.set_value(std::move(response));
        });
    // Makes sure that the cancel meets a request the server is already holding, not one still
    // waiting to be sent.
    AwaitServed(kMetadata, before);
    client_.Cancel(handle);
    auto answer = done.get_future();
    ASSERT_EQ(answer.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(answer.get().error, HttpError::Cancelled);
    // Cancelling a request that has already completed must have no effect.
    client_.Cancel(handle);
    // Confirms that the wait above did not simply run out. The extra round trip on client_ also
    // gives a stray second completion time to show up.
    EXPECT_TRUE(store_->Served(client_, kMetadata) > before);
    EXPECT_EQ(completions, 1);
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsEveryOutstandingRequest) {
    store_->AddFault(client_, "delay:/2/files/get_metadata:3");
    std::vector<HttpError> outcomes;
    std::mutex mutex;
    // Each callback holds a copy of this pointer. Once the test drops its own, the weak pointer
    // expires only when the callbacks have been destroyed.
    auto captured = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = captured;
    {
        // The inner scope ends the client's life before the checks, while outcomes and mutex,
        // which the callbacks refer to, are still there.
        HttpClient client;
        for (int i = 0; i < 3; ++i) {
            client.Start(store_->Rpc(kMetadata, R"({"path": "/x"})"),
                         [&, captured](HttpResponse response) {
                             std::lock_guard lock(mutex);
                             outcomes.push_back(response.error);
                         });
        }
        captured.reset();
        // Gives the three requests time to get under way, so the destructor has running transfers
        // to end.
        std::this_thread::sleep_for(100ms);
    }
    // Read without the lock, because the destructor has to have delivered the three completions
    // before it returns.
    EXPECT_EQ(outcomes, std::vector<HttpError>(3, HttpError::Cancelled));
    // Nothing the callbacks held outlives the client.
    EXPECT_TRUE(watch.expired());
}

TEST_F(HttpClientTest, ACallbackMayStartTheNextRequest) {
    WriteFile(store_->Root() / "chain.txt", "link");
    std::promise<int> done;
    // A named std::function, so that the callback can call it again. The callback copies left,
    // since the call that owned it has returned by then; step(3) leads to requests with 3, 2 and 1
    // left, and the last one fills the promise. A bad status ends the chain early, so the promise
    // is set once either way.
    std::function<void(int)> step = [&](int left) {
        client_.Start(store_->Rpc(kMetadata, R"({"path": "/chain.txt"})"),
                      [&, left](HttpResponse response) {
                          if (response.status != 200 || left == 1) {
                              done.set_value(response.status);
                          } else {
                              step(left - 1);
                          }
                      });
    };
    step(3);
    auto status = done.get_future();
    ASSERT_EQ(status.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(status.get(), 200);
}

TEST_F(HttpClientTest, BrokenAnswersAreConnectionLost) {
    WriteFile(store_->Root() / "cut.bin", std::string(100000, 'x'));
    // Two drops: curl sends a request again once when a reused connection dies unanswered.
    store_->AddFault(client_, "drop:/2/files/get_metadata:2");
    const auto dropped = Perform(client_, store_->Rpc(kMetadata, R"({"path": "/cut.bin"})"));
    EXPECT_EQ(dropped.error, HttpError::ConnectionLost) << dropped.errorMessage;
    EXPECT_EQ(dropped.status, 0);

    store_->AddFault(client_, "truncate:/2/files/download:1");
    const auto truncated = Perform(client_, store_->Download(R"({"path": "/cut.bin"})"));
    EXPECT_EQ(truncated.error, HttpError::ConnectionLost) << truncated.errorMessage;
    // The head came through before the body was cut, so the status is kept along with the bytes
    // that arrived, fewer than the 100000 announced.
    EXPECT_EQ(truncated.status, 200);
    EXPECT_LT(truncated.body.size(), 100000u);
}

TEST_F(HttpClientTest, ABodyIsSentAgainWholeWhenItsReusedConnectionDiesUnanswered) {
    WriteFile(store_->Root() / "resent.txt", "again");
    // The fault travels on the connection that the call below reuses.
    store_->AddFault(client_, "drop:/2/files/get_metadata:1");
    const long before = store_->Served(client_, kMetadata);
    const auto response = Perform(client_, store_->Rpc(kMetadata, R"({"path": "/resent.txt"})"));
    ASSERT_TRUE(response.Succeeded()) << response.errorMessage << response.Text();
    // The name shows that the second attempt carried the full JSON body again; without it the
    // server could not know the path.
    EXPECT_EQ(nlohmann::json::parse(response.Text())["name"], "resent.txt");
    // The server counts the dropped attempt and the answered one, hence two more.
    EXPECT_EQ(store_->Served(client_, kMetadata), before + 2);
}

TEST_F(HttpClientTest, AServerOutsideTheTrustedCaIsRefused) {
    // A second server with a CA of its own. One request trusts the fixture's CA, the other has no
    // CA file and relies on the system's; neither may accept this server.
    testsupport::Store stranger;
    auto trustingTheOtherCa = stranger.Rpc(kMetadata, R"({"path": "/x"})");
    trustingTheOtherCa.caFile = store_->CaFile();
    auto trustingTheSystem = stranger.Rpc(kMetadata, R"({"path": "/x"})");
    trustingTheSystem.caFile.clear();
    // Pointers, because the elements of a braced list are const copies and could not be moved
    // from.
    for (auto* request : {&trustingTheOtherCa, &trustingTheSystem}) {
        const auto response = Perform(client_, std::move(*request));
        EXPECT_EQ(response.error, HttpError::Tls) << response.errorMessage;
        EXPECT_EQ(response.status, 0);
    }
    // Reading the count uses the stranger's own CA and so succeeds, which shows that the server
    // was running and that no request reached it over the refused connections.
    EXPECT_EQ(stranger.Served(client_, kMetadata), 0);
}

TEST_F(HttpClientTest, TheHostNameMustMatchTheCertificate) {
    // Declared before the server, so the files are removed after the process that was given them
    // has ended.
    const platform::TemporaryFolder folder;
    const auto identity = store::TlsIdentity::Make("DNS:wrong.example");
    WriteFile(folder.path() / "cert.pem", store::CertificatePem(identity.serverCertificate.get()));
    WriteFile(folder.path() / "key.pem", store::PrivateKeyPem(identity.serverKey.get()));
    WriteFile(folder.path() / "ca.pem", store::CertificatePem(identity.caCertificate.get()));
    const store::StoreServerProcess server({"--root", folder.path().string(), "--cert",
                                            (folder.path() / "cert.pem").string(), "--key",
                                            (folder.path() / "key.pem").string()});
    HttpRequest request;
    request.url = server.Url() + "/ping";
    // The right CA is trusted, which leaves the name in the certificate as the reason to refuse.
    request.caFile = (folder.path() / "ca.pem").string();
    const auto response = Perform(client_, std::move(request));
    EXPECT_EQ(response.error, HttpError::Tls) << response.errorMessage;
}

TEST_F(HttpClientTest, NobodyListeningIsConnectFailed) {
    HttpRequest request;
    // Port 1 is expected to have no listener. The connection fails before TLS begins, so no CA
    // file is needed.
    request.url = "https://127.0.0.1:1/ping";
    const auto response = Perform(client_, std::move(request));
    EXPECT_EQ(response.error, HttpError::ConnectFailed) << response.errorMessage;
}

TEST_F(HttpClientTest, UnusableRequestsCompleteAsInvalidWithoutThrowing) {
    struct Case {
        const char* what;
        std::string url;
        platform::HttpHeader header;
    };
    // Each case has one thing wrong: the first two pair a working URL with a bad header, the last
    // two a good header with a bad URL. A CR LF inside a value would end the header line and start
    // another.
    const std::vector<Case> cases = {
        {"CR LF in a value", store_->Url() + "/ping", {"X-Test", "a\r\nX-Injected: 1"}},
        {"space in a name", store_->Url() + "/ping", {"Bad Name", "1"}},
        {"another scheme", "ftp://127.0.0.1/file", {"X-Test", "1"}},
        {"no URL at all", "not a url", {"X-Test", "1"}},
    };
    for (const auto& c : cases) {
        HttpRequest request;
        request.url = c.url;
        request.caFile = store_->CaFile();
        request.headers.push_back(c.header);
        // Perform throws if no completion comes, so this also checks that a rejected request still
        // calls back.
        const auto response = Perform(client_, std::move(request));
        EXPECT_EQ(response.error, HttpError::InvalidRequest)
            << c.what << ": " << response.errorMessage;
    }
}

TEST(HttpClientConnectionsTest, HundredConcurrentCallsShareAtMostTwentyConnections) {
    // A server of its own, so the connection and peak counts hold nothing from other tests. The
    // 100 ms delay keeps requests open long enough to overlap; with twenty at a time, a hundred
    // take about five rounds.
    testsupport::Store store({"--fault", "delay=100:/2/files/get_metadata:*"});
    WriteFile(store.Root() / "shared.txt", "x");
    HttpClient client;
    std::mutex mutex;
    std::vector<int> statuses;
    std::promise<void> allDone;
    for (int i = 0; i < 100; ++i) {
        client.Start(store.Rpc(kMetadata, R"({"path": "/shared.txt"})"),
                     [&](HttpResponse response) {
                         std::lock_guard lock(mutex);
                         statuses.push_back(response.status);
                         // The size is checked under the lock, so exactly one callback sees 100
                         // and sets the promise.
                         if (statuses.size() == 100) allDone.set_value();
                     });
    }
    ASSERT_EQ(allDone.get_future().wait_for(60s), std::future_status::ready);
    EXPECT_EQ(statuses, std::vector<int>(100, 200));

    HttpRequest statsRequest;
    statsRequest.url = store.Url() + "/stats";
    statsRequest.caFile = store.CaFile();
    const auto stats = nlohmann::json::parse(Perform(client, std::move(statsRequest)).Text());
    // A hundred requests on at most twenty connections also means that connections are reused. The
    // lower bound on the peak rules out a client that passes by sending them one after another.
    EXPECT_LE(stats["connections"].get<int>(), 20);
    EXPECT_LE(stats["peak_in_flight"].get<int>(), 20);
    EXPECT_GT(stats["peak_in_flight"].get<int>(), 1);
}

}  // namespace
