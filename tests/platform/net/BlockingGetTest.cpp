#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "LoopbackHttpServer.hpp"
#include "StoreTestSupport.hpp"
#include "platform/net/BlockingGet.hpp"

namespace {

using namespace std::chrono_literals;
using platform::BlockingGetOpens;

class BlockingGetTest : public testing::Test {
  protected:
    void SetUp() override {
        auto& routes = server.Routes();
        routes.Get("/empty", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ports.insert(req.remote_port);
            res.status = 204;
        });
        routes.Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4000, 'x'), "text/plain");
        });
        routes.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(1 << 20, 'x'), "text/plain");
        });
        routes.Get("/missing",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        routes.Get("/broken",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        routes.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/empty");
        });
        // cpp-httplib ends a connection after 5 requests unless told otherwise.
        server.Routes().set_keep_alive_max_count(1000);
        server.Start();
    }

    std::size_t ConnectionsSeen() {
        std::lock_guard lock(mutex);
        return ports.size();
    }

    std::mutex mutex;
    // The client ports that /empty was asked from: one per connection.
    std::set<int> ports;
    // Declared last, so that it stops before what its handlers use goes.
    platform::testing::LoopbackHttpServer server;
};

TEST_F(BlockingGetTest, OpensOnSuccessAndRedirectStatuses) {
    EXPECT_TRUE(BlockingGetOpens(server.Url("/empty"), 5000ms));
    EXPECT_TRUE(BlockingGetOpens(server.Url("/page"), 5000ms));
    EXPECT_TRUE(BlockingGetOpens(server.Url("/moved"), 5000ms));
}

// The connection stays for the next GET, whatever it asked for and whether it followed a
// redirect; a body too large to read through costs the connection, not the answer.
TEST_F(BlockingGetTest, OneGetterKeepsItsConnectionFromOneGetToTheNext) {
    platform::BlockingGet get;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(get.Opens(server.Url("/empty"), 5000ms));
        ASSERT_TRUE(get.Opens(server.Url("/small"), 5000ms));
        ASSERT_TRUE(get.Opens(server.Url("/moved"), 5000ms));
    }
    EXPECT_EQ(ConnectionsSeen(), 1u);
    ASSERT_TRUE(get.Opens(server.Url("/page"), 5000ms));
    ASSERT_TRUE(get.Opens(server.Url("/empty"), 5000ms));
    EXPECT_EQ(ConnectionsSeen(), 2u);
    ASSERT_FALSE(get.Opens(server.Url("/missing"), 5000ms));
    ASSERT_TRUE(get.Opens(server.Url("/empty"), 5000ms));
}

// Servers end idle connections; a kept one that the server has closed meanwhile is replaced,
// not taken for the network being down.
TEST(BlockingGet, AConnectionTheServerEndedMeanwhileIsReplaced) {
    std::mutex mutex;
    std::set<int> ports;
    platform::testing::LoopbackHttpServer server;
    server.Routes().Get("/empty", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        ports.insert(req.remote_port);
        res.status = 204;
    });
    server.Routes().set_keep_alive_timeout(1);
    server.Start();
    platform::BlockingGet get;
    ASSERT_TRUE(get.Opens(server.Url("/empty"), 5000ms));
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(get.Opens(server.Url("/empty"), 5000ms));
    server.Stop();
    EXPECT_EQ(ports.size(), 2u);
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

// A kept connection was checked against the authority of the GET that opened it; a later GET
// that trusts only the system's authorities must not ride on it.
TEST(BlockingGet, AKeptConnectionServesOnlyAGetWithTheSameTrust) {
    testsupport::Store store;
    platform::BlockingGet get;
    EXPECT_TRUE(get.Opens(store.Url() + "/ping", 5000ms, store.CaFile()));
    EXPECT_FALSE(get.Opens(store.Url() + "/ping", 5000ms));
    EXPECT_TRUE(get.Opens(store.Url() + "/ping", 5000ms, store.CaFile()));
}

}  // namespace
