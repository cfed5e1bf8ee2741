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

}  // namespace DBXSync::JsonDetail
