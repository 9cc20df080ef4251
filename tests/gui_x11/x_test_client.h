// The other side of the X11 tests: a client of its own that plays the host
// (its window is the editor's parent), reads back what reached the screen
// and moves, presses and types with XTest as a user would.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/gui/geometry.h"
#include "platform/gui/window_backend.h"

class XTestClient {
public:
    XTestClient();  // connects to DISPLAY; display() is null when that fails
    ~XTestClient();
    XTestClient(const XTestClient&) = delete;
    XTestClient& operator=(const XTestClient&) = delete;

    Display* display() const { return connection; }
    Window root() const;

    // A mapped top-level window at area (root coordinates).
    Window createWindow(const CRect& area, unsigned long background = 0);
    void destroyWindow(Window window);

    // Pixels of window's area (window coordinates) as 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> pixels(Window window, const CRect& area);
    CPoint rootPosition(Window window);
    Window parentOf(Window window);

    void moveTo(CPoint rootPoint);
    void button(unsigned button, bool down);
    void click(CPoint rootPoint, unsigned button);
    void key(unsigned long keySymbol, bool down);
    void tap(unsigned long keySymbol);
    void sync();

private:
    Display* connection = nullptr;
};

// What a back-end delivered, in order.
struct RecordedEvents final : BackendEvents {
    void mouseDown(const PointerState& press) override { presses.push_back(press); }
    void mouseMoved(const PointerState& state) override { moves.push_back(state); }
    void mouseUp(const PointerState& state) override { releases.push_back(state); }
    void wheel(const PointerState& pointer, float distance) override { wheels.push_back({pointer, distance}); }
    void keyDown(int key) override { keys.push_back(key); }
    void exposed(const CRect& area) override { exposures.push_back(area); }
    void closeRequested() override { ++closeRequests; }

    struct Wheel {
        PointerState pointer;
        float distance;
    };
    std::vector<PointerState> presses;
    std::vector<PointerState> moves;
    std::vector<PointerState> releases;
    std::vector<Wheel> wheels;
    int closeRequests = 0;
    std::vector<int> keys;
    std::vector<CRect> exposures;
};

// Pumps backend until done answers true, or three seconds pass (false).
bool pumpUntil(WindowBackend& backend, RecordedEvents& events, const std::function<bool()>& done);
