/*
 * Checks the blocking fetch that reports only whether a URL opens. The fixture runs a loopback
 * HTTP server with one route for each kind of status, and the other tests cover refused schemes, a
 * silent server and a private certificate authority. Time limits of 5000 ms are generous so that a
 * slow machine does not fail a request that should succeed; only the silent server test uses a
 * short one.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "LoopbackHttpServer.hpp"
#include "StoreTestSupport.hpp"
#include "platform/net/BlockingGet.hpp"

namespace {

using namespace std::chrono_literals;
using platform::BlockingGetOpens;

class BlockingGetTest : public testing::Test {
  protected:
    void SetUp() override {
        // All routes are registered before Start, so no request can reach the server while they
        // are still being added.
        auto& routes = server.Routes();
        routes.Get("/empty",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        routes.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1 << 20, 'x'), "text/plain");
        });
        routes.Get("/missing",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        routes.Get("/broken",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            // The target answers 204, so a client that follows the redirect ends on a success
            // status.
            res.set_redirect("/empty");
        });
        server.Start();
    }

    platform::testing::LoopbackHttpServer server;
};

TEST_F(BlockingGetTest, OpensOnSuccessAndRedirectStatuses) {
    EXPECT_TRUE(BlockingGetOpens(server.Url("/empty"), 5000ms));
    EXPECT_TRUE(BlockingGetOpens(server.Url("/page"), 5000ms));
    EXPECT_TRUE(BlockingGetOpens(server.Url("/moved"), 5000ms));
}

TEST_F(BlockingGetTest, ErrorStatusesAndUnreachableHostsDoNotOpen) {
    EXPECT_FALSE(BlockingGetOpens(server.Url("/missing"), 5000ms));
    EXPECT_FALSE(BlockingGetOpens(server.Url("/broken"), 5000ms));
    EXPECT_FALSE(BlockingGetOpens(platform::testing::ClosedPortUrl(), 5000ms));
    EXPECT_FALSE(BlockingGetOpens("not a url", 5000ms));
}

TEST(BlockingGet, OnlyHttpAndHttpsAreFetched) {
    EXPECT_FALSE(BlockingGetOpens("file:///etc/hostname", 1000ms));
}

TEST(BlockingGet, AServerThatNeverAnswersTimesOut) {
    // A listening socket that never accepts: the kernel completes the connection and the
    // request goes out, but no answer ever comes.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed port lets bind pick a free one, which getsockname then reads back. The URL can
    // therefore only be built after both calls.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(BlockingGetOpens(url, 300ms));
    // Shows that the call really waited. Without it, an immediate failure such as a refused
    // connection would pass as well. The 50 ms below the time-out allow for timer inaccuracy.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    ::close(fd);
}

TEST(BlockingGet, TrustsAPrivateAuthorityOnlyWhenGivenItsFile) {
    testsupport::Store store;
    // Both calls fetch the same URL from the same running server, so the CA file alone decides the
    // outcome.
    EXPECT_TRUE(BlockingGetOpens(store.Url() + "/ping", 5000ms, store.CaFile()));
    EXPECT_FALSE(BlockingGetOpens(store.Url() + "/ping", 5000ms))
        << "the system CAs do not know it";
}

}  // namespace
