#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/store-server/StopSignal.hpp"
#include "tools/store-server/Store.hpp"

namespace store {

// JSON as the store writes it: UTF-8 in bodies, only ASCII (\u escapes) in headers.
std::string BodyJson(const Json& value);
std::string HeaderJson(const Json& value);

void AnswerJson(httplib::Response& response, int status, const Json& body);
void AnswerText(httplib::Response& response, int status, const std::string& text);
// A 409 whose error union is made of `tags` (the innermost value with `fields` too), and whose
// summary joins them.
void AnswerEndpointError(httplib::Response& response, const std::vector<std::string>& tags,
                         const Json& fields);
void AnswerBadToken(httplib::Response& response);
void AnswerHtml500(httplib::Response& response);
void AnswerRateLimited(httplib::Response& response, long retryAfterSeconds);
// A body of `length` bytes that `provider` makes as it is sent. An empty one is set as empty
// content: a provider of no length would send neither a length nor chunks, and so end the
// answer by closing its connection.
void SetProvidedBody(httplib::Response& response, std::size_t length, const std::string& type,
                     httplib::ContentProvider provider);

// Faults applied to an answer that was made normally.
void SendHalfOfBody(httplib::Response& response);
void MalformJson(httplib::Response& response);
// Every entry of a listing answer, three times over.
void TripleEntries(httplib::Response& response);
// Every entry of a listing answer with a path_lower that climbs out of its folder.
void ClimbingPaths(httplib::Response& response);
// A listing answer that always has more, under `cursor`.
void LoopCursor(httplib::Response& response, const std::string& cursor);
// A listing page of `entries` files never listed before, with more under a cursor never
// given before.
void AnswerEndlessPage(httplib::Response& response, long entries);
// A download's body that runs on, chunked, to `bytes` bytes whatever its metadata states.
void OversizeBody(httplib::Response& response, long bytes);
// Sends the body one byte every `interval`, until it is done or `stop` is raised.
void DripBody(httplib::Response& response, std::chrono::milliseconds interval, StopSignal& stop);
// A download's Dropbox-API-Result with one more byte, or another content hash.
void MisstateResult(httplib::Response& response, bool size);
// Closes the request's connection without answering.
void DropConnection(const httplib::Request& request);

}  // namespace store
