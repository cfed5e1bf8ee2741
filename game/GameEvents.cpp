/*
 * Keeps one shared set of observer hooks, built on the first call.
 */
#include "game/GameEvents.hpp"

GameEvents& GameEvents::Observers() {
    static GameEvents observers;
    return observers;
}
