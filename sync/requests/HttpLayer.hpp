#pragma once

#include <memory>

#include "platform/net/HttpClient.hpp"

namespace DBXSync {

// The process's one HTTP layer for the sync client: a single client (one HTTP thread) with up
// to 20 connections per host, made on first use and kept while anyone holds it. Holders must
// be threads other than the HTTP thread itself, so that its last release never happens there.
std::shared_ptr<platform::HttpClient> AcquireHttpLayer();

}  // namespace DBXSync
