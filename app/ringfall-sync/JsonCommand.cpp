#include "app/ringfall-sync/JsonCommand.hpp"

#include <istream>
#include <iterator>
#include <ostream>

#include "sync/json/Json.hpp"

namespace ringfall_sync {
namespace {

constexpr std::string_view HELP =
    "Usage: ringfall-sync json\n"
    "Reads standard input with the sync client's JSON reader as an untyped value and writes\n"
    "it back with its writer: compact, followed by a newline. What the reader takes as absent\n"
    "comes out as null.\n";

CommandAction Define(CLI::App&) {
    return [](const GlobalOptions&, Streams& streams) {
        const std::string text((std::istreambuf_iterator<char>(streams.in)),
                               std::istreambuf_iterator<char>());
        if (streams.in.bad()) return ReportFailure(streams, "cannot read standard input");
        try {
            const DBXSync::JsonValue value = DBXSync::JSON::FromJson<DBXSync::JsonValue>(text);
            streams.out << DBXSync::JSON::ToJson(value) << '\n';
        } catch (const DBXSync::JsonReadError& e) {
            return ReportFailure(streams, e.what());
        }
        return static_cast<int>(EXIT_OK);
    };
}

}  // namespace

Command JsonCommand() {
    return {"json", "read JSON from standard input and write it back", std::string(HELP), Define};
}

}  // namespace ringfall_sync
