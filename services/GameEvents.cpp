/*
 * Finds the event hub through the component's object and its scene.
 */
#include "services/GameEvents.hpp"

#include "platform/core/Scene.hpp"

GameEvents& GameEvents::Of(const platform::Component& component) {
    return component.gameObject().scene().Service<GameEvents>();
}
