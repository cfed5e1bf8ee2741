#pragma once

#include <string>
#include <string_view>

namespace ringfall_sync {

// Text from the store as one safe line, the way `ls -b` prints names: a backslash and the
// control characters as C escapes (\n, \t, \\, ... and \ooo for the others), so a name can
// neither forge a line nor reach the terminal as a control sequence.
std::string Escaped(std::string_view text);

}  // namespace ringfall_sync
