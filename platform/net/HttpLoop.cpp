/*
 * Runs many transfers on one thread over a curl multi handle. Other threads append to pending_ or
 * set stopping_ under the mutex and wake the loop; each pass then takes the new transfers, ends
 * cancelled and overdue ones, lets curl work, completes the finished ones and waits. active_
 * belongs to the loop's thread and keeps a transfer alive while curl holds its easy handle. Once
 * stopping, what is left completes as cancelled.
 */
#include "platform/net/HttpLoop.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace platform {
namespace {

// Upper bound of one wait, so that a missed wake-up can never stall the loop for long.
constexpr int kMaxWaitMs = 1000;
constexpr const char* kCancelledMessage = "Request cancelled";

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpLoop::HttpLoop(long maxConnectionsPerHost) {
    InitialiseCurlOnce();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, maxConnectionsPerHost);
    // Every transfer runs on the HTTP thread, so the shared caches need no locks.
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
}

HttpLoop::~HttpLoop() {
    curl_multi_cleanup(multi_);
    curl_share_cleanup(share_);
}

void HttpLoop::Add(std::shared_ptr<HttpTransfer> transfer) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(transfer));
    }
    Wake();
}

void HttpLoop::Wake() {
    // A wake-up sent while no poll is waiting makes the next poll return at once, so one sent
    // between TakePending and the poll is not lost.
    curl_multi_wakeup(multi_);
}

void HttpLoop::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    Wake();
}

void HttpLoop::Run() {
    while (!TakePending()) {
        EndCancelledAndIdle();
        int running = 0;
        curl_multi_perform(multi_, &running);
        CollectFinished();
        curl_multi_poll(multi_, nullptr, 0, NextWaitMs(), nullptr);
    }
    CancelEverything();
}

bool HttpLoop::TakePending() {
    std::vector<std::shared_ptr<HttpTransfer>> added;
    bool stopping = false;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that transfers are prepared and failed without the lock: a completion
        // callback that starts a request may come back through Add, which takes the same mutex.
        added.swap(pending_);
        stopping = stopping_;
    }
    for (auto& transfer : added) {
        if (stopping || transfer->CancelRequested()) {
            transfer->Fail(HttpError::Cancelled, kCancelledMessage);
        } else if (transfer->Prepare(share_)) {
            if (curl_multi_add_handle(multi_, transfer->Easy()) == CURLM_OK) {
                active_.emplace(transfer->Easy(), transfer);
            } else {
                transfer->Fail(HttpError::Other, "could not start the transfer");
            }
        }
    }
    return stopping;
}

void HttpLoop::EndCancelledAndIdle() {
    const auto now = HttpTransfer::Clock::now();
    // Each ending transfer with the reason it is overdue, or none when it was cancelled.
    std::vector<std::pair<std::shared_ptr<HttpTransfer>, std::optional<std::string>>> ended;
    // Only gathered here, since Remove erases from active_ and would break this iteration.
    // Cancellation is tested first, so a transfer both cancelled and overdue ends as Cancelled,
    // not Timeout.
    for (const auto& [easy, transfer] : active_) {
        if (transfer->CancelRequested()) {
            ended.emplace_back(transfer, std::nullopt);
        } else if (auto reason = transfer->Overdue(now)) {
            ended.emplace_back(transfer, std::move(reason));
        }
    }
    for (auto& [transfer, reason] : ended) {
        Remove(transfer->Easy());
        if (reason) {
            transfer->Fail(HttpError::Timeout, std::move(*reason));
        } else {
            transfer->Fail(HttpError::Cancelled, kCancelledMessage);
        }
    }
}

void HttpLoop::CollectFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto found = active_.find(message->easy_handle);
        if (found == active_.end()) continue;
        // Own copies of the pointer and the result are needed: Remove drops the map's reference,
        // and taking the handle off the multi invalidates the message.
        const auto transfer = found->second;
        const CURLcode code = message->data.result;
        Remove(message->easy_handle);
        transfer->Finish(code);
    }
}

// Gives the milliseconds until something is due. curl's -1 (no timer) counts as 1000; with curl at
// 250 and a deadline 40.2 ms away the answer is 41, and a deadline already past gives 0. Rounding
// up matters: 40 could wake the loop just before the deadline, only to wait again.
int HttpLoop::NextWaitMs() const {
    long curlWait = -1;
    curl_multi_timeout(multi_, &curlWait);
    int wait = curlWait < 0 ? kMaxWaitMs : static_cast<int>(std::min<long>(curlWait, kMaxWaitMs));
    const auto now = HttpTransfer::Clock::now();
    for (const auto& [easy, transfer] : active_) {
        const auto deadline = transfer->NextDeadline();
        if (!deadline) continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
        wait = std::min(wait, static_cast<int>(std::max<long long>(left.count(), 0)));
    }
    return wait;
}

void HttpLoop::Remove(CURL* easy) {
    curl_multi_remove_handle(multi_, easy);
    active_.erase(easy);
}

void HttpLoop::CancelEverything() {
    // A completion callback may start another request; keep going until nothing is left.
    for (;;) {
        std::vector<std::shared_ptr<HttpTransfer>> ended;
        for (const auto& [easy, transfer] : active_) ended.push_back(transfer);
        {
            std::lock_guard lock(mutex_);
            ended.insert(ended.end(), pending_.begin(), pending_.end());
            pending_.clear();
        }
        if (ended.empty()) return;
        for (const auto& transfer : ended) {
            // A transfer straight from pending_ was not added to curl, so it is only failed.
            if (transfer->Easy() != nullptr && active_.count(transfer->Easy()) != 0) {
                Remove(transfer->Easy());
            }
            transfer->Fail(HttpError::Cancelled, kCancelledMessage);
        }
    }
}

}  // namespace platform
