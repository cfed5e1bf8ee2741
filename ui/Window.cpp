/*
 * Switches the window's object, calling onShowWnd only after it is active.
 */
#include "ui/Window.hpp"

#include "platform/core/GameObject.hpp"

void Window::Show(bool visible) {
    gameObject().SetActive(visible);
    if (visible) onShowWnd();
}

bool Window::IsVisible() const {
    return gameObject().activeSelf();
}
