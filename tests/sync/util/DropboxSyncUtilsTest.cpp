#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackHttpServer.hpp"
#include "platform/core/Log.hpp"
#include "sync/util/DropboxSyncUtils.hpp"
#include "sync/util/OnlineProbe.hpp"

namespace {

using DBXSync::Utils::BadAccessTokenError;
using DBXSync::Utils::DropboxSyncUtils;

TEST(NormalizePath, TrimsCollapsesSlashesAndLowerCases) {
    struct Case {
        const char* path;
        const char* normalized;
    };
    for (const Case& c :
         {Case{"  //Docs//Sub Folder/File.TXT/ ", "/docs/sub folder/file.txt"}, Case{"", "/"},
          Case{"///", "/"}, Case{"  ", "/"}, Case{"a", "/a"}, Case{"/ /x", "/ /x"},
          Case{"\u00A0/A\u3000", "/a"}, Case{"/\u00C9T\u00C9/\u0130", "/\u00E9t\u00E9/i"}}) {
        EXPECT_EQ(DropboxSyncUtils::NormalizePath(c.path), c.normalized) << c.path;
    }
}

TEST(PathFolders, ListsEachPrefixButAFileNameAtTheEnd) {
    using Folders = std::vector<std::string>;
    // The result is normalized to lower case, and "c.txt" is left out because a last component
    // with an extension is taken for a file.
    EXPECT_EQ(DropboxSyncUtils::GetPathFolders("/A/b/c.txt"), (Folders{"/a", "/a/b"}));
    // A dot inside an earlier component does not make it a file, and "c" has no extension, so all
    // three prefixes are listed.
    EXPECT_EQ(DropboxSyncUtils::GetPathFolders("/a/b.d/c"), (Folders{"/a", "/a/b.d", "/a/b.d/c"}));
    // A trailing dot with nothing after it is no extension, so "b." still counts as a folder.
    EXPECT_EQ(DropboxSyncUtils::GetPathFolders("/a/b."), (Folders{"/a", "/a/b."}));
    // A component equal to the last one is left out wherever it stands, if it has an extension.
    EXPECT_EQ(DropboxSyncUtils::GetPathFolders("/x.y/b/x.y"), (Folders{"/x.y/b"}));
    EXPECT_EQ(DropboxSyncUtils::GetPathFolders("/"), Folders{});
}

TEST(AccessToken, TooShortBlankOrAbsentTokensAreBad) {
    EXPECT_TRUE(DropboxSyncUtils::IsBadAccessToken("<SET AN OAUTH CODE>"));
    EXPECT_TRUE(DropboxSyncUtils::IsBadAccessToken(std::string(19, 'x')));
    EXPECT_FALSE(DropboxSyncUtils::IsBadAccessToken(std::string(20, 'x')));
    // Long enough at 25 characters, but blank, so length alone does not make a token acceptable.
    EXPECT_TRUE(DropboxSyncUtils::IsBadAccessToken(std::string(25, ' ')));
    EXPECT_TRUE(DropboxSyncUtils::IsBadAccessToken(""));
    // Counted before trimming, in characters rather than bytes.
    EXPECT_FALSE(DropboxSyncUtils::IsBadAccessToken("  " + std::string(18, 'x')));
    EXPECT_TRUE(
        DropboxSyncUtils::IsBadAccessToken(std::string(9, 'x') + "\u00E9\u00E9\u00E9\u00E9\u00E9"));

    EXPECT_NO_THROW(DropboxSyncUtils::ValidateAccessToken(std::string(20, 'x')));
    try {
        DropboxSyncUtils::ValidateAccessToken("short");
        FAIL() << "no error raised";
    } catch (const BadAccessTokenError& e) {
        EXPECT_STREQ(e.what(), "Bad Dropbox access token. Please specify a valid access token.");
    }
}

TEST(DropboxPath, MustStartWithASlashAndSaysSoOnlyForThatFault) {
    std::vector<std::string> errors;
    // The sink captures `errors` by reference and keeps lines of level Error only, so other
    // logging cannot disturb the comparison below.
    const auto previous =
        platform::Log::SetSink([&](platform::LogLevel level, std::string_view line) {
            if (level == platform::LogLevel::Error) errors.emplace_back(line);
        });
    const bool empty = DropboxSyncUtils::IsBadDropboxPath("");
    const bool root = DropboxSyncUtils::IsBadDropboxPath("/");
    const bool relative = DropboxSyncUtils::IsBadDropboxPath("docs/a.txt");
    // The former sink goes back before the assertions and before `errors` is destroyed, or later
    // log lines would be written to a dead vector.
    platform::Log::SetSink(previous);
    EXPECT_TRUE(empty);
    EXPECT_FALSE(root);
    EXPECT_TRUE(relative);
    // Two of the three paths are bad but one line is logged: the empty path is refused without
    // this message.
    EXPECT_EQ(errors,
              std::vector<std::string>{"[DropboxSync] Dropbox paths should start with '/'"});
}

TEST(ImmediateChild, OneMoreNonEmptyComponent) {
    EXPECT_TRUE(DropboxSyncUtils::IsPathImmediateChildOfFolder("/a", "/a/b"));
    EXPECT_FALSE(DropboxSyncUtils::IsPathImmediateChildOfFolder("/a", "/a/b/c"));
    // "/ab" begins with the text "/a" but has no slash after it, so a bare prefix comparison would
    // wrongly accept it.
    EXPECT_FALSE(DropboxSyncUtils::IsPathImmediateChildOfFolder("/a", "/ab"));
    EXPECT_FALSE(DropboxSyncUtils::IsPathImmediateChildOfFolder("/a", "/a"));
    // The slash is there, but the component after it is empty.
    EXPECT_FALSE(DropboxSyncUtils::IsPathImmediateChildOfFolder("/a", "/a/"));
    EXPECT_TRUE(DropboxSyncUtils::IsPathImmediateChildOfFolder("/", "/x"));
    EXPECT_FALSE(DropboxSyncUtils::IsPathImmediateChildOfFolder("/", "/x/y"));
    EXPECT_FALSE(DropboxSyncUtils::IsPathImmediateChildOfFolder("/", "/"));
}

// A 3 by 2 RGBA PNG: red, green, blue / white at half alpha, transparent, (10, 20, 30, 40).
const std::uint8_t PNG_3X2[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9D,
    0x74, 0x66, 0x1A, 0x00, 0x00, 0x00, 0x1C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
    0xCF, 0xC0, 0xF0, 0x1F, 0x0C, 0x19, 0xFE, 0x03, 0xC9, 0xFF, 0xFF, 0x1B, 0x18, 0x80, 0x80,
    0x4B, 0x44, 0x4E, 0x03, 0x00, 0x97, 0xCF, 0x09, 0xDC, 0x59, 0xB5, 0x73, 0xB6, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82,
};

TEST(ImageLoading, DecodesIntoATextureResizedToTheImage) {
    const platform::Texture2D texture = DropboxSyncUtils::LoadImageToTexture2D(PNG_3X2);
    ASSERT_EQ(texture.Width(), 3);
    ASSERT_EQ(texture.Height(), 2);
    // Four bytes per pixel in the order red, green, blue, alpha, with the top row first: 3 * 2 * 4
    // = 24 bytes. Alpha is not multiplied into the colours, as the last pixel stays 10, 20, 30 at
    // alpha 40.
    const std::vector<std::uint8_t> expected = {255, 0, 0,   255, 0,   255, 0,   255,
                                                0,   0, 255, 255, 255, 255, 255, 128,
                                                0,   0, 0,   0,   10,  20,  30,  40};
    EXPECT_EQ(texture.Pixels(), expected);
}

TEST(ImageLoading, UndecodableBytesLeaveTheTwoByTwoTexture) {
    const std::uint8_t garbage[] = {1, 2, 3, 4, 5};
    // Covers bytes in no image format, a PNG cut off after 40 bytes, and no bytes at all. None of
    // them may throw, and each gives a 2 by 2 texture.
    for (std::span<const std::uint8_t> bytes :
         {std::span<const std::uint8_t>(garbage), std::span<const std::uint8_t>(PNG_3X2).first(40),
          std::span<const std::uint8_t>()}) {
        const platform::Texture2D texture = DropboxSyncUtils::LoadImageToTexture2D(bytes);
        EXPECT_EQ(texture.Width(), 2);
        EXPECT_EQ(texture.Height(), 2);
    }
}

TEST(OnlineProbe, OpensTheProbePageOrAnswersOffline) {
    platform::testing::LoopbackHttpServer server;
    server.Routes().Get("/generate_204",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Routes().Get("/gone",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.Start();
    EXPECT_TRUE(DropboxSyncUtils::IsOnline(server.Url("/generate_204")));
    // A reply is not enough to count as online: the server answers here, but with 404.
    EXPECT_FALSE(DropboxSyncUtils::IsOnline(server.Url("/gone")));
    EXPECT_FALSE(DropboxSyncUtils::IsOnline(platform::testing::ClosedPortUrl()));

    DBXSync::Utils::OnlineProbe probe({server.Url("/generate_204"), ""});
    std::promise<std::pair<bool, std::thread::id>> answer;
    probe.IsOnlineAsync([&](bool online) {
        answer.set_value({online, std::this_thread::get_id()});
    });
    // Blocks until the callback has run, which keeps `answer` alive for as long as the callback
    // needs it.
    const auto [online, thread] = answer.get_future().get();
    EXPECT_TRUE(online);
    EXPECT_NE(thread, std::this_thread::get_id());
}

// A probe whose page never answers: requests made meanwhile share the probe in flight, and
// stopping ends it at once, answering every waiting request offline.
TEST(OnlineProbe, OneProbeInFlightSharedByItsWaitersAndEndedByStop) {
    std::atomic<int> served{0};
    std::promise<void> release;
    // A shared future can be waited on by several handler calls at once, should more than the
    // expected one arrive.
    std::shared_future<void> released = release.get_future().share();
    // Declared last, so that it stops before what its handler uses goes.
    platform::testing::LoopbackHttpServer server;
    server.Routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        ++served;
        // The wait has a limit so that a failing test cannot hold the server's thread for ever.
        released.wait_for(std::chrono::seconds(20));
        res.status = 204;
    });
    server.Start();
    std::atomic<int> offline{0};
    {
        DBXSync::Utils::OnlineProbe probe({server.Url("/slow"), ""});
        for (int i = 0; i < 5; ++i) probe.IsOnlineAsync([&](bool online) { offline += !online; });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Stop must interrupt a request that has really reached the server, so wait for the
        // handler to start. After 10 seconds the test goes on and fails at its last check instead
        // of hanging.
        while (served == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto stopping = std::chrono::steady_clock::now();
        probe.Stop();
        // The handler would hold the reply for up to 20 seconds, so finishing within 5 shows that
        // Stop cut the request short.
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(5));
        EXPECT_EQ(offline.load(), 5);
        bool answered = false;
        // Once stopped, the probe answers before this call returns, which is why a plain bool is
        // enough here.
        probe.IsOnlineAsync([&](bool online) { answered = !online; });
        EXPECT_TRUE(answered);
    }
    // Lets the held handler return now rather than at its 20 second limit.
    release.set_value();
    EXPECT_EQ(served.load(), 1);
}

// Every request gets a fresh probe, and each probe rides on the connection the one before left.
TEST(OnlineProbe, EachAnswerIsAFreshProbeOnTheSameConnection) {
    std::mutex mutex;
    std::set<int> ports;
    int probes = 0;
    platform::testing::LoopbackHttpServer server;
    server.Routes().Get("/generate_204", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        ports.insert(req.remote_port);
        ++probes;
        res.status = 204;
    });
    // cpp-httplib ends a connection after 5 requests unless told otherwise.
    server.Routes().set_keep_alive_max_count(1000);
    server.Start();
    DBXSync::Utils::OnlineProbe probe({server.Url("/generate_204"), ""});
    for (int i = 0; i < 20; ++i) {
        std::promise<bool> answer;
        probe.IsOnlineAsync([&](bool online) { answer.set_value(online); });
        ASSERT_TRUE(answer.get_future().get());
    }
    probe.Stop();
    server.Stop();
    EXPECT_EQ(probes, 20);
    EXPECT_EQ(ports.size(), 1u);
}

// The last hold on a probe may go with a handler, on the probe's own thread, which must then
// end without touching the probe again.
TEST(OnlineProbe, AHandlerMayReleaseTheLastHoldOnItsProbe) {
    platform::testing::LoopbackHttpServer server;
    server.Routes().Get("/generate_204",
                        [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server.Start();
    std::promise<std::thread::id> released;
    struct Owner {
        std::shared_ptr<DBXSync::Utils::OnlineProbe> probe;
        std::promise<std::thread::id>* released = nullptr;
        ~Owner() {
            probe.reset();
            released->set_value(std::this_thread::get_id());
        }
    };
    auto owner = std::make_shared<Owner>();
    owner->released = &released;
    owner->probe = std::make_shared<DBXSync::Utils::OnlineProbe>(
        DBXSync::Utils::OnlineProbeSettings{server.Url("/generate_204"), ""});
    owner->probe->IsOnlineAsync([owner](bool) {});
    owner.reset();
    EXPECT_NE(released.get_future().get(), std::this_thread::get_id());
    // The probe's thread goes on after the release; give it the moment to do so.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

}  // namespace
