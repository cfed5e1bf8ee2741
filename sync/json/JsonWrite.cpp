/*
 * Turns a JsonValue into JSON text, either appended to one string or handed on in pieces. Both
 * ways go through WriteValue, which writes a value without a document from its held node and
 * otherwise walks the document's node array. That array is depth first: a container's node is
 * followed by its members, so each write returns the index where the next node starts. The
 * caller's string is the only output, and the piecewise form may empty it between members.
 */
#include "sync/json/JsonWrite.hpp"

namespace DBXSync::JsonDetail {
namespace {

// Writes a document's nodes straight from its arrays; `Flush` is called between members.
template <class Flush>
class NodeWriter {
  public:
    NodeWriter(std::string& out, const JsonDocument& document, Flush flush)
        : _out(out), _document(document), _flush(flush) {}

    // Writes the subtree at `index`; returns the node after it.
    std::uint32_t Write(std::uint32_t index) {
        const JsonNode& node = _document.nodes[index];
        switch (node.kind) {
            case JsonKind::String:
                AppendText(_out, _document.TextOf(node));
                return index + 1;
            case JsonKind::Array:
                return WriteArray(index, node.size);
            case JsonKind::Object:
                return WriteObject(index, node.size);
            default:
                WriteHeld(_out, node);
                return index + 1;
        }
    }

    static void WriteHeld(std::string& out, const JsonNode& node) {
        switch (node.kind) {
            case JsonKind::Null:
                out += "null";
                return;
            case JsonKind::Bool:
                out += node.integer != 0 ? "true" : "false";
                return;
            case JsonKind::Int32:
            case JsonKind::Int64:
                AppendInteger(out, node.integer);
                return;
            case JsonKind::Double:
                AppendFloating(out, node.number, DOUBLE_DIGITS);
                return;
            case JsonKind::Array:
                out += "[]";
                return;
            case JsonKind::Object:
                out += "{}";
                return;
            case JsonKind::String:  // texts always view a document
                return;
        }
    }

  private:
    std::uint32_t WriteArray(std::uint32_t index, std::uint32_t members) {
        _out.push_back('[');
        std::uint32_t at = index + 1;
        for (std::uint32_t i = 0; i < members; ++i) {
            // The comma depends on the counter, not on the text in `_out`, since a flush may just
            // have emptied it.
            if (i != 0) _out.push_back(',');
            // Steps over a whole subtree at once: in [[1,2],3] with the outer array at node 0, the
            // inner array is node 1 and the 3 is node 4.
            at = Write(at);
            _flush(_out);
        }
        _out.push_back(']');
        return at;
    }

    std::uint32_t WriteObject(std::uint32_t index, std::uint32_t members) {
        _out.push_back('{');
        std::uint32_t at = index + 1;
        for (std::uint32_t i = 0; i < members; ++i) {
            if (i != 0) _out.push_back(',');
            // Keys go out verbatim, as the reader keeps them undecoded.
            _out.push_back('"');
            _out += _document.TextOf(_document.nodes[at]);
            _out += "\":";
            // A key takes exactly one node, so its value starts at the next.
            at = Write(at + 1);
            _flush(_out);
        }
        _out.push_back('}');
        return at;
    }

    std::string& _out;
    const JsonDocument& _document;
    Flush _flush;
};

template <class Flush>
void WriteValue(std::string& out, const JsonValue& value, Flush flush) {
    if (!value.Document()) {
        NodeWriter<Flush>::WriteHeld(out, value.Node());
        return;
    }
    NodeWriter<Flush>(out, *value.Document(), flush).Write(value.Index());
}

}  // namespace

void AppendJsonValue(std::string& out, const JsonValue& value) {
    WriteValue(out, value, [](std::string&) {});
}

void WriteJsonValue(std::string& out, const JsonValue& value, std::size_t piece,
                    const std::function<void(std::string&)>& flush) {
    WriteValue(out, value, [&](std::string& text) {
        // Checked only after a whole member, so one long text can make a piece far larger than
        // `piece`.
        if (text.size() < piece) return;
        flush(text);
        text.clear();
    });
    // Hands over the tail, which holds at least the closing bracket when the value is a container.
    flush(out);
    out.clear();
}

std::size_t WrittenSizeEstimate(const JsonValue& value) {
    if (!value.Document()) return 5;
    const JsonDocument& document = *value.Document();
    const std::uint32_t end = document.After(value.Index());
    std::size_t size = 0;
    for (std::uint32_t i = value.Index(); i < end; ++i) {
        const JsonNode& node = document.nodes[i];
        // A text counts its length plus two quotes and a separator, any other node 6: {"a":1}
        // gives 6 + 4 + 6 = 16 for 7 characters.
        size += node.kind == JsonKind::String ? node.size + 3 : 6;
    }
    return size;
}

}  // namespace DBXSync::JsonDetail
