#include "app/ringfall-sync/JsonCommand.hpp"

#include <istream>
#include <string>
#include <ostream>

#include "sync/json/Json.hpp"

namespace ringfall_sync {
namespace {

constexpr std::string_view HELP =
    "Usage: ringfall-sync json\n"
    "Reads standard input with the sync client's JSON reader as an untyped value and writes\n"
    "it back with its writer: compact, followed by a newline. What the reader takes as absent\n"
    "comes out as null.\n";

constexpr std::size_t WRITTEN_PIECE = 1 << 20;

std::string ReadAll(std::istream& in) {
    constexpr std::size_t PIECE = 1 << 20;
    std::string text;
    // A file on standard input tells its size, so that the text is not copied while it grows.
    std::streambuf& buffer = *in.rdbuf();
    const auto here = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
    const auto end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
    if (here != std::streampos(-1) && end != std::streampos(-1) && end >= here &&
        buffer.pubseekpos(here, std::ios::in) == here) {
        text.reserve(static_cast<std::size_t>(end - here) + PIECE);
    }
    std::size_t size = 0;
    while (true) {
        text.resize(size + PIECE);
        const auto got = static_cast<std::size_t>(
            buffer.sgetn(text.data() + size, static_cast<std::streamsize>(PIECE)));
        size += got;
        if (got < PIECE) break;
    }
    text.resize(size);
    return text;
}

// The value is read in the input's own text, and goes out in pieces, so that the input is
// held only once and the written text never whole.
CommandAction Define(CLI::App&) {
    return [](const GlobalOptions&, Streams& streams) {
        std::string text = ReadAll(streams.in);
        if (streams.in.bad()) return ReportFailure(streams, "cannot read standard input");
        DBXSync::JsonValue value;
        try {
            value = DBXSync::JSON::FromOwnedJson(std::move(text));
        } catch (const DBXSync::JsonReadError& e) {
            return ReportFailure(streams, e.what());
        }
        DBXSync::JSON::WriteJson(value, WRITTEN_PIECE, [&](std::string_view piece) {
            streams.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
        streams.out << '\n';
        return static_cast<int>(EXIT_OK);
    };
}

}  // namespace

Command JsonCommand() {
    return {"json", "read JSON from standard input and write it back", std::string(HELP), Define};
}

}  // namespace ringfall_sync
