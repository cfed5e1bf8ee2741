#pragma once

#include <chrono>
#include <string>

namespace platform {

// Sends an HTTP(S) GET and waits until the response opens: a status below 400 has arrived
// (after following redirects) within the time-out. Only http and https are allowed, also
// for redirects; certificates go through the standard validation. The body is not read
// beyond its first chunk. Any failure, time-out included, answers false. A CA file, when
// given, is the authority trusted for the server's certificate instead of the system's.
bool BlockingGetOpens(const std::string& url, std::chrono::milliseconds timeout,
                      const std::string& caFile = "");

}  // namespace platform
