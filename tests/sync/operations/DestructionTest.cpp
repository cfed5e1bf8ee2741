/*
 * Destroys a client while its requests are held back by the test store, and checks that the
 * pending operations report UserCancelled once. A table starts the operations through one common
 * signature, and Reports gathers outcomes and threads behind a mutex. The first test destroys the
 * client from the test body, the second from inside one of its own result callbacks. Both wait
 * until requests count as active before destroying, since otherwise there would be nothing to
 * cancel.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "OperationsSupport.hpp"

namespace {

using DBXSync::DropboxRequestResult;
using DBXSync::DropboxSync;
using DBXSync::Model::DBXErrorType;
using DBXSync::Model::DBXFile;
using DBXSync::Model::DBXFolder;
using DBXSync::Model::DBXItem;

// Every outcome one operation reported, and the threads they came on.
struct Reports {
    // Guards both vectors, because GetMetadata may report on a thread other than the one that
    // reads them.
    std::mutex mutex;
    std::vector<std::optional<DBXErrorType>> errors;
    std::vector<std::thread::id> threads;

    // The returned function keeps a raw pointer to this object, so the Reports must stay at its
    // address until the last report has come.
    template <class T>
    std::function<void(DropboxRequestResult<T>)> Callback() {
        return [this](DropboxRequestResult<T> result) {
            std::lock_guard lock(mutex);
            errors.push_back(result.error ? std::optional(result.error->ErrorType())
                                          : std::nullopt);
            threads.push_back(std::this_thread::get_id());
        };
    }
};

struct Operation {
    const char* name;
    // Says whether the report must arrive on the thread that destroys the client; it is false for
    // GetMetadata alone.
    bool onMainThread;
    std::function<void(DropboxSync&, Reports&)> start;
};

const std::vector<Operation>& AllOperations() {
    static const std::vector<Operation> operations = {
        {"GetMetadata", false,
         [](DropboxSync& s, Reports& r) {
             s.GetMetadata<DBXFile>("/a.txt", r.Callback<std::shared_ptr<DBXFile>>());
         }},
        {"PathExists", true,
         [](DropboxSync& s, Reports& r) { s.PathExists("/a.txt", r.Callback<bool>()); }},
        {"GetFolderItems", true,
         [](DropboxSync& s, Reports& r) {
             s.GetFolderItems("/", r.Callback<DBXSync::ItemList>(), {}, true);
         }},
        {"GetFolderStructure", true,
         [](DropboxSync& s, Reports& r) {
             s.GetFolderStructure("/", r.Callback<std::shared_ptr<DBXFolder>>());
         }},
        {"CreateFolder", true,
         [](DropboxSync& s, Reports& r) {
             s.CreateFolder("/new", r.Callback<std::shared_ptr<DBXFolder>>());
         }},
        {"Delete", true,
         [](DropboxSync& s, Reports& r) {
             s.Delete("/a.txt", r.Callback<std::shared_ptr<DBXItem>>());
         }},
        {"Move", true,
         [](DropboxSync& s, Reports& r) {
             s.Move("/a.txt", "/b.txt", r.Callback<std::shared_ptr<DBXItem>>());
         }},
        {"UploadFile", true,
         [](DropboxSync& s, Reports& r) {
             s.UploadFile("/up.txt", DBXSync::Bytes{'x'}, r.Callback<std::shared_ptr<DBXFile>>());
         }},
    };
    return operations;
}

// Each operation in flight when its client is destroyed reports UserCancelled exactly once;
// those that deliver on the main thread do so there, before the destruction returns.
TEST(Destruction, EveryOperationInFlightReportsCancelledOnce) {
    synctest::SyncClient client;
    client.WriteRemoteFile("/a.txt", "a");
    // Holds back the answers under /2/, so that the operations are still in flight together when
    // the client goes.
    client.AddFault("delay:/2/*:*");
    const auto& operations = AllOperations();
    // Sized once and never grown: the callbacks point into the elements, and a mutex can be
    // neither copied nor moved.
    std::vector<Reports> reports(operations.size());
    for (std::size_t i = 0; i < operations.size(); ++i) operations[i].start(*client.sync, reports[i]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits without running frames. If the count is not reached within 20 seconds the loop ends
    // and the assertion below fails, instead of hanging the run.
    while (client.sync->Requests()->ActiveRequestCount() < operations.size() &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(client.sync->Requests()->ActiveRequestCount(), operations.size());
    client.scene.DestroyImmediate(client.sync);
    for (std::size_t i = 0; i < operations.size(); ++i) {
        SCOPED_TRACE(operations[i].name);
        std::lock_guard lock(reports[i].mutex);
        // No frame has run since the destruction, so a report that was merely queued for a later
        // frame would be missing here and the size would be 0.
        ASSERT_EQ(reports[i].errors.size(), 1u);
        EXPECT_EQ(reports[i].errors[0], DBXErrorType::UserCancelled);
        if (operations[i].onMainThread) {
            EXPECT_EQ(reports[i].threads[0], std::this_thread::get_id());
        }
    }
    // Runs a frame while reports still exists, so that work left in the queue would have a live
    // target.
    client.scene.Frame(0.02f);
}

// A result callback on the main thread that destroys its client while another request is in
// flight: the HTTP thread's cancellation must not wait for the queue that runs the callback.
TEST(Destruction, AResultCallbackMayDestroyItsClientWithARequestInFlight) {
    synctest::SyncClient client;
    client.WriteRemoteFile("/a.txt", "a");
    // Delays the listing only, so that it is still pending when PathExists gets its answer.
    client.AddFault("delay:/2/files/list_folder");
    Reports listing;
    client.sync->GetFolderItems("/", listing.Callback<DBXSync::ItemList>());
    // PathExists starts only after the listing is active; the destruction in its callback
    // therefore meets a request in flight.
    while (client.sync->Requests()->ActiveRequestCount() < 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    bool destroyed = false;
    client.sync->PathExists("/a.txt", [&](DropboxRequestResult<bool>) {
        // Runs nested inside scene.Frame below. The flag is set after DestroyImmediate returns, so
        // it shows that the destruction finished and did not merely begin.
        client.scene.DestroyImmediate(client.sync);
        destroyed = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!destroyed && std::chrono::steady_clock::now() < deadline) {
        // PathExists delivers on the main thread, so its callback needs these frames to run.
        client.scene.Frame(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(destroyed);
    std::lock_guard lock(listing.mutex);
    ASSERT_EQ(listing.errors.size(), 1u);
    EXPECT_EQ(listing.errors[0], DBXErrorType::UserCancelled);
}

}  // namespace
