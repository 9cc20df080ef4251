// One effect as a host holds it, with its editor opened on the headless
// back-end: the host's calls go through the record and the dispatcher, the
// user's presses and wheel steps through the headless screen's script.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editor/effect_editor.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_backend.h"
#include "platform/system/fake/fake_system.h"
#include "plugin/effect_plugin.h"
#include "recording_host.h"

using Automation = std::vector<std::pair<VstInt32, float>>;

// What the open window's frame holds: each control followed by its overlay,
// the two switches' learn tags, the program's name, and the menu on top.
inline constexpr int kPanelTexts = 3;
inline constexpr int kFrameViews = 2 * kNumParameters + kPanelTexts + 1;

CPoint centreOf(const CRect& rect);

// A press held over one more idle before its release, as a user's click
// lasts a moment: the control sees the pointer move on the spot, then the
// release.
void clickAndHold(CPoint where, long buttons = kLButton);

// One block of audio as the host's audio thread runs it, with a control
// change (controller 0-127, value) or a program change (controller -1) at
// its start.
void playMidi(EffectPlugin& effect, int controller, int value);

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    EffectPlugin& plugin() const;
    EffectEditor& editor() const;
    CFrame& frame() const;

    bool openEditor();  // through the dispatcher, then one idle
    void idle() { dispatch(effEditIdle); }
    // Plays the headless script through the host's idle calls.
    void play();
    // The automation the host received since the last call, in order.
    Automation takeAutomation();
    // The control of parameter i and its overlay.
    CControl& control(int index) const;

    std::uint32_t shown(int x, int y) const { return headlessScreen().window().pixel(x, y); }
    // How many of the pixels that text's glyphs cover fully (drawn in face,
    // in box) do not show the panel's text colour in the window: 0 when
    // nothing lies over the text.
    int hiddenPixels(std::string_view text, const CRect& box, TextAlign align,
                     const GlyphFace& face = normalFont()) const;

    AEffect* effect = nullptr;
    int hostWindow = 0;

private:
    std::size_t automationSeen = 0;
};
