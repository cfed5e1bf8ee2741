/*
 * Fills the identifiers from macros that the build has to define, or compilation fails. The
 * strings are constructed at start-up, so static initialisers elsewhere must not rely on them.
 */
#include "monetization/PlacementIds.hpp"

namespace MyMonetization::Core {

const std::string PlacementIds::interstitalID_Reach = RINGFALL_INTERSTITIAL_ID_REACH;
const std::string PlacementIds::rewardvideoID_Reach = RINGFALL_REWARDVIDEO_ID_REACH;
const std::string PlacementIds::interstitalID_Orbit = RINGFALL_INTERSTITIAL_ID_ORBIT;
const std::string PlacementIds::rewardvideoID_Orbit = RINGFALL_REWARDVIDEO_ID_ORBIT;
const std::string PlacementIds::gameID_Orbit = RINGFALL_GAME_ID_ORBIT;
const bool PlacementIds::isTestMode_Orbit = RINGFALL_TEST_MODE_ORBIT;

}  // namespace MyMonetization::Core
