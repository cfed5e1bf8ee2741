/*
 * Has several threads read JSON at the same moment and checks that none sees another's data. Each
 * thread waits for a shared flag, then in every round does a typed read, a read that must fail and
 * an untyped read, comparing the results with values made from its own number and round.
 * Disagreements go into one atomic counter, which is checked after all threads have been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "sync/json/Json.hpp"
#include "sync/json/JsonMembers.hpp"

namespace {

using DBXSync::JSON;
using DBXSync::JsonArray;
using DBXSync::JsonObject;
using DBXSync::JsonValue;

struct Entry {
    std::string name;
    std::int64_t size = 0;
    std::vector<int> parts;

    static const DBXSync::JsonMemberTable<Entry>& JsonMembers() {
        static const DBXSync::JsonMemberTable<Entry> members = {
            DBXSync::JsonField<Entry, &Entry::name>("name"),
            DBXSync::JsonField<Entry, &Entry::size>("size"),
            DBXSync::JsonField<Entry, &Entry::parts>("parts"),
        };
        return members;
    }
};

// Each thread has its own text buffer, token pool and member tables: many threads reading at
// once, with failing reads in between, must all see exactly their own documents.
TEST(JsonThreads, ReadsOnManyThreadsAtOnceStayApart) {
    constexpr int THREADS = 8;
    constexpr int ROUNDS = 200;
    std::atomic<int> mismatches{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop goes on changing it; the two atomics are
        // captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([t, &mismatches, &go] {
            while (!go) std::this_thread::yield();
            for (int round = 0; round < ROUNDS; ++round) {
                const std::string name = std::string(1, 't')
                                             .append(std::to_string(t))
                                             .append("r")
                                             .append(std::to_string(round));
                // Thread 3 in round 5 builds the name t3r5, the size 5000000000 and the parts 3
                // and 5. The thread number and round make each document unique, and from round 3
                // on the size no longer fits a signed 32-bit integer.
                const std::string json = std::string(R"({ "NAME" : ")")
                                             .append(name)
                                             .append(R"(", "Size": )")
                                             .append(std::to_string(round * 1000000000LL))
                                             .append(R"(, "parts": [ )")
                                             .append(std::to_string(t))
                                             .append(", ")
                                             .append(std::to_string(round))
                                             .append(" ] }");
                const auto entry = JSON::FromJson<Entry>(json);
                if (!entry || entry->name != name || entry->size != round * 1000000000LL ||
                    entry->parts != std::vector<int>{t, round}) {
                    ++mismatches;
                }
                try {
                    // A repeated key must throw in an untyped read, so getting past this call
                    // counts as a mismatch. The read that follows on the same thread shows that
                    // the failure left nothing behind.
                    JSON::FromJson<JsonValue>(R"({"k":1,"k":2})");
                    ++mismatches;
                } catch (const DBXSync::JsonReadError&) {
                }
                const JsonValue value =
                    JSON::FromJson<JsonValue>(std::string(1, '[').append(json).append("]"));
                const auto array = value.TryGet<JsonArray>();
                // The size test comes before the element access, which needs an entry at index 0.
                // The lookup spells NAME as the text does, since no member table takes part here.
                if (!array || array->size() != 1 ||
                    *(*array)[0].Get<JsonObject>().Find("NAME") != JsonValue(name)) {
                    ++mismatches;
                }
            }
        });
    }
    // Set only after every thread has been created, so that their reads overlap instead of early
    // threads finishing first.
    go = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
