// Every row of the request primitives' failure table, for each of the three primitives,
// against a real ringfall-store over HTTPS with faults injected by the store.
#include <gtest/gtest.h>

#include "PrimitiveCalls.hpp"
#include "sync/requests/RequestFailure.hpp"

namespace {

using DBXSync::Model::DBXErrorType;
using synctest::Call;
using synctest::Primitive;
using synctest::PrimitiveName;
using synctest::Reported;
using synctest::SyncClient;

// The order matters: the cancellation tests match results and expected texts to these entries by
// index.
constexpr Primitive ALL[] = {Primitive::ApiCall, Primitive::Download, Primitive::Upload};

// Gives the path under which the store counts requests, which is also the path that its fault
// rules name.
const char* EndpointOf(Primitive primitive) {
    switch (primitive) {
        case Primitive::ApiCall:
            return "/2/files/get_metadata";
        case Primitive::Download:
            return "/2/files/download";
        case Primitive::Upload:
            return "/2/files/upload";
    }
    return "";
}

// Blocks until the outcome arrives and throws, with the delivered text, if it was a success. The
// reference points into the hand-over's shared state, so the caller keeps the hand-over in a
// variable while using it.
const DBXSync::Model::DBXError& ErrorOf(const synctest::Handover<Reported>& handover) {
    const Reported& reported = handover.Wait();
    if (!reported.error) throw std::runtime_error("the request succeeded: " + reported.text);
    return *reported.error;
}

TEST(FailureTable, OfflineReportsNetworkProblemWithoutTouchingTheStore) {
    SyncClient client({}, [](DBXSync::DropboxSyncSettings& settings) {
        // Only the probe is made unreachable; the store itself stays up, so a count of zero shows
        // that the probe alone stopped the request.
        settings.probeUrl = platform::testing::ClosedPortUrl();
    });
    for (Primitive primitive : ALL) {
        SCOPED_TRACE(PrimitiveName(primitive));
        const auto handover = Call(*client.sync, primitive, "/a.txt");
        EXPECT_EQ(ErrorOf(handover).ErrorType(), DBXErrorType::NetworkProblem);
        EXPECT_EQ(ErrorOf(handover).ErrorDescription(), "No internet connection");
        EXPECT_EQ(client.Served(EndpointOf(primitive)), 0);
    }
}

TEST(FailureTable, ARequestThatCannotBeStartedReportsUnknown) {
    SyncClient client;
    // A line break in the token would split the request; the HTTP layer refuses to send it.
    DBXSync::DropboxSync* broken = client.AddClient(
        {}, [] { return std::optional<std::string>("broken\r\nX-Injected: 0123456789"); });
    for (Primitive primitive : ALL) {
        SCOPED_TRACE(PrimitiveName(primitive));
        const auto handover = Call(*broken, primitive, "/a.txt");
        EXPECT_EQ(ErrorOf(handover).ErrorType(), DBXErrorType::Unknown);
        // The wording comes from the HTTP layer, so the test asks only that there is some.
        EXPECT_FALSE(ErrorOf(handover).ErrorDescription().empty());
        EXPECT_EQ(client.Served(EndpointOf(primitive)), 0);
    }
}

TEST(FailureTable, AnErrorSummaryIsTheDescriptionAndUploadsKeepTheirOwnKind) {
    SyncClient client;
    // Writing this file also creates /folder as a directory, which is what makes the upload to
    // "/folder" below collide with a folder.
    client.WriteRemoteFile("/folder/inside.txt", "x");
    const auto metadata = Call(*client.sync, Primitive::ApiCall, "/missing");
    const auto download = Call(*client.sync, Primitive::Download, "/missing.txt");
    const auto upload = Call(*client.sync, Primitive::Upload, "/folder");
    EXPECT_EQ(ErrorOf(metadata).ErrorType(), DBXErrorType::RemotePathNotFound);
    // A result of 0 from rfind with start position 0 means "starts with". The rest of the summary
    // after the prefix is left open.
    EXPECT_EQ(ErrorOf(metadata).ErrorDescription().rfind("path/not_found/", 0), 0u)
        << ErrorOf(metadata).ErrorDescription();
    EXPECT_EQ(ErrorOf(download).ErrorType(), DBXErrorType::RemotePathNotFound);
    EXPECT_EQ(ErrorOf(download).ErrorDescription().rfind("path/not_found/", 0), 0u);
    // The upload's summary also begins with "path/", yet it is reported under the general API
    // kind, while the two lookups of missing paths get RemotePathNotFound.
    EXPECT_EQ(ErrorOf(upload).ErrorType(), DBXErrorType::DropboxAPIError);
    EXPECT_EQ(ErrorOf(upload).ErrorDescription().rfind("path/conflict/folder/", 0), 0u)
        << ErrorOf(upload).ErrorDescription();

    // A refused token: the 401 answer carries a summary too.
    DBXSync::DropboxSync* stranger = client.AddClient(
        {}, [] { return std::optional<std::string>("some-other-token-0123456789"); });
    for (Primitive primitive : ALL) {
        SCOPED_TRACE(PrimitiveName(primitive));
        // The path exists in the store, so the token is the only reason left for the refusal.
        const auto handover = Call(*stranger, primitive, "/folder/inside.txt");
        EXPECT_EQ(ErrorOf(handover).ErrorType(), DBXErrorType::DropboxAPIError);
        EXPECT_EQ(ErrorOf(handover).ErrorDescription().rfind("invalid_access_token/", 0), 0u);
    }
}

// Answers without a readable error, and no answer at all.
TEST(FailureTable, NoResponseOrAnUnreadableBodyReportsParsingError) {
    // The time-out of 400 ms lies well below the 3000 ms delay used in one of the cases, so that
    // request gives up before its answer comes.
    SyncClient client(
        {}, [](DBXSync::DropboxSyncSettings& settings) { settings.requestTimeoutMs = 400; });
    client.WriteRemoteFile("/a.txt", "content of a");
    struct Case {
        const char* fault;
        const char* count;        // curl sends once more when a reused connection dies
        const char* description;  // empty: the transport's own message, whatever it is
    };
    const Case cases[] = {
        {"html500", "1", "The remote server returned an error: (500)."},
        {"drop", "2", ""},
        {"delay=3000", "1",
         "Operation timed out: nothing was sent or received within the request's time-out"},
    };
    for (const Case& c : cases) {
        for (Primitive primitive : ALL) {
            SCOPED_TRACE(std::string(c.fault) + " " + PrimitiveName(primitive));
            // Builds a rule of fault, endpoint and count, for instance "drop:/2/files/download:2".
            client.AddFault(std::string(c.fault) + ":" + EndpointOf(primitive) + ":" + c.count);
            const auto handover = Call(*client.sync, primitive, "/a.txt");
            EXPECT_EQ(ErrorOf(handover).ErrorType(), DBXErrorType::ParsingError);
            if (*c.description != '\0') {
                EXPECT_EQ(ErrorOf(handover).ErrorDescription(), c.description);
            } else {
                EXPECT_FALSE(ErrorOf(handover).ErrorDescription().empty());
            }
            // A count may be left over, for example when "drop" allowed two hits and curl sent
            // only once. Without clearing, the remainder could disturb a later case.
            client.ClearFaults();
        }
    }
}

}  // namespace

namespace {

// Answers that arrive whole with a success status but cannot be read.
TEST(FailureTable, AnUnreadableSuccessReportsParsingError) {
    SyncClient client;
    client.WriteRemoteFile("/a.txt", "content of a");
    struct Case {
        const char* rule;
        Primitive primitive;
    };
    // Each rule is paired with the primitive that calls its endpoint; a mismatch would let the
    // request succeed and make ErrorOf throw.
    for (const Case& c : {Case{"noresult:/2/files/download", Primitive::Download},
                          Case{"badjson:/2/files/download", Primitive::Download},
                          Case{"truncate:/2/files/download", Primitive::Download},
                          Case{"badjson:/2/files/upload", Primitive::Upload}}) {
        SCOPED_TRACE(c.rule);
        client.AddFault(c.rule);
        const auto handover = Call(*client.sync, c.primitive, "/a.txt");
        EXPECT_EQ(ErrorOf(handover).ErrorType(), DBXErrorType::ParsingError);
        // Three of the cases share the download endpoint, so a rule left in place would blur which
        // fault caused the next failure.
        client.ClearFaults();
    }
}

// No fault of the store makes libcurl fail in a way it does not classify, so this row is
// shown on the mapping itself.
TEST(FailureTable, AnUnexpectedFailureReportsUnknownWithTheTraceForApiCalls) {
    using DBXSync::DropboxRequestKind;
    platform::HttpResponse response;
    // The remaining fields keep their defaults, so the error kind and its message are what the
    // mapping has to work with.
    response.error = platform::HttpError::Other;
    response.errorMessage = "Failed writing received data";
    // For an API call the description is the message, a line break and a trace line with the
    // primitive's name and the URL.
    const auto api = DBXSync::RequestFailure(DropboxRequestKind::ApiCall, response, false,
                                             "https://store/2/files/get_metadata");
    ASSERT_TRUE(api);
    EXPECT_EQ(api->ErrorType(), DBXErrorType::Unknown);
    EXPECT_EQ(api->ErrorDescription(),
              "Failed writing received data\n  at MakeDropboxRequest "
              "https://store/2/files/get_metadata");
    // The other two kinds give the bare message: neither the trace line nor the URL "u" may appear
    // in it.
    for (DropboxRequestKind kind : {DropboxRequestKind::Download, DropboxRequestKind::Upload}) {
        const auto failure = DBXSync::RequestFailure(kind, response, false, "u");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->ErrorType(), DBXErrorType::Unknown);
        EXPECT_EQ(failure->ErrorDescription(), "Failed writing received data");
    }
    // With no message to pass on, a fixed text takes its place, and even the API call then adds no
    // trace.
    response.errorMessage.clear();
    EXPECT_EQ(DBXSync::RequestFailure(DropboxRequestKind::ApiCall, response, false, "u")
                  ->ErrorDescription(),
              "Unknown error");
}

TEST(FailureTable, DestructionCancelsRunningRequestsWithTheirTexts) {
    SyncClient client;
    client.WriteRemoteFile("/a.txt", "content of a");
    // Delaying every endpoint keeps the three requests open at the same time, which the count of 3
    // awaited below depends on.
    for (Primitive primitive : ALL) client.AddFault(std::string("delay:") + EndpointOf(primitive));
    std::vector<synctest::Handover<Reported>> running;
    for (Primitive primitive : ALL) running.push_back(Call(*client.sync, primitive, "/a.txt"));
    // Wait until all three have reached the store, then destroy the component.
    while (client.sync->Requests()->ActiveRequestCount() < 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // From here on client.sync no longer points to a usable component, so the checks below go
    // through the hand-overs alone.
    client.scene.DestroyImmediate(client.sync);
    client.scene.Frame(0.02f);  // releases the component's memory
    // In the order of ALL: the API call has its own text, and the upload shares the download's.
    const char* texts[] = {"User canceled request", "Download was cancelled.",
                           "Download was cancelled."};
    for (std::size_t i = 0; i < running.size(); ++i) {
        SCOPED_TRACE(PrimitiveName(ALL[i]));
        EXPECT_EQ(ErrorOf(running[i]).ErrorType(), DBXErrorType::UserCancelled);
        EXPECT_EQ(ErrorOf(running[i]).ErrorDescription(), texts[i]);
        // Both the cancellation and the end of the transfer could report an outcome; exactly one
        // of them may get through.
        EXPECT_EQ(running[i].Calls(), 1);
    }
}

// A request still waiting for its online probe when the component goes: the probe thread
// holds only the shared state, finds it cancelled and sends nothing.
TEST(FailureTable, ARequestWaitingForItsProbeEndsCancelledAfterDestruction) {
    // Declared before the client, so the probe server is still there when the client is torn down.
    platform::testing::LoopbackHttpServer slowProbe;
    // After 300 ms the page does answer 204, which means online. The requests would therefore go
    // ahead if nothing had cancelled them, and zero served requests is a real result.
    slowProbe.Routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        res.status = 204;
    });
    slowProbe.Start();
    SyncClient client({}, [&](DBXSync::DropboxSyncSettings& settings) {
        settings.probeUrl = slowProbe.Url("/slow");
    });
    std::vector<synctest::Handover<Reported>> waiting;
    for (Primitive primitive : ALL) waiting.push_back(Call(*client.sync, primitive, "/a.txt"));
    // The component is destroyed right after the calls, while the slow page still holds back its
    // answer.
    client.scene.DestroyImmediate(client.sync);
    client.scene.Frame(0.02f);  // releases the component's memory
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        // ErrorOf waits for the outcome first, so the count on the next line is read after the
        // request has ended.
        EXPECT_EQ(ErrorOf(waiting[i]).ErrorType(), DBXErrorType::UserCancelled);
        EXPECT_EQ(client.Served(EndpointOf(ALL[i])), 0);
    }
}

TEST(FailureTable, AServerTheCaDoesNotVouchForIsRefused) {
    SyncClient client;
    testsupport::Store stranger;
    // Only the two URLs are redirected. The CA file still belongs to the client's own store, so
    // the certificate check is made against the wrong authority.
    DBXSync::DropboxSync* misdirected = client.AddClient([&](DBXSync::DropboxSyncSettings& s) {
        s.apiUrl = stranger.Url();
        s.contentUrl = stranger.Url();
    });
    platform::HttpClient control;
    for (Primitive primitive : ALL) {
        SCOPED_TRACE(PrimitiveName(primitive));
        const auto handover = Call(*misdirected, primitive, "/a.txt");
        // A refused connection brings no response, so it is reported with the same kind as a
        // dropped one.
        EXPECT_EQ(ErrorOf(handover).ErrorType(), DBXErrorType::ParsingError);
        // The count is asked of the second store, where the requests were aimed; zero means that
        // the connection ended before a request was handled.
        EXPECT_EQ(stranger.Served(control, EndpointOf(primitive)), 0);
    }
}

}  // namespace
