// For the editor test programs that run under Wine: a VST 2 module loaded
// and switched on (the program ends where it cannot be), and the pixels of
// an editor's window after it painted itself again from scratch.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/lib/editor_window_win32.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "host/lib/rgb_image.h"

inline vsthost::PluginInstance& loadedVst2(vsthost::PluginHost& host, const char* path)
{
    std::string error;
    vsthost::PluginInstance* instance = host.load(path, error);
    if (!instance) {
        std::fprintf(stderr, "cannot load %s: %s\n", path, error.c_str());
        std::exit(1);
    }
    instance->open();
    instance->setMainsOn(true);
    return *instance;
}

inline vsthost::RgbImage repainted(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    return vsthost::readWindow(window, client.right, client.bottom);
}

inline vsthost::RgbImage repainted(const vsthost::Win32EditorWindow& window)
{
    return repainted(window.editorWindow());
}

// One colour all over: nothing drawn.
inline bool plain(const vsthost::RgbImage& image)
{
    for (std::size_t i = 3; i < image.pixels.size(); ++i)
        if (image.pixels[i] != image.pixels[i % 3]) return false;
    return true;
}
