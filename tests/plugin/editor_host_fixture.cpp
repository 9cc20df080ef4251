/*
 * Plays the host's part for the editor tests. SetUp() clears the fakes and the recorded calls
 * before it constructs the effect, and TearDown() closes the effect before it resets the screen
 * and the system. The editor takes up news during idle(), so openEditor() and play() both finish
 * with one.
 */
#include "editor_host_fixture.h"

#include "tests/support/editor_test_peer.h"
#include "tests/support/event_list.h"

void playMidi(EffectPlugin& effect, int controller, int value)
{
    // Has to outlive processReplacing(), because the effect reads the list during the block it was
    // sent for.
    EventList events;
    if (controller < 0)
        events.programChange(0, 1, value);
    else
        events.controlChange(0, 1, controller, value);
    effect.processEvents(events.events());
    float left[16] = {}, right[16] = {}, outLeft[16] = {}, outRight[16] = {};
    float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
    effect.processReplacing(inputs, outputs, 16);
}

void EditorHostTest::SetUp()
{
    fakeSystem().reset();
    headlessScreen().reset();
    RecordingHost::reset();
    // Not deleted here or in TearDown(): effClose ends its life.
    effect = (new EffectPlugin(RecordingHost::callback))->getAeffect();
}

void EditorHostTest::TearDown()
{
    dispatch(effClose);
    headlessScreen().reset();
    fakeSystem().reset();
}

VstIntPtr EditorHostTest::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

EffectPlugin& EditorHostTest::plugin() const
{
    // The void pointer holds an AudioEffect, so it goes back to that type first; a direct cast to
    // EffectPlugin could give a wrong address.
    return *static_cast<EffectPlugin*>(static_cast<AudioEffect*>(effect->object));
}

bool EditorHostTest::openEditor()
{
    const bool opened = dispatch(effEditOpen, 0, 0, &hostWindow) == 1;
    idle();
    return opened;
}

void EditorHostTest::play()
{
    playScript([this] { idle(); });
    idle();  // news that the last step left is applied and drawn
}

HostAutomation EditorHostTest::takeAutomation()
{
    HostAutomation found;
    const std::vector<HostCall>& calls = RecordingHost::calls();
    // The position moves past calls of every opcode and is not wound back when a test empties
    // calls().
    for (; automationSeen < calls.size(); ++automationSeen)
        if (calls[automationSeen].opcode == audioMasterAutomate)
            found.emplace_back(calls[automationSeen].index, calls[automationSeen].opt);
    return found;
}

CControl& EditorHostTest::control(int index) const { return *EditorTestPeer(editor()).controlRecord(index).control; }
