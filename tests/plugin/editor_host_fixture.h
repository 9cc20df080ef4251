// One effect as a VST 2 host holds it, with its editor opened on the
// headless back-end: the host's calls go through the dispatcher and come
// back through the recording host callback, the user's presses through the
// headless screen's script.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "editor/effect_editor.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_backend.h"
#include "platform/system/fake/fake_system.h"
#include "plugin/effect_plugin.h"
#include "tests/support/recording_host.h"

using HostAutomation = std::vector<std::pair<VstInt32, float>>;

// One block of audio as the host's audio thread runs it, with a control
// change (controller 0-127, value) or a program change (controller -1) at
// its start.
void playMidi(EffectPlugin& effect, int controller, int value);

class EditorHostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);
    EffectPlugin& plugin() const;
    EffectEditor& editor() const { return *plugin().effectEditor(); }
    CFrame& frame() const { return *editor().getFrame(); }

    bool openEditor();  // through the dispatcher, then one idle
    void idle() { dispatch(effEditIdle); }
    // Plays the headless script through the host's idle calls.
    void play();
    // The automation the host received since the last call, in order.
    HostAutomation takeAutomation();
    // The control of parameter i.
    CControl& control(int index) const;

    AEffect* effect = nullptr;
    int hostWindow = 0;

private:
    std::size_t automationSeen = 0;
};
