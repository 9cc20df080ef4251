// A headless frame with a recording listener, for the toolkit's tests.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/gui/bitmap.h"
#include "platform/gui/control.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_backend.h"

// Adds one entry per call, in order. Tag and value are copied at that moment, so a later change of
// the control does not alter what a test compares.
struct RecordingListener final : CControlListener {
    struct Change {
        // Borrowed, without a reference: compare it, but do not follow it once the control may be
        // gone.
        CControl* control;
        long tag;
        float value;
    };
    void valueChanged(CDrawContext*, CControl* control) override
    {
        changes.push_back({control, control->getTag(), control->getValue()});
    }
    std::vector<Change> changes;
};

// A picture whose every pixel tells where it came from: red = x, green = y.
inline Framebuffer coordinatePicture(int width, int height, std::uint8_t blue = 0)
{
    Framebuffer picture(width, height);
    // Coordinates are cut to 8 bits, so colours repeat beyond 256 pixels; the 200 by 120
    // background stays unique.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.row(y)[x] = CColor{std::uint8_t(x), std::uint8_t(y), blue}.pixel();
    return picture;
}

inline Framebuffer solidPicture(int width, int height, CColor color) { return Framebuffer(width, height, color); }

class GuiTest : public ::testing::Test {
protected:
    static constexpr CRect kFrameRect{0, 0, 200, 120};

    void SetUp() override
    {
        headlessScreen().reset();
        frame = new CFrame(kFrameRect, &hostWindow, nullptr);
        background = new CBitmap(coordinatePicture(kFrameRect.width(), kFrameRect.height(), 7));
        frame->setBackground(background);
    }
    void TearDown() override
    {
        // The frame goes while the fixture still holds its reference to the background.
        delete frame;
        background->forget();
        headlessScreen().reset();
    }

    // Plays the script through the frame's idle.
    void play() { playScript([this] { frame->idle(); }); }
    // Reads the window, not the frame's framebuffer, so a change shows only after an idle has
    // presented it.
    std::uint32_t shown(int x, int y) const { return headlessScreen().window().pixel(x, y); }
    std::uint32_t backgroundAt(int x, int y) const { return CColor{std::uint8_t(x), std::uint8_t(y), 7}.pixel(); }

    int hostWindow = 0;
    // A test that deletes the frame itself must set this to null.
    CFrame* frame = nullptr;
    CBitmap* background = nullptr;
    RecordingListener listener;
};
