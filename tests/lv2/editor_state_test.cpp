// The LV2 editor over the DSP binary, as a host carries them (the host
// library's LV2 host, the editor on the window-less back-end): what the
// editor does itself it shows at once, without a run of the DSP; a program
// it chooses reaches the host's controls; and whatever changed the program
// (the editor, a MIDI program change no port follows, a host preset with its
// program), a save and a restore in the order Ardour and jalv keep (the
// state, then the ports, then a run) and in the other one bring back the
// same sound and the same 12 values as a fresh instance given that program.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include "editor/about_view.h"
#include "editor/effect_editor.h"
#include "editor/panel_text.h"
#include "tests/support/editor_test_peer.h"
#include "tests/support/event_list.h"
#include "host/lib/lv2_plugin.h"
#include "interface/control_indices.h"
#include "lv2/bundle_layout.h"
#include "lv2/port_controller.h"
#include "platform/gui/frame.h"
#include "platform/gui/option_menu.h"
#include "platform/system/fake/fake_system.h"

using namespace lv2bundle;

namespace {

constexpr VstInt32 kBlock = 256;
constexpr int kDrone = 5;  // "6 Drone"

std::unique_ptr<vsthost::Lv2Plugin> loadDsp()
{
    std::string error;
    std::unique_ptr<vsthost::Lv2Plugin> dsp = vsthost::Lv2Plugin::load(LV2_BUNDLE, error);
    if (!dsp) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    dsp->prepare(44100.0, kBlock);
    dsp->setActive(true);
    return dsp;
}

// A sine through both channels, block after block; the outputs of the last block.
struct Sound {
    std::vector<float> input = std::vector<float>(kBlock);
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
    std::uint64_t phase = 0;

    void run(vsthost::Lv2Plugin& dsp, int blocks = 1)
    {
        for (int block = 0; block < blocks; ++block) {
            for (float& sample : input) sample = 0.4f * std::sin(0.031f * float(phase++));
            float* inputs[] = {input.data(), input.data()};
            float* outputs[] = {left.data(), right.data()};
            ASSERT_TRUE(dsp.processReplacing(inputs, outputs, kBlock));
        }
    }
};

std::vector<float> portsOf(vsthost::Lv2Plugin& dsp)
{
    std::vector<float> values;
    for (VstInt32 i = 0; i < kNumParameters; ++i) values.push_back(dsp.parameter(i));
    return values;
}

// The editor and its port controller beside one DSP instance: the host
// hands the DSP's notifications and the ports' changes to the editor after
// each run, and the editor's writes to the DSP.
class EditorOverPorts {
public:
    explicit EditorOverPorts(vsthost::Lv2Plugin& dsp)
        : dsp(dsp), ports(*dsp.urids().mapFeature(), write, this, nullptr, ""), editor(ports)
    {
        ports.setListener(&editor);
        dsp.setPortListener([this](std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                                   const void* buffer) { this->ports.portEvent(port, size, protocol, buffer); });
        dsp.announceControls();
    }
    // As the UI binary opens it: the window, then a request for everything.
    bool open()
    {
        if (!editor.open(nullptr)) return false;
        ports.requestUpdate();
        return true;
    }
    ~EditorOverPorts()
    {
        editor.close();
        dsp.setPortListener(nullptr);
    }

    static void write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                      const void* buffer)
    {
        auto& self = *static_cast<EditorOverPorts*>(const_cast<void*>(controller));
        if (protocol == 0 && port < kControlPortCount) ++self.portWrites;
        if (protocol != 0) ++self.messagesSent;
        self.dsp.writePort(port, size, protocol, buffer);
    }

    vsthost::Lv2Plugin& dsp;
    PortController ports;
    EffectEditor editor;
    int portWrites = 0;
    int messagesSent = 0;
};

class EditorState : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeSystem().reset();
        dsp = loadDsp();
        ASSERT_TRUE(dsp);
    }
    void TearDown() override { fakeSystem().reset(); }

    std::unique_ptr<vsthost::Lv2Plugin> dsp;
    Sound sound;
};

TEST_F(EditorState, WhatIsTheEditorsOwnShowsAtOnceWithoutARunOfTheDsp)
{
    EditorOverPorts ui(*dsp);
    ASSERT_TRUE(ui.open());
    sound.run(*dsp, 2);  // the Update and its answer: the menu texts, the program
    ui.editor.idle();
    ASSERT_EQ(EditorTestPeer(ui.editor).getProgramName()->getText(), "1 Rombo");
    const int messagesBefore = ui.messagesSent;

    // The programs menu: the check mark and the band move before the DSP hears of it.
    COptionMenu& presets = *EditorTestPeer(ui.editor).getPresetsMenu();
    presets.setValue(float(kDrone));
    presets.setCurrent(kDrone);
    ui.editor.valueChanged(nullptr, &presets);
    EXPECT_TRUE(presets.isCheckEntry(kDrone));
    EXPECT_EQ(EditorTestPeer(ui.editor).getProgramName()->getText(), "6 Drone");
    EXPECT_EQ(ui.messagesSent, messagesBefore + 1) << "one Program message, no Control for index 16";

    // About, with no block run at all, and hidden again by a click on it.
    COptionMenu& command = *EditorTestPeer(ui.editor).getCommandMenu();
    command.setValue(0.0f);
    ui.editor.valueChanged(nullptr, &command);
    EXPECT_TRUE(ui.editor.getFrame()->isChild(EditorTestPeer(ui.editor).getAboutView()));
    EditorTestPeer(ui.editor).getAboutView()->setValue(1.0f);
    ui.editor.valueChanged(nullptr, EditorTestPeer(ui.editor).getAboutView());
    EXPECT_FALSE(ui.editor.getFrame()->isChild(EditorTestPeer(ui.editor).getAboutView()));
    EXPECT_EQ(ui.messagesSent, messagesBefore + 1) << "the about view is nothing the DSP hears of";

    // Once the DSP took the program, the editor gives the host's controls its values.
    EXPECT_EQ(ui.portWrites, 0);
    sound.run(*dsp);
    EXPECT_GT(ui.portWrites, 0);
    EXPECT_EQ(dsp->parameter(kTuning), 0.0f) << "Drone's Tuning in the host's control";
    EXPECT_EQ(dsp->parameter(kFix), 1.0f);
    ui.editor.idle();
    EXPECT_EQ(EditorTestPeer(ui.editor).getProgramName()->getText(), "6 Drone");
}

// How the sound came to program 6 "Drone": the host's controls hold its
// values only where the editor or the host's preset set them.
enum class Way { editorMenu, midiProgramChange, hostPreset };
enum class Order { stateThenPorts, portsThenState };

TEST_F(EditorState, ASaveAndRestoreInEitherOrderBringsBackWhatWasHeard)
{
    // The reference: a fresh instance given Drone by its preset, heard from its first block.
    std::unique_ptr<vsthost::Lv2Plugin> fresh = loadDsp();
    ASSERT_TRUE(fresh);
    fresh->setProgram(kDrone);
    Sound heard;
    heard.run(*fresh, 8);
    const std::vector<float> droneValues = portsOf(*fresh);
    std::vector<vsthost::Lv2StateValue> freshState;
    std::string error;
    ASSERT_TRUE(fresh->saveState(freshState, error)) << error;

    for (const Way way : {Way::editorMenu, Way::midiProgramChange, Way::hostPreset})
        for (const Order order : {Order::stateThenPorts, Order::portsThenState}) {
            SCOPED_TRACE(testing::Message() << "way " << int(way) << ", order " << int(order));
            std::unique_ptr<vsthost::Lv2Plugin> first = loadDsp();
            ASSERT_TRUE(first);
            Sound before;
            before.run(*first);
            if (way == Way::editorMenu) {
                EditorOverPorts ui(*first);
                ASSERT_TRUE(ui.open());
                before.run(*first);
                COptionMenu& presets = *EditorTestPeer(ui.editor).getPresetsMenu();
                presets.setValue(float(kDrone));
                presets.setCurrent(kDrone);
                ui.editor.valueChanged(nullptr, &presets);
                before.run(*first, 2);
                EXPECT_EQ(portsOf(*first), droneValues) << "the host's controls follow the editor's program";
            } else if (way == Way::midiProgramChange) {
                EventList events;
                events.programChange(10, 1, kDrone);
                first->processEvents(events.events());
                before.run(*first, 2);
                EXPECT_NE(portsOf(*first), droneValues) << "no port follows a MIDI program change";
            } else {
                first->setProgram(kDrone);
                before.run(*first, 2);
            }
            std::vector<vsthost::Lv2StateValue> saved;
            ASSERT_TRUE(first->saveState(saved, error)) << error;
            const std::vector<float> savedPorts = portsOf(*first);

            // A new instance, as a reopened session or a reloaded state.
            std::unique_ptr<vsthost::Lv2Plugin> second = loadDsp();
            ASSERT_TRUE(second);
            const auto writePorts = [&] {
                for (VstInt32 i = 0; i < kNumParameters; ++i) second->setParameter(i, savedPorts[std::size_t(i)]);
            };
            if (order == Order::portsThenState) writePorts();
            ASSERT_TRUE(second->restoreState(saved, error)) << error;
            if (order == Order::stateThenPorts) writePorts();
            Sound after;
            after.run(*second, 8);
            EXPECT_EQ(after.left, heard.left) << "the sound is Drone's";
            EXPECT_EQ(after.right, heard.right);
            std::vector<vsthost::Lv2StateValue> again;
            ASSERT_TRUE(second->saveState(again, error)) << error;
            EXPECT_EQ(again, freshState) << "the bank and the program are Drone's";

            // And an editor opened on it shows Drone's values under the band "6 Drone".
            EditorOverPorts ui(*second);
            ASSERT_TRUE(ui.open());
            after.run(*second, 2);
            ui.editor.idle();
            EXPECT_EQ(EditorTestPeer(ui.editor).getProgramName()->getText(), "6 Drone");
            for (int i = 0; i < kNumParameters; ++i)
                EXPECT_EQ(ui.ports.parameterValue(i), droneValues[std::size_t(i)]) << i;
        }
}

// A host preset selects its program: the band and the menu's mark follow it.
TEST_F(EditorState, AHostPresetNamesItsProgramInTheEditor)
{
    EditorOverPorts ui(*dsp);
    ASSERT_TRUE(ui.open());
    sound.run(*dsp, 2);
    ASSERT_EQ(dsp->programName(2), "003 Crazy");
    dsp->setProgram(2);
    sound.run(*dsp);
    ui.editor.idle();
    EXPECT_EQ(EditorTestPeer(ui.editor).getProgramName()->getText(), "3 Crazy");
    EXPECT_TRUE(EditorTestPeer(ui.editor).getPresetsMenu()->isCheckEntry(2));
    EXPECT_EQ(ui.portWrites, 0) << "the host set the ports itself";
}

}  // namespace
