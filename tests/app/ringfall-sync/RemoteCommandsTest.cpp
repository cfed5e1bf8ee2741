// The remote commands of the real ringfall-sync binary against a real ringfall-store over
// HTTPS with the run's CA.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackHttpServer.hpp"
#include "tests/platform/net/StoreTestSupport.hpp"

namespace {

// The exit code is -1 when the command did not end by exiting normally.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Nothing is special inside single quotes except the quote
// itself, which is written by closing, adding an escaped quote and opening again: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file that cannot be opened gives an empty string, so only a comparison with non-empty text
// also proves that the file exists.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty data
// folder, its own store and its own probe server. Tests change the store directly with WriteRemote
// and watch it through the program with Sync or Run.
class RemoteCommands : public testing::Test {
  protected:
    RemoteCommands() {
        probe.Routes().Get("/generate_204", [](const httplib::Request&, httplib::Response& res) {
            res.status = 204;
        });
        probe.Start();
        // The file is narrowed to mode 0600 right after it is written, because the program refuses
        // a token file that others may read or change.
        std::ofstream(TokenFile()) << testsupport::kToken << "\n";
        ::chmod(TokenFile().c_str(), 0600);
    }

    std::string TokenFile() const { return (folder.path() / "token").string(); }

    // A flat list of option and value in turn. SettingsFileText and the test that joins them with
    // "=" step through it two at a time, so an option without a value would break both.
    std::vector<std::string> Settings() const {
        return {"--api-url",     store.Url(),
                "--content-url", store.Url(),
                "--ca-file",     store.CaFile(),
                "--probe-url",   probe.Url("/generate_204"),
                "--data-dir",    (folder.path() / "data").string()};
    }

    // The settings as the lines of a settings file.
    std::string SettingsFileText() const {
        const auto settings = Settings();
        std::string text = "# the local store\n\n";
        for (std::size_t i = 0; i < settings.size(); i += 2) {
            // Dropping the two leading dashes turns the option "--data-dir" into the setting
            // "data-dir".
            text += settings[i].substr(2) + " = " + settings[i + 1] + "\n";
        }
        return text;
    }

    // Replaces the whole file. Run points XDG_CONFIG_HOME at this config folder, so from here on
    // every run in the test reads it, Sync's included.
    void WriteSettingsFile(const std::string& text) const {
        std::filesystem::create_directories(folder.path() / "config" / "ringfall");
        std::ofstream(folder.path() / "config" / "ringfall" / "sync.conf") << text;
    }

    // Runs ringfall-sync with the command's arguments and the settings, the token in the
    // environment unless `withToken` is false.
    Result Sync(std::vector<std::string> args, bool withToken = true) const {
        const auto settings = Settings();
        // The settings go last, so in these runs they always follow the command and its own
        // arguments.
        args.insert(args.end(), settings.begin(), settings.end());
        return Run(args, withToken);
    }

    // Runs ringfall-sync with these arguments alone; its settings file is the test's.
    Result Run(const std::vector<std::string>& args, bool withToken = true) const {
        // Builds one shell line: an optional cd, the environment, the program with each argument
        // quoted, and the redirections. Without a token the variable is removed explicitly, since
        // the environment of the test run may hold one.
        std::string command =
            (workingFolder.empty() ? std::string() : "cd " + Quoted(workingFolder.string()) + " && ") +
            "XDG_CONFIG_HOME=" + Quoted((folder.path() / "config").string()) + " " +
            (withToken ? std::string("RINGFALL_DROPBOX_TOKEN=") + Quoted(testsupport::kToken) + " "
                       : std::string("env -u RINGFALL_DROPBOX_TOKEN "));
        command += RINGFALL_SYNC_PROGRAM;
        for (const std::string& arg : args) command += " " + Quoted(arg);
        // std::system hands back only a status, so the output goes through two files. Each run
        // overwrites them, so they are read before returning, and two runs must not overlap within
        // one test.
        const auto out = folder.path() / "out";
        const auto err = folder.path() / "err";
        command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string()) + " </dev/null";
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
    }

    void WriteRemote(const std::string& path, const std::string& content) const {
        // The leading "/" has to go: joining an absolute path to the store's root would replace
        // the root, and the file would land outside the store.
        const auto file = store.Root() / std::filesystem::path(path).relative_path();
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

    // Declared first and so destroyed last: the store and the probe server are gone before the
    // folder is.
    platform::TemporaryFolder folder;
    // Where the program runs, when not the test's own working folder.
    std::filesystem::path workingFolder;
    testsupport::Store store;
    platform::testing::LoopbackHttpServer probe;
};

TEST_F(RemoteCommands, ListStatAndTreeShowTheStore) {
    WriteRemote("/Music/one.mp3", "12345");
    WriteRemote("/Music/Live/two.mp3", "12");
    WriteRemote("/top.txt", "");

    const Result flat = Sync({"ls", "/"});
    EXPECT_EQ(flat.code, 0) << flat.err;
    std::istringstream lines(flat.out);
    std::vector<std::string> sorted;
    // The lines are sorted because the order of the listing is not part of what is checked. Paths
    // come out in lower case although the folder was created as "Music".
    for (std::string line; std::getline(lines, line);) sorted.push_back(line);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"file\t0\t/top.txt", "folder\t-\t/music"}));

    const Result deep = Sync({"ls", "-r", "/music"});
    EXPECT_EQ(deep.code, 0) << deep.err;
    EXPECT_NE(deep.out.find("file\t2\t/music/live/two.mp3\n"), std::string::npos) << deep.out;
    EXPECT_NE(deep.out.find("folder\t-\t/music/live\n"), std::string::npos);

    const Result tree = Sync({"tree", "/Music"});
    EXPECT_EQ(tree.code, 0) << tree.err;
    // The first line is the folder's path in lower case; the entries below keep the case of their
    // names and are indented by two spaces per level, so two.mp3 inside Live has four.
    EXPECT_EQ(tree.out.substr(0, 7), "/music\n");
    EXPECT_NE(tree.out.find("  Live/\n    two.mp3\n"), std::string::npos) << tree.out;
    EXPECT_NE(tree.out.find("  one.mp3\n"), std::string::npos) << tree.out;

    const Result stat = Sync({"stat", "/music/one.mp3"});
    EXPECT_EQ(stat.code, 0) << stat.err;
    // Only the start of the id is compared, since the rest is the store's choice.
    EXPECT_EQ(stat.out.find("{\"id\":\"id:"), 0u) << stat.out;
    EXPECT_NE(stat.out.find("\"path\":\"/music/one.mp3\""), std::string::npos);
    EXPECT_NE(stat.out.find("\"filesize\":5"), std::string::npos);
    const Result folderStat = Sync({"stat", "/music"});
    EXPECT_NE(folderStat.out.find("\"type\":1"), std::string::npos) << folderStat.out;

    EXPECT_EQ(Sync({"exists", "/music/one.mp3"}).out, "true\n");
    // A missing path is an answer, not a failure: the status is 0 as well, and only the printed
    // word tells the two apart.
    const Result missing = Sync({"exists", "/music/none.mp3"});
    EXPECT_EQ(missing.code, 0);
    EXPECT_EQ(missing.out, "false\n");
}

TEST_F(RemoteCommands, ChangesAndTheirFailures) {
    WriteRemote("/a.txt", "a");
    WriteRemote("/b.txt", "b");
    const Result made = Sync({"mkdir", "/New Folder"});
    EXPECT_EQ(made.code, 0) << made.err;
    // Both the printed path and the folder on disk are in lower case, which is why the second
    // mkdir, spelled in lower case, meets the same folder.
    EXPECT_EQ(made.out, "/new folder\n");
    EXPECT_TRUE(std::filesystem::is_directory(store.Root() / "new folder"));

    const Result again = Sync({"mkdir", "/new folder"});
    EXPECT_EQ(again.code, 6);
    EXPECT_EQ(again.err.rfind("error: RemotePathAlreadyExists: path/conflict/folder/", 0), 0u)
        << again.err;
    EXPECT_TRUE(again.out.empty());

    // Status 6 stands for a path that is already taken, here as for mkdir, and 4 for one that is
    // not there, as the second rm below shows.
    const Result conflict = Sync({"mv", "/a.txt", "/b.txt"});
    EXPECT_EQ(conflict.code, 6);
    EXPECT_EQ(conflict.err,
              "error: RemotePathAlreadyExists: Can't move file: /b.txt already exists\n");

    // This works only because the refused move left /a.txt where it was.
    const Result moved = Sync({"mv", "/a.txt", "/new folder/a.txt"});
    EXPECT_EQ(moved.code, 0) << moved.err;
    EXPECT_EQ(moved.out, "/new folder/a.txt\n");

    const Result removed = Sync({"rm", "/b.txt"});
    EXPECT_EQ(removed.code, 0) << removed.err;
    EXPECT_FALSE(std::filesystem::exists(store.Root() / "b.txt"));
    const Result gone = Sync({"rm", "/b.txt"});
    EXPECT_EQ(gone.code, 4);
    EXPECT_EQ(gone.err.rfind("error: RemotePathNotFound: path_lookup/not_found/", 0), 0u);
}

TEST_F(RemoteCommands, PutUploadsALocalFileUnderANonAsciiName) {
    const auto local = folder.path() / "song.bin";
    std::ofstream(local, std::ios::binary) << std::string(70000, 's');
    const Result put = Sync({"put", local.string(), "/Chansons/Café 🎵.bin"});
    EXPECT_EQ(put.code, 0) << put.err;
    EXPECT_EQ(put.out, "/chansons/café 🎵.bin\t70000\n");
    EXPECT_TRUE(put.err.empty()) << put.err;  // no bar: standard error is no terminal
    // The name on the store keeps the case it was given, while the printed path is in lower case.
    // The Chansons folder did not exist before; the upload brings it about.
    EXPECT_EQ(std::filesystem::file_size(store.Root() / "Chansons" / "Café 🎵.bin"), 70000u);

    const Result missing = Sync({"put", (folder.path() / "none").string(), "/x"});
    EXPECT_EQ(missing.code, 4);
    EXPECT_EQ(missing.err.rfind("error: LocalPathNotFound: Local file ", 0), 0u) << missing.err;
}

TEST_F(RemoteCommands, PutSendsAFileAboveTheSessionSizeInChunks) {
    const auto local = folder.path() / "big.bin";
    std::string bytes(10000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    std::ofstream(local, std::ios::binary) << bytes;
    // 10000 bytes are above the 8K limit, so the upload goes through a session. Three chunks of 3k
    // do not hold them, so it takes a fourth, shorter one. The suffix is accepted in either case.
    const Result put =
        Sync({"put", local.string(), "/Big.bin", "--session-above", "8K", "--chunk-size", "3k"});
    EXPECT_EQ(put.code, 0) << put.err;
    EXPECT_EQ(put.out, "/big.bin\t10000\n");
    EXPECT_EQ(ReadFile(store.Root() / "Big.bin"), bytes);
    // Zero, 151M and a word without a number are turned down as usage errors, and the message has
    // to name the option at fault.
    for (const char* chunk : {"0", "151M", "lots"}) {
        const Result refused = Sync(
            {"put", local.string(), "/Big.bin", "--session-above", "8K", "--chunk-size", chunk});
        EXPECT_EQ(refused.code, 1) << chunk;
        EXPECT_TRUE(refused.err.starts_with("error: --chunk-size")) << refused.err;
    }
}

// The token never comes from an argument, and is never printed.
TEST_F(RemoteCommands, TheTokenComesFromAFileOrTheEnvironmentOnly) {
    // No token at all is a usage error with status 1, and the message names the variable to set. A
    // token file that is given but cannot be used ends with 3 instead.
    const Result withoutToken = Sync({"ls", "/"}, false);
    EXPECT_EQ(withoutToken.code, 1);
    EXPECT_NE(withoutToken.err.find("RINGFALL_DROPBOX_TOKEN"), std::string::npos);

    // /x does not exist on the store, but exists still ends with 0, so this status shows only that
    // the token was accepted.
    const Result fromFile = Sync({"exists", "/x", "--token-file", TokenFile()}, false);
    EXPECT_EQ(fromFile.code, 0) << fromFile.err;

    const Result folderToken =
        Sync({"exists", "/x", "--token-file", folder.path().string()}, false);
    EXPECT_EQ(folderToken.code, 3);
    EXPECT_EQ(folderToken.err, "error: the token file " + folder.path().string() + " is no file\n");

    // Like ssh with a key, a token file that others may read or change is refused.
    for (const mode_t mode : {0640, 0604, 0620, 0602}) {
        ::chmod(TokenFile().c_str(), mode);
        // The four modes each add one right to 0600: reading for the group, reading for others,
        // writing for the group, writing for others. Any single one must be enough for a refusal.
        const Result exposed = Sync({"exists", "/x", "--token-file", TokenFile()}, false);
        EXPECT_EQ(exposed.code, 3);
        EXPECT_EQ(
            exposed.err.rfind("error: the token file " + TokenFile() + " is open to others", 0),
            0u)
            << exposed.err;
        EXPECT_EQ(exposed.err.find(testsupport::kToken), std::string::npos);
    }
    // Blanks around the token are no part of it; a token too short to be one is refused
    // before any request, by every command.
    std::ofstream(TokenFile()) << "  " << testsupport::kToken << " \n\n";
    ::chmod(TokenFile().c_str(), 0600);
    // Rewriting a file keeps its mode, which the loop left at 0602, so it had to be narrowed again
    // before this run could succeed.
    EXPECT_EQ(Sync({"exists", "/x", "--token-file", TokenFile()}, false).code, 0);
    // The mode stays 0600 from above, so the refusal comes from the 11 characters of the token,
    // fewer than the 20 required.
    std::ofstream(TokenFile()) << "short-token\n";
    for (const std::string command : {"cache-path", "get", "ls", "exists"}) {
        const Result tooShort = Sync({command, "/x", "--token-file", TokenFile()}, false);
        EXPECT_EQ(tooShort.code, 3) << command;
        EXPECT_EQ(tooShort.err,
                  "error: the access token is not valid: it must have at least 20 characters\n")
            << command;
    }

    // There is no such option, and the error must not repeat the value that followed it.
    const Result asArgument = Sync({"ls", "/", "--token", testsupport::kToken}, false);
    EXPECT_EQ(asArgument.code, 1);
    EXPECT_EQ(asArgument.err.find(testsupport::kToken), std::string::npos);

    // With 28 characters this token passes the length check, so it is the store that refuses it.
    // The status is 3, the same as for an unusable token file.
    std::ofstream(folder.path() / "wrong") << "wrong-token-0123456789abcdef\n";
    ::chmod((folder.path() / "wrong").c_str(), 0600);
    const Result refused =
        Sync({"ls", "/", "--token-file", (folder.path() / "wrong").string()}, false);
    EXPECT_EQ(refused.code, 3);
    EXPECT_EQ(refused.err.rfind("error: DropboxAPIError: invalid_access_token/", 0), 0u)
        << refused.err;
    EXPECT_EQ(refused.err.find("wrong-token"), std::string::npos);
}

// The global options may stand before or after the command, or in the settings file; all three
// make the same request.
TEST_F(RemoteCommands, SettingsBeforeOrAfterTheCommandOrInTheSettingsFile) {
    WriteRemote("/Music/one.mp3", "12345");
    std::vector<std::string> before = Settings();
    // Run is used here in place of Sync, which would add the settings a second time behind the
    // command.
    before.insert(before.end(), {"ls", "-r", "/"});
    const Result first = Run(before);
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_NE(first.out.find("file\t5\t/music/one.mp3\n"), std::string::npos) << first.out;

    // The third spelling writes each option and its value as one argument, "--api-url=...", and
    // also moves -r behind the path.
    std::vector<std::string> joined = {"ls", "/", "-r"};
    for (std::size_t i = 0; i < Settings().size(); i += 2) {
        joined.push_back(Settings()[i] + "=" + Settings()[i + 1]);
    }
    EXPECT_EQ(Run(joined).out, first.out);
    EXPECT_EQ(Sync({"ls", "-r", "/"}).out, first.out);

    WriteSettingsFile(SettingsFileText());
    // No settings are passed here, so the answer can only come from the store named in the file.
    const Result fromFile = Run({"ls", "-r", "/"});
    EXPECT_EQ(fromFile.code, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, first.out);

    // An option on the command line wins over the file.
    WriteSettingsFile(SettingsFileText() + "api-url = https://127.0.0.1:1\n");
    // The file now holds api-url twice, and status 5, a network failure, shows that the later line
    // counts: nothing is expected to listen on port 1. Naming the store on the command line brings
    // the first result back.
    EXPECT_EQ(Run({"ls", "-r", "/"}).code, 5);
    EXPECT_EQ(Run({"--api-url", store.Url(), "ls", "-r", "/"}).out, first.out);
}

// A failed upload's answer body reaches the terminal only with --verbose; without it the
// command writes its one error line.
TEST_F(RemoteCommands, ClientWarningsOnlyWithVerbose) {
    // The file inside makes /taken a folder, so an upload to that very path is a conflict.
    WriteRemote("/taken/inside.txt", "x");
    const auto local = folder.path() / "local.txt";
    std::ofstream(local) << "local";
    const Result quiet = Sync({"put", local.string(), "/taken"});
    EXPECT_EQ(quiet.code, 2);
    EXPECT_EQ(quiet.err.rfind("error: DropboxAPIError: path/conflict/folder", 0), 0u) << quiet.err;
    // One line end means one line: no warning may stand beside the error.
    EXPECT_EQ(std::count(quiet.err.begin(), quiet.err.end(), '\n'), 1) << quiet.err;

    const Result verbose = Sync({"put", local.string(), "/taken", "--verbose"});
    EXPECT_EQ(verbose.code, 2);
    EXPECT_NE(verbose.err.find("[warning] [DropboxSync] "), std::string::npos) << verbose.err;
    // The line break before "error:" shows that the warnings come first and the error still has a
    // line of its own.
    EXPECT_NE(verbose.err.find("\nerror: DropboxAPIError: path/conflict/folder"),
              std::string::npos);
}

TEST_F(RemoteCommands, UsageErrorsExitWithOne) {
    // The cases lack a path, lack the second path, have one too many, use an unknown option, and
    // leave an option without a value. Sync appends the settings, so in the last case the next
    // word after --ca-file is another option, not the end of the line.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"ls"}, {"mv", "/a"}, {"stat", "/a", "/b"}, {"ls", "-x", "/"}, {"put", "--ca-file"}}) {
        const Result run = Sync(args);
        EXPECT_EQ(run.code, 1) << args[0] << ": " << run.err;
        EXPECT_EQ(run.err.rfind("error: ", 0), 0u) << run.err;
    }
}

}  // namespace

namespace {

TEST_F(RemoteCommands, GetAndCachePathGoThroughTheCache) {
    WriteRemote("/Promo/Catalog.json", "[1,2,3]");
    // Asked for in lower case although the store holds "Catalog.json". The content goes to
    // standard output with nothing added, not even a line end, so it can be piped on.
    const Result got = Sync({"get", "/promo/catalog.json"});
    EXPECT_EQ(got.code, 0) << got.err;
    EXPECT_EQ(got.out, "[1,2,3]");
    const auto output = folder.path() / "copy.json";
    const Result toFile =
        Sync({"get", "--cached-first", "/Promo/Catalog.json", "--output=" + output.string()});
    EXPECT_EQ(toFile.code, 0) << toFile.err;
    // With an output file, standard output stays empty.
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(ReadFile(output), "[1,2,3]");

    const Result local = Sync({"cache-path", "/promo/catalog.json"});
    EXPECT_EQ(local.code, 0) << local.err;
    ASSERT_FALSE(local.out.empty());
    // The printed path ends with a line break, which is cut off before the file is opened. An
    // empty output would make the length wrap around, hence the ASSERT above.
    EXPECT_EQ(ReadFile(local.out.substr(0, local.out.size() - 1)), "[1,2,3]");

    // A bare file name is taken from the working folder.
    workingFolder = folder.path();
    // Run changes into the working folder first. It is cleared straight afterwards, so later runs
    // start in the test's own folder again.
    const Result bare = Sync({"get", "/promo/catalog.json", "-o", "bare.json"});
    workingFolder.clear();
    EXPECT_EQ(bare.code, 0) << bare.err;
    EXPECT_EQ(ReadFile(folder.path() / "bare.json"), "[1,2,3]");

    const Result missing = Sync({"get", "/nothing.txt"});
    EXPECT_EQ(missing.code, 4);
    EXPECT_EQ(missing.err.find("error: RemotePathNotFound: "), 0u) << missing.err;
}

TEST_F(RemoteCommands, ChangesWatchAndSyncFollowTheStore) {
    WriteRemote("/f/a.txt", "a");
    WriteRemote("/f/b.txt", "b");
    // The first check has no record of the file and reports it as added; the second, a separate
    // process, finds the record in the shared data folder and prints nothing.
    EXPECT_EQ(Sync({"changes", "/f/a.txt"}).out, "Added\t/f/a.txt\n");
    EXPECT_EQ(Sync({"changes", "/f/a.txt"}).out, "");

    const auto mirror = folder.path() / "mirror";
    const Result synced = Sync({"sync", "/f", mirror.string()});
    EXPECT_EQ(synced.code, 0) << synced.err;
    // a.txt has a record from the check above but no copy yet: both come.
    EXPECT_EQ(synced.out, "synced /f: 2 added, 0 modified, 0 deleted\nmirror: " + mirror.string() + "\n");
    EXPECT_EQ(ReadFile(mirror / "a.txt"), "a");
    EXPECT_EQ(ReadFile(mirror / "b.txt"), "b");
    // One file is deleted and the other given text of another length, so the next check has one
    // change of each kind to report.
    std::filesystem::remove(store.Root() / "f" / "b.txt");
    WriteRemote("/f/a.txt", "changed");
    const Result folderChanges = Sync({"changes", "--folder", "/f"});
    EXPECT_EQ(folderChanges.out, "Modified\t/f/a.txt\nDeleted\t/f/b.txt\n") << folderChanges.err;
    // Reporting the changes also records them, so asking again gives nothing.
    EXPECT_EQ(Sync({"changes", "--folder", "/f"}).out, "");
    // The check downloaded nothing: the stale copy is not served, and the sync brings it.
    EXPECT_EQ(Sync({"get", "--cached-first", "/f/a.txt"}).out, "changed");
    const Result resynced = Sync({"sync", "/f", mirror.string()});
    // Only the first line is compared, as the mirror's path follows it. The changed a.txt counts
    // as neither added nor modified here, yet the mirror must still receive its new text; b.txt
    // counts as deleted and leaves the mirror.
    EXPECT_EQ(resynced.out.substr(0, resynced.out.find('\n')), "synced /f: 0 added, 0 modified, 1 deleted");
    EXPECT_EQ(ReadFile(mirror / "a.txt"), "changed");
    EXPECT_FALSE(std::filesystem::exists(mirror / "b.txt"));

    WriteRemote("/w.txt", "w");
    // The count ends the watch after the first change. Run waits for the program to exit, so a
    // watch without an end would hang the test.
    const Result watched = Sync({"watch", "/w.txt", "--count=1"});
    EXPECT_EQ(watched.code, 0) << watched.err;
    EXPECT_EQ(watched.out, "Added\t/w.txt\n");

    // No count is needed here: a folder that does not exist ends the watch with status 4 before
    // anything is reported.
    const Result never = Sync({"watch", "--folder", "/nowhere"});
    EXPECT_EQ(never.code, 4);
    EXPECT_EQ(never.out, "");
}

TEST_F(RemoteCommands, FailuresNameTheHostAndTheReason) {
    WriteRemote("/a.txt", "a");
    // Holds just the settings that every run here shares. The API address, the CA file and the
    // probe address are left out, so that each run can set or omit them.
    const std::vector<std::string> store_ = {"--content-url", store.Url(), "--data-dir",
                                             (folder.path() / "data").string()};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), store_.begin(), store_.end());
        return Run(args);
    };
    // Without --probe-url the API host itself is the probe: no third party is asked.
    const Result direct = run({"ls", "/", "--api-url", store.Url(), "--ca-file", store.CaFile()});
    EXPECT_EQ(direct.code, 0) << direct.err;

    // Without --ca-file the store's certificate cannot be verified. As the API host is also the
    // probe, the failure shows up as being offline, with the certificate named as the reason.
    const Result untrusted = run({"ls", "/", "--api-url", store.Url()});
    EXPECT_EQ(untrusted.code, 5);
    EXPECT_EQ(untrusted.err.rfind("error: NetworkProblem: offline: the online probe of 127.0.0.1 "
                                  "failed: SSL certificate problem",
                                  0),
              0u)
        << untrusted.err;

    // The probe answers here, so the program counts as online, and the error blames the API host
    // instead: "cannot reach" in place of "offline".
    const Result refused = run({"ls", "/", "--api-url", "https://127.0.0.1:1", "--probe-url",
                                probe.Url("/generate_204"), "--ca-file", store.CaFile()});
    EXPECT_EQ(refused.code, 5);
    EXPECT_EQ(refused.err.rfind("error: NetworkProblem: cannot reach 127.0.0.1: ", 0), 0u)
        << refused.err;
}

// A watched folder deleted on the store is reported as deleted, and the watch then ends.
TEST_F(RemoteCommands, WatchReportsAWatchedFolderDeletedOnTheStore) {
    WriteRemote("/wf/x.txt", "x");
    // Sync blocks until the watch ends, so the deletion has to come from a second thread. The
    // three seconds leave the watch time to report x.txt as added first.
    std::thread remover([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::filesystem::remove_all(store.Root() / "wf");
    });
    const Result watched = Sync({"watch", "--folder", "/wf"});
    // Joined before the checks, since destroying a thread that is still joinable would end the
    // whole test program.
    remover.join();
    EXPECT_EQ(watched.code, 4);
    // The deletion is one line for the folder; x.txt gets none of its own.
    EXPECT_EQ(watched.out, "Added\t/wf/x.txt\nDeleted\t/wf\n");
    EXPECT_EQ(watched.err, "error: RemotePathNotFound: the watched folder /wf is gone from the store\n");
}

TEST_F(RemoteCommands, RemoteNamesAreEscapedInEveryCommandsOutput) {
    // A line break in a name could pass for a second entry, and the escape character could steer
    // the terminal. Both must come out as visible text, \n and the octal \033, while the ordinary
    // characters "[31m" stay as they are.
    WriteRemote("/evil\nfile\x1b[31m.txt", "x");
    const Result listed = Sync({"ls", "/"});
    EXPECT_EQ(listed.out, "file\t1\t/evil\\nfile\\033[31m.txt\n") << listed.err;
    const Result tree = Sync({"tree", "/"});
    EXPECT_NE(tree.out.find("  evil\\nfile\\033[31m.txt\n"), std::string::npos) << tree.out;
    const Result changes = Sync({"changes", "--folder", "/"});
    EXPECT_EQ(changes.out, "Added\t/evil\\nfile\\033[31m.txt\n");
}

}  // namespace
