#pragma once

#include <optional>
#include <string>

namespace platform {

// Why a local file cannot be played as a video, or none when it can: it is decoded once
// through to its end, as a player would, so that a file that is no video, holds no picture,
// is damaged or is cut short is found before anyone is shown a black box. Any thread.
std::optional<std::string> VideoFault(const std::string& path);

}  // namespace platform
