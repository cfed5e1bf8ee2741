/*
 * Checks that a folder index finds the stored spelling of a name from its lower-case form, even
 * when the folder is changed behind its back. The fixture works on a real temporary folder and
 * hands the index a fresh lstat result with each lookup. One test walks through a chain of
 * changes, the other makes thousands of files between two lookups.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "tests/platform/net/StoreTestSupport.hpp"
#include "tools/store-server/FolderIndex.hpp"

namespace {

namespace fs = std::filesystem;

// The word struct is needed: the system header also declares a function called stat, which hides
// the type's name.
struct stat StatusOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

class FolderIndexTest : public ::testing::Test {
  protected:
    std::optional<std::string> Find(const fs::path& folder, const std::string& lower) {
        return index.Find(folder, StatusOf(folder), lower);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next lookup.
    void Make(const fs::path& file) { std::ofstream(file) << "x"; }

    // Must stay above root, which is initialised from it; members are built in the order of their
    // declaration.
    platform::TemporaryFolder temp;
    const fs::path root = temp.path();
    store::FolderIndex index;
};

// Each step changes the folder by hand, as someone beside the store would, and the very next
// lookup sees it.
TEST_F(FolderIndexTest, FollowsEveryChangeMadeBesideIt) {
    Make(root / "Report.PDF");
    fs::create_directories(root / "Sub" / "Deep");
    Make(root / "Sub" / "Inside.txt");
    struct Step {
        const char* what;
        std::function<void()> change;
        fs::path folder;
        const char* lower;
        std::optional<std::string> found;
    };
    // The steps build on one another and can't be reordered. An empty change looks at the state
    // the step before left. When Report.PDF and report.pdf both exist, the least in byte order
    // wins ('R' sorts before 'r'), so this needs a file system that tells case apart.
    const std::vector<Step> steps = {
        {"a name in another case", [] {}, root, "report.pdf", "Report.PDF"},
        {"a file made", [&] { Make(root / "New.txt"); }, root, "new.txt", "New.txt"},
        {"a file renamed, old name", [&] { fs::rename(root / "New.txt", root / "Renamed.TXT"); },
         root, "new.txt", std::nullopt},
        {"a file renamed, new name", [] {}, root, "renamed.txt", "Renamed.TXT"},
        {"a file removed", [&] { fs::remove(root / "Renamed.TXT"); }, root, "renamed.txt",
         std::nullopt},
        {"names differing in case", [&] { Make(root / "report.pdf"); }, root, "report.pdf",
         "Report.PDF"},
        {"the least of them removed", [&] { fs::remove(root / "Report.PDF"); }, root, "report.pdf",
         "report.pdf"},
        {"a folder moved keeps its names", [&] { fs::rename(root / "Sub", root / "Moved"); },
         root / "Moved", "inside.txt", "Inside.txt"},
        {"a file made in the moved folder", [&] { Make(root / "Moved" / "Later.txt"); },
         root / "Moved", "later.txt", "Later.txt"},
        {"a folder made again under a name",
         [&] {
             fs::remove_all(root / "Moved");
             fs::create_directory(root / "Moved");
             Make(root / "Moved" / "Fresh.txt");
         },
         root / "Moved", "inside.txt", std::nullopt},
        {"what the new folder holds", [] {}, root / "Moved", "fresh.txt", "Fresh.txt"},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(Find(step.folder, step.lower), step.found) << step.what;
    }
}

TEST_F(FolderIndexTest, FindsEachOfManyFilesMadeBetweenTwoLookups) {
    // This lookup lets the index see the folder while it is still empty, so the 3000 files are a
    // change to something already looked up.
    EXPECT_EQ(Find(root, "none"), std::nullopt);
    for (int i = 0; i < 3000; ++i) Make(root / ("File" + std::to_string(i)));
    for (int i = 0; i < 3000; i += 7) {
        ASSERT_EQ(Find(root, "file" + std::to_string(i)), "File" + std::to_string(i));
    }
}

}  // namespace
