/*
 * Holds the size in two process-wide integers, 1080 by 1920 until SetSize replaces both.
 */
#include "platform/services/Screen.hpp"

namespace platform {
namespace {
int screen_width = 1080;
int screen_height = 1920;
}  // namespace

int Screen::width() {
    return screen_width;
}
int Screen::height() {
    return screen_height;
}
void Screen::SetSize(int width, int height) {
    screen_width = width;
    screen_height = height;
}

}  // namespace platform
