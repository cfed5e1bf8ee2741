/*
 * Records what a retrieval hands to its callback, and gives a test a sync client with a data
 * folder of its own. A test passes Callback() to the client, AwaitAnswers runs scene frames until
 * enough results are recorded, and At reads them back. Get does all of this in one call. The
 * record is guarded by a mutex, so a callback may run on another thread than the test's.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SyncTestSupport.hpp"
#include "platform/services/DataFolder.hpp"

namespace synctest {

// The results one retrieval handed over, in order, each with the thread it came on.
template <class T>
struct Answers {
    // The state is held through shared pointers that Callback() copies into its lambda, so an
    // answer that comes after this object is gone still has somewhere to go.
    std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<DBXSync::DropboxRequestResult<T>>> seen =
        std::make_shared<std::vector<DBXSync::DropboxRequestResult<T>>>();
    std::shared_ptr<std::vector<std::thread::id>> threads =
        std::make_shared<std::vector<std::thread::id>>();

    DBXSync::ResultCallback<T> Callback() const {
        return [mutex = mutex, seen = seen, threads = threads](DBXSync::DropboxRequestResult<T> r) {
            std::lock_guard lock(*mutex);
            seen->push_back(std::move(r));
            threads->push_back(std::this_thread::get_id());
        };
    }
    std::size_t Count() const {
        std::lock_guard lock(*mutex);
        return seen->size();
    }
    // Returns a copy made under the lock, so a later push_back cannot invalidate it. An index not
    // yet reached throws std::out_of_range.
    DBXSync::DropboxRequestResult<T> At(std::size_t i) const {
        std::lock_guard lock(*mutex);
        return seen->at(i);
    }
};

inline std::string Text(const DBXSync::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Changes as "Kind /path" lines, for comparing with a list.
inline std::vector<std::string> Described(const DBXSync::FileChanges& changes) {
    // Indexed by the numeric value of changeType, so the names must keep the order of the
    // enumeration.
    static const char* names[] = {"None", "Modified", "Deleted", "Added"};
    std::vector<std::string> described;
    for (const auto& change : changes) {
        described.push_back(std::string(names[static_cast<int>(change.changeType)]) + " " +
                            change.file.path.value_or(""));
    }
    return described;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A sync client whose persistent data folder is a fresh folder of the test's.
class CacheFixture {
  public:
    explicit CacheFixture(std::vector<std::string> storeArguments = {})
        : _dataFolder(UseDataFolder(_data)), client(std::move(storeArguments)) {}

    DBXSync::DropboxSync& Sync() { return *client.sync; }

    // Runs frames until `answers` holds `count` results.
    template <class T>
    void AwaitAnswers(const Answers<T>& answers, std::size_t count = 1) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (answers.Count() < count) {
            if (std::chrono::steady_clock::now() > end) throw std::runtime_error("no answer in 30 s");
            client.scene.Frame(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // One retrieval's first answer.
    DBXSync::DropboxRequestResult<DBXSync::Bytes> Get(const std::string& path,
                                                      bool useCachedFirst = false,
                                                      bool useCachedIfOffline = true) {
        Answers<DBXSync::Bytes> answers;
        Sync().GetFileAsBytes(path, answers.Callback(), {}, useCachedFirst, useCachedIfOffline);
        AwaitAnswers(answers);
        return answers.At(0);
    }

    void RemoveRemoteFile(const std::string& path) {
        // relative_path() drops the leading slash: joining the root with "/a.txt" as it stands
        // would give "/a.txt" and lose the root.
        std::filesystem::remove(client.store.Root() / std::filesystem::path(path).relative_path());
    }

  private:
    static std::filesystem::path UseDataFolder(const platform::TemporaryFolder& folder) {
        platform::SetDataFolder(folder.path());
        return folder.path();
    }

    // Members are built in the order of declaration: the folder is made, UseDataFolder sets it,
    // and only then is the client constructed. The client is destroyed first, while its folder
    // still exists.
    platform::TemporaryFolder _data;
    std::filesystem::path _dataFolder;

  public:
    SyncClient client;
};

}  // namespace synctest
