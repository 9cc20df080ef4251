#include "editor_fixture.h"

#include "editor/midi_learn_view.h"
#include "editor/panel_text.h"
#include "platform/gui/text.h"
#include "tests/support/event_list.h"
#include "tests/support/editor_test_peer.h"

CPoint centreOf(const CRect& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

void clickAndHold(CPoint where, long buttons)
{
    headlessScreen().press(where, buttons);
    headlessScreen().move(where, buttons);
    headlessScreen().release(where, buttons);
}

void playMidi(EffectPlugin& effect, int controller, int value)
{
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

void EditorTest::SetUp()
{
    fakeSystem().reset();
    headlessScreen().reset();
    RecordingHost::reset();
    effect = (new EffectPlugin(RecordingHost::callback))->getAeffect();
}

void EditorTest::TearDown()
{
    dispatch(effClose);
    headlessScreen().reset();
    fakeSystem().reset();
}

VstIntPtr EditorTest::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

EffectPlugin& EditorTest::plugin() const
{
    return *static_cast<EffectPlugin*>(static_cast<AudioEffect*>(effect->object));
}

EffectEditor& EditorTest::editor() const { return *plugin().effectEditor(); }

CFrame& EditorTest::frame() const { return *editor().getFrame(); }

bool EditorTest::openEditor()
{
    const bool opened = dispatch(effEditOpen, 0, 0, &hostWindow) == 1;
    idle();
    return opened;
}

void EditorTest::play()
{
    playScript([this] { idle(); });
    idle();  // news that the last step left is applied and drawn
}

Automation EditorTest::takeAutomation()
{
    Automation found;
    const std::vector<HostCall>& calls = RecordingHost::calls();
    for (; automationSeen < calls.size(); ++automationSeen)
        if (calls[automationSeen].opcode == audioMasterAutomate)
            found.emplace_back(calls[automationSeen].index, calls[automationSeen].opt);
    return found;
}

CControl& EditorTest::control(int index) const { return *EditorTestPeer(editor()).controlRecord(index).control; }

int EditorTest::hiddenPixels(std::string_view text, const CRect& box, TextAlign align, const GlyphFace& face) const
{
    const Framebuffer& window = headlessScreen().window();
    Framebuffer alone(window.width(), window.height());
    drawTextInBox(alone, alone.bounds(), box, text, {255, 255, 255}, align, face);
    int hidden = 0;
    for (int y = 0; y < alone.height(); ++y)
        for (int x = 0; x < alone.width(); ++x)
            if (alone.pixel(x, y) == 0xffffffu) hidden += window.pixel(x, y) != kPanelText.pixel();
    return hidden;
}
