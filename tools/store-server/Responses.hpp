#pragma once

#include <httplib.h>

#include <string>
#include <vector>

#include "tools/store-server/Store.hpp"

namespace store {

// JSON as the store writes it: UTF-8 in bodies, only ASCII (\u escapes) in headers.
std::string BodyJson(const Json& value);
std::string HeaderJson(const Json& value);

void AnswerJson(httplib::Response& response, int status, const Json& body);
void AnswerText(httplib::Response& response, int status, const std::string& text);
// A 409 whose error union is made of `tags`, and whose summary joins them.
void AnswerEndpointError(httplib::Response& response, const std::vector<std::string>& tags);
void AnswerBadToken(httplib::Response& response);
void AnswerHtml500(httplib::Response& response);
void AnswerRateLimited(httplib::Response& response, long retryAfterSeconds);

// Faults applied to an answer that was made normally.
void SendHalfOfBody(httplib::Response& response);
void MalformJson(httplib::Response& response);
// Closes the request's connection without answering.
void DropConnection(const httplib::Request& request);

}  // namespace store
