// The editor beside the effect in the VST 2 module: what the user does in
// the editor reaches the host through the callback, the host may close the
// editor from inside those calls, and what the effect does (its commands,
// learns, programs and names) shows in the editor.
#include <string>
#include <thread>
#include <vector>

#include "editor/about_view.h"
#include "editor/midi_learn_view.h"
#include "editor/panel_text.h"
#include "editor/parameter_slider.h"
#include "editor/parameter_values.h"
#include "editor_host_fixture.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "tests/support/editor_test_peer.h"
#include "tests/support/headless_input.h"

namespace {

// Position in the command menu, counted from 0. The same number reaches the effect as the value at
// kCommandIndex, here 2.0.
constexpr int kMidiForgetEntry = 2;

class EditorEffectTest : public EditorHostTest {
protected:
    void SetUp() override
    {
        // The base creates the effect that openEditor() sends its opcode to, so it has to run
        // first.
        EditorHostTest::SetUp();
        ASSERT_TRUE(openEditor());
        // Moves past any automation that opening the editor caused, so a test's first take begins
        // with its own actions.
        takeAutomation();
    }

    // Works out where the popup will put the entry by laying the menu out again from {11, 21}; if
    // the popup opened elsewhere, the second click would miss its cell. The clicks are only queued
    // until play() runs them. The entry is not checked against the number of cells.
    void chooseCommand(int entry)
    {
        const CRect cell = layoutMenu(*EditorTestPeer(editor()).getCommandMenu(), {11, 21}).cells[entry];
        headlessScreen().click({25, 10});
        headlessScreen().click(centreOf(cell));
        play();
    }

    // The cast is unchecked, so the index must belong to a parameter whose control is a
    // ParameterSlider.
    ParameterSlider& slider(int index) const { return static_cast<ParameterSlider&>(control(index)); }
    std::string programName() const { return EditorTestPeer(editor()).getProgramName()->getText(); }
    std::string expectedText(int index) const
    {
        // Formats the effect's own value at its current sample rate, so a comparison shows whether
        // the editor follows the effect, not whether the formatting is right.
        char text[kValueTextSize];
        parameterValueText(index, plugin().getParameter(index), plugin().getSampleRate(), text);
        return text;
    }
};

TEST_F(EditorEffectTest, ADragReachesTheHostInsideAGesture)
{
    RecordingHost::calls().clear();
    headlessScreen().drag({100, 135}, {400, 135});
    play();
    std::vector<HostCall> calls;
    // Other opcodes are left out, so that the first and last entries can be checked as the two
    // ends of the gesture.
    for (const HostCall& call : RecordingHost::calls())
        if (call.opcode == audioMasterBeginEdit || call.opcode == audioMasterEndEdit || call.opcode == audioMasterAutomate)
            calls.push_back(call);
    // Stops the test here if there are fewer than a begin, a change and an end, since the lines
    // below index from both ends.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(calls.back().opcode, audioMasterEndEdit);
    for (const HostCall& call : calls) EXPECT_EQ(call.index, kMix);
    // Covers everything between the ends: with 5 calls, i runs over 1, 2 and 3.
    for (std::size_t i = 1; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i].opcode, audioMasterAutomate) << i;
    // The last change sent before the gesture ends must carry the value the control came to rest
    // at.
    EXPECT_EQ(calls[calls.size() - 2].opt, control(kMix).getValue());
    EXPECT_EQ(plugin().getParameter(kMix), control(kMix).getValue()) << "the effect took it";
}

// A host may close the editor through the dispatcher from inside the
// callback a change makes; the editor survives it and opens again.
TEST_F(EditorEffectTest, TheHostClosingTheEditorInsideItsCallbacksTakesNothingFromUnderIt)
{
    for (const VstInt32 closingOpcode : {audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit}) {
        SCOPED_TRACE(closingOpcode);
        int closes = 0;
        RecordingHost::reaction() = [&](AEffect* target, VstInt32 opcode) {
            // Only the first matching call closes the editor, since a drag can report many
            // changes. The close runs synchronously, while the editor's own call to the host is
            // still on the stack.
            if (opcode != closingOpcode || closes > 0) return;
            ++closes;
            target->dispatcher(target, effEditClose, 0, 0, nullptr, 0.0f);
        };
        headlessScreen().drag({100, 135}, {300, 135});
        play();
        idle();
        // The reaction refers to locals of this pass, so it must be gone before they are; clearing
        // it also keeps it out of the reopening below.
        RecordingHost::reaction() = nullptr;
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(editor().isClosed());
        EXPECT_EQ(headlessScreen().openWindows(), 0);
        // Also leaves an open editor for the next opcode's drag.
        ASSERT_TRUE(openEditor());
        EXPECT_EQ(headlessScreen().openWindows(), 1);
    }
}

TEST_F(EditorEffectTest, CommandsFromTheMenuAskOverTheWindowAndTheHostsOverNone)
{
    chooseCommand(kMidiForgetEntry);  // answered No
    EXPECT_EQ(takeAutomation(), (HostAutomation{{kCommandIndex, 2.0f}}));
    ASSERT_EQ(fakeSystem().messages.size(), 1u);
    EXPECT_EQ(fakeSystem().messages[0].text, "Forget Learned MidiCC?");
    EXPECT_NE(fakeSystem().messages[0].owner, 0u);
    EXPECT_EQ(fakeSystem().messages[0].owner, frame().backend().nativeWindow()) << "over the editor window";
    fakeSystem().messages.clear();
    plugin().setParameter(kCommandIndex, 2.0f);  // from the host, outside the editor
    EXPECT_EQ(fakeSystem().messages.at(0).owner, 0u) << "a box of no window";

    // About: the effect hands the request back at once, and it is the same one.
    chooseCommand(0);
    AboutView* about = EditorTestPeer(editor()).getAboutView();
    EXPECT_EQ(frame().getModalView(), about);
    clickAndHold({300, 200});
    play();
    EXPECT_EQ(frame().getModalView(), nullptr);
    EXPECT_FALSE(frame().isChild(about));
    // Everything since the previous take: choosing About sends its entry number 0 and then
    // kAboutIndex. The host's own setParameter above adds nothing, so it is not echoed back.
    EXPECT_EQ(takeAutomation(), (HostAutomation{{kCommandIndex, 0.0f}, {kAboutIndex, 1.0f}}));
}

TEST_F(EditorEffectTest, AMenuCommandOnTheAudioThreadAsksAtTheNextIdle)
{
    // Gives kRate a controller, so that the answer yes has something to remove and its timing can
    // be seen.
    BankImage image = plugin().core().bankImage();
    image.parameters[kRate].midiCc = 40;
    plugin().setChunk(&image, VstInt32(sizeof image), false);
    idle();
    fakeSystem().answers = {MessageAnswer::yes};

    std::thread audio([&] {
        // Processing a block first makes this the thread that runs the audio, apart from the
        // test's thread, which calls idle().
        playMidi(plugin(), 1, 0);  // the host's audio thread
        effect->setParameter(effect, kCommandIndex, 2.0f);  // automation of "MidiForget" replayed there
    });
    // Joined before anything is read, so the checks see all that the thread did and do not race
    // with it.
    audio.join();
    EXPECT_TRUE(fakeSystem().messages.empty()) << "no question on the audio thread";
    EXPECT_EQ(plugin().core().bankImage().parameters[kRate].midiCc, 40);

    // Now the question comes up on the thread that idles, takes the queued yes, and the assignment
    // falls from 40 to 0.
    idle();
    ASSERT_EQ(fakeSystem().messages.size(), 1u);
    EXPECT_EQ(fakeSystem().messages[0].text, "Forget Learned MidiCC?");
    EXPECT_EQ(fakeSystem().messages[0].owner, frame().backend().nativeWindow());
    EXPECT_EQ(plugin().core().bankImage().parameters[kRate].midiCc, 0);
    EXPECT_EQ(EditorTestPeer(editor()).controlRecord(kRate).learnView->getController(), 0);
}

TEST_F(EditorEffectTest, ALearnShowsWhileItWaitsAndOnceMidiCompletesIt)
{
    plugin().setParameter(kLearnIndex, float(kMix));  // the learn menu's choice
    idle();
    EXPECT_TRUE(slider(kMix).isWaitingForController());
    EXPECT_EQ(slider(kMix).learnText(), "LEARN");

    // Value 127 is the top of the 7-bit range, so the parameter arrives at exactly 1.0.
    playMidi(plugin(), 21, 127);
    idle();
    EXPECT_EQ(EditorTestPeer(editor()).controlRecord(kMix).learnView->getController(), 21);
    EXPECT_EQ(control(kMix).getValue(), 1.0f) << "the learning message moves it at once";
    EXPECT_FALSE(slider(kMix).isWaitingForController());
    EXPECT_EQ(slider(kMix).learnText(), "CC 21");

    // Adding 1000 to the parameter's index asks to forget its controller, where the bare index
    // starts a learn.
    plugin().setParameter(kLearnIndex, 1000.0f + float(kMix));  // "Forget CC 21"
    idle();
    EXPECT_EQ(EditorTestPeer(editor()).controlRecord(kMix).learnView->getController(), 0);
}

TEST_F(EditorEffectTest, ThePanelAndMenusShowTheEffectsProgramsNamesAndValues)
{
    COptionMenu& presets = *EditorTestPeer(editor()).getPresetsMenu();
    for (int i : {0, 31, 32, 127}) {
        char name[kNameTextSize];
        plugin().core().programNameAt(i, name);
        // Entries are numbered from 1 while programs count from 0, so program 31 reads "32" before
        // its name.
        EXPECT_EQ(presets.getEntry(i), std::to_string(i + 1) + " " + name);
    }
    EXPECT_EQ(programName(), "1 Rombo");
    dispatch(effSetProgram, 0, 41);
    idle();
    EXPECT_TRUE(presets.isCheckEntry(41));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(slider(i).valueText(), expectedText(i)) << i;

    // Controller -1 makes playMidi() send a program change; program 5 is shown as 6.
    playMidi(plugin(), -1, 5);
    idle();
    EXPECT_EQ(programName(), "6 Drone");
    char name[] = "Night Shift";
    dispatch(effSetProgramName, 0, 0, name);
    idle();
    EXPECT_EQ(programName(), "6 Night Shift");

    // A program chunk of program 4 loaded into program 1.
    dispatch(effSetProgram, 0, 3);
    // Index 1 asks for the current program alone, not the whole bank.
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 1, 0, &data);
    // The effect owns the memory behind the pointer, so the bytes are copied before further calls
    // can change it.
    const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    dispatch(effSetProgram, 0, 0);
    dispatch(effSetChunk, 1, size, const_cast<char*>(chunk.data()));
    idle();
    // The name travels with the chunk, but the number stays that of the program it was loaded
    // into.
    EXPECT_EQ(programName(), "1 Wagons Trail");

    plugin().setParameter(kLearnIndex, float(kTuning));
    playMidi(plugin(), 40, 127);
    idle();
    EXPECT_EQ(slider(kTuning).valueText(), "7030 Hz");
    // No parameter changes here, so the slider has to rewrite its text on the new rate alone.
    plugin().setSampleRate(96000.0f);
    idle();
    EXPECT_EQ(slider(kDelay).valueText(), expectedText(kDelay)) << "delay times follow the rate";
}

TEST_F(EditorEffectTest, TheVersionLineTellsWhetherTheProcessorHasSse)
{
    for (bool sse : {true, false}) {
        fakeSystem().hasSse = sse;
        // SetUp() and each earlier pass leave the editor open; it is closed so that the next
        // opening meets the new flag.
        dispatch(effEditClose);
        ASSERT_TRUE(openEditor());
        EXPECT_STREQ(EditorTestPeer(editor()).getAboutView()->getText(), sse ? "Version 1.0b With SSE" : "Version 1.0b No SSE");
    }
}

}  // namespace
