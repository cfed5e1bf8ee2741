#pragma once

#include <string>

namespace MyMonetization::Core {

// The product's identifiers on the two ad networks, fixed when the game is built (see
// monetization/CMakeLists.txt): the second network's placements are two 16-digit numbers
// joined by "_", the engine maker's are short words, its game id has 7 digits.
struct PlacementIds {
    static const std::string interstitalID_Reach;
    static const std::string rewardvideoID_Reach;
    static const std::string interstitalID_Orbit;
    static const std::string rewardvideoID_Orbit;
    static const std::string gameID_Orbit;
    static const bool isTestMode_Orbit;
};

}  // namespace MyMonetization::Core
