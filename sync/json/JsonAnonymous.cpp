/*
 * Turns one JSON token without white space into nodes appended to a document builder. Arrays and
 * objects are split into child tokens, which are converted by recursion, with a nesting guard
 * alive at each level; numbers, texts and literals end it. The typed entry points apply their own
 * rules to the outermost token only, and everything below it is read by the untyped rules.
 */
#include "sync/json/JsonAnonymous.hpp"

#include "sync/json/JsonPrimitives.hpp"
#include "sync/json/JsonReadError.hpp"
#include "sync/json/JsonScratch.hpp"
#include "sync/json/JsonText.hpp"

namespace DBXSync::JsonDetail {
namespace {

// The members of an object token. An untyped read keeps key tokens of two characters and
// fails on shorter ones; a typed one skips key tokens of two characters or fewer.
void BuildObject(JsonDocumentBuilder& builder, const TokenList& tokens, bool untyped) {
    builder.Open(JsonKind::Object);
    std::uint32_t members = 0;
    // Keys and values alternate, and callers have already turned away odd counts, so tokens[i + 1]
    // exists.
    for (std::size_t i = 0; i < tokens.size(); i += 2) {
        const std::string_view keyToken = tokens[i];
        // The token of an empty key is just its two quotes: an untyped read keeps it as an empty
        // name, a typed read drops it together with its value.
        if (untyped) {
            if (keyToken.size() < 2) throw JsonReadError("JSON object key is too short");
        } else if (keyToken.size() <= 2) {
            continue;
        }
        if (!builder.AddKey(keyToken.substr(1, keyToken.size() - 2))) {
            throw JsonReadError("JSON object repeats a key");
        }
        BuildAnonymousValue(builder, tokens[i + 1]);
        // Counted here rather than taken as half the tokens, because skipped pairs add no nodes.
        ++members;
    }
    builder.Close(members);
}

void BuildArray(JsonDocumentBuilder& builder, const TokenList& tokens) {
    builder.Open(JsonKind::Array);
    for (std::size_t i = 0; i < tokens.size(); ++i) BuildAnonymousValue(builder, tokens[i]);
    builder.Close(static_cast<std::uint32_t>(tokens.size()));
}

}  // namespace

JsonNode ParseAnonymousNumber(std::string_view token) {
    // The point alone decides the kind: 1.0 becomes a Double, while 1 becomes an Int32.
    if (token.find('.') != std::string_view::npos) {
        JsonNode node;
        node.kind = JsonKind::Double;
        node.number = ParseDouble(token).value_or(0.0);
        return node;
    }
    const std::optional<std::int64_t> integer = ParseInteger<std::int64_t>(token);
    return IntegerNode(integer.value_or(0));
}

JsonNode IntegerNode(std::int64_t integer) {
    // 2147483647 stays 32-bit; 2147483648 becomes 64-bit.
    const bool narrow = integer >= INT32_MIN && integer <= INT32_MAX;
    return JsonNode::Holding(narrow ? JsonKind::Int32 : JsonKind::Int64, integer);
}

bool IsObjectToken(std::string_view token) {
    // The size test comes first because front and back need a non-empty token. Only the outer
    // characters are examined, not whether the brackets inside balance.
    return token.size() >= 2 && token.front() == '{' && token.back() == '}';
}

bool IsArrayToken(std::string_view token) {
    return token.size() >= 2 && token.front() == '[' && token.back() == ']';
}

void BuildAnonymousValue(JsonDocumentBuilder& builder, std::string_view token) {
    if (token.empty()) return builder.AddHeld(JsonNode());
    if (IsObjectToken(token)) {
        NestingGuard nesting;
        const TokenList tokens = Split(token);
        // An odd count leaves some key without a value, so the whole object becomes a default node
        // instead of being read in part.
        if (tokens.size() % 2 != 0) return builder.AddHeld(JsonNode());
        return BuildObject(builder, tokens, true);
    }
    if (IsArrayToken(token)) {
        NestingGuard nesting;
        return BuildArray(builder, Split(token));
    }
    const char first = token.front();
    if (first == '"' && token.back() == '"') return builder.AddDecodedText(token);
    if ((first >= '0' && first <= '9') || first == '-') {
        return builder.AddHeld(ParseAnonymousNumber(token));
    }
    if (token == "true") return builder.AddHeld(JsonNode::Holding(JsonKind::Bool, 1));
    if (token == "false") return builder.AddHeld(JsonNode::Holding(JsonKind::Bool, 0));
    // The literal null ends here too, along with any token that no earlier test recognized.
    builder.AddHeld(JsonNode());
}

JsonValue ParseAnonymousValue(std::string_view token) {
    JsonDocumentBuilder builder(token.size());
    BuildAnonymousValue(builder, token);
    return builder.Finish();
}

std::optional<JsonArray> ParseJsonArray(std::string_view token) {
    if (!IsArrayToken(token)) return std::nullopt;
    NestingGuard nesting;
    JsonDocumentBuilder builder(token.size());
    BuildArray(builder, Split(token));
    return builder.Finish().Get<JsonArray>();
}

std::optional<JsonObject> ParseJsonObject(std::string_view token) {
    if (!IsObjectToken(token)) return std::nullopt;
    NestingGuard nesting;
    const TokenList tokens = Split(token);
    // Unlike the untyped read, which adds a default node for an odd count, this one reports the
    // object as absent.
    if (tokens.size() % 2 != 0) return std::nullopt;
    JsonDocumentBuilder builder(token.size());
    BuildObject(builder, tokens, false);
    return builder.Finish().Get<JsonObject>();
}

}  // namespace DBXSync::JsonDetail
