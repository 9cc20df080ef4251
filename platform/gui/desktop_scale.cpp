#include <cstdlib>
#include <string_view>

#include "platform/gui/window_backend.h"

int desktopScale()
{
    // The user's word first: a wrong guess of the desktop's can be overruled.
    if (const char* forced = std::getenv("VEXMORA_SCALE")) {
        const std::string_view value = forced;
        if (value == "1") return 1;
        if (value == "2") return 2;
    }
    return backendDesktopScale() >= 2 ? 2 : 1;
}
