// The editor over a stand-in for the effect, its window opened on the
// headless back-end: a host's calls go to the editor directly, the user's
// presses and wheel steps through the headless screen's script, and the
// effect's news through the editor's listener side, as a test tells it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "editor/effect_editor.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_backend.h"
#include "platform/gui/text.h"
#include "platform/system/fake/fake_system.h"
#include "tests/support/fake_effect_controller.h"
#include "tests/support/headless_input.h"

// What the open window's frame holds: each control followed by its overlay,
// the two switches' learn tags, the program's name, and the menu on top.
inline constexpr int kPanelTexts = 3;
inline constexpr int kFrameViews = 2 * kNumParameters + kPanelTexts + 1;

// The programs-menu text the effect hands the editor for each program here.
std::string programText(int index);

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    EffectEditor& editor() const { return *view; }
    CFrame& frame() const { return *editor().getFrame(); }
    // A new editor over the same controller, as a new effect makes one.
    void remakeEditor();

    bool openEditor();  // in the host's window, then one idle
    void idle() { editor().idle(); }
    // Plays the headless script through the host's idle calls.
    void play();
    Automation takeAutomation() { return controller.takeAutomation(); }
    // The effect stored value for parameter index and tells the editor, as it
    // does for the host's automation, MIDI and programs.
    void effectSets(int index, float value);
    // The control of parameter i.
    CControl& control(int index) const;

    std::uint32_t shown(int x, int y) const { return headlessScreen().window().pixel(x, y); }
    // How many of the pixels that text's glyphs cover fully (drawn in face,
    // in box) do not show the panel's text colour in the window: 0 when
    // nothing lies over the text.
    int hiddenPixels(std::string_view text, const CRect& box, TextAlign align,
                     const GlyphFace& face = normalFont()) const;

    FakeEffectController controller;
    int hostWindow = 0;

private:
    std::unique_ptr<EffectEditor> view;
};
