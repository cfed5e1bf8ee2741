#include "sync/json/JsonWrite.hpp"

namespace DBXSync::JsonDetail {

void AppendJsonValue(std::string& out, const JsonValue& value) {
    switch (value.Kind()) {
        case JsonKind::Null:
            out += "null";
            return;
        case JsonKind::Bool:
            AppendValue(out, value.Get<bool>());
            return;
        case JsonKind::Int32:
            AppendValue(out, value.Get<std::int32_t>());
            return;
        case JsonKind::Int64:
            AppendValue(out, value.Get<std::int64_t>());
            return;
        case JsonKind::Double:
            AppendValue(out, value.Get<double>());
            return;
        case JsonKind::String:
            AppendValue(out, value.Get<std::string>());
            return;
        case JsonKind::Array:
            AppendValue(out, value.Get<JsonArray>());
            return;
        case JsonKind::Object:
            AppendValue(out, value.Get<JsonObject>());
            return;
    }
}

std::size_t WrittenSizeEstimate(const JsonValue& value) {
    switch (value.Kind()) {
        case JsonKind::Null:
        case JsonKind::Bool:
            return 5;
        case JsonKind::Int32:
        case JsonKind::Int64:
        case JsonKind::Double:
            return 12;
        case JsonKind::String:
            return value.Get<std::string>().size() + 2;
        case JsonKind::Array:
            return WrittenSizeEstimate(value.Get<JsonArray>());
        case JsonKind::Object:
            return WrittenSizeEstimate(value.Get<JsonObject>());
    }
    return 0;
}

std::size_t WrittenSizeEstimate(const JsonArray& array) {
    std::size_t size = 2 + array.size();
    for (const JsonValue& element : array) size += WrittenSizeEstimate(element);
    return size;
}

std::size_t WrittenSizeEstimate(const JsonObject& object) {
    std::size_t size = 2;
    for (const auto& [key, value] : object) size += key.size() + 4 + WrittenSizeEstimate(value);
    return size;
}

}  // namespace DBXSync::JsonDetail
