// json-rewrite LIBRARY: reads standard input with a reference library, writes it back compact
// to standard output, the way `ringfall-sync json` does with ours. The benchmark measures the
// peak memory of both.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: json-rewrite rapidjson|simdjson|nlohmann\n");
        return 1;
    }
    const std::string_view library = argv[1];
    const std::string text((std::istreambuf_iterator<char>(std::cin)),
                           std::istreambuf_iterator<char>());
    if (library == "rapidjson") {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) return 2;
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        document.Accept(writer);
        std::cout << out.GetString() << '\n';
    } else if (library == "simdjson") {
        simdjson::dom::parser parser;
        simdjson::dom::element document;
        if (parser.parse(text).get(document)) return 2;
        std::cout << simdjson::minify(document) << '\n';
    } else if (library == "nlohmann") {
        std::cout << nlohmann::json::parse(text).dump() << '\n';
    } else {
        return 1;
    }
    return 0;
}
