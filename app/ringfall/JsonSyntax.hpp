#pragma once

#include <optional>
#include <string>

// Checks that a text is one JSON document as RFC 8259 writes it. The game's JSON reader is
// lenient (it reads a cut-off file as a shorter document); this says where a file stops
// being JSON. Returns none for a valid document, else "line L, column C: what was wrong",
// with columns counted in characters from 1.
std::optional<std::string> JsonSyntaxError(const std::string& text);
