// The VST 2 edge's event lists as the core reads them: MIDI entries in
// order, other kinds of event and null entries passed over.
#include <gtest/gtest.h>

#include "platform/system/fake/fake_system.h"
#include "plugin/effect_plugin.h"
#include "tests/support/recording_host.h"
#include "tests/support/event_list.h"

namespace {

TEST(EdgeEventList, MidiBehindOtherKindsAndNullEntriesIsDelivered)
{
    fakeSystem().reset();
    EffectPlugin effect(RecordingHost::callback);
    BankImage image = effect.core().bankImage();
    image.parameters[kMix].midiCc = 7;
    image.parameters[kTimbre].midiCc = 8;
    effect.setChunk(&image, VstInt32(sizeof image), false);

    EventList list;
    list.sysex(0).controlChange(0, 1, 7, 0).empty().controlChange(1, 1, 8, 127);
    EXPECT_EQ(effect.processEvents(list.events()), 1);
    float in[2][4] = {}, out[2][4] = {};
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
    effect.processReplacing(inputs, outputs, 4);
    EXPECT_EQ(effect.getParameter(kMix), 0.0f);
    EXPECT_EQ(effect.getParameter(kTimbre), 1.0f);
}

}  // namespace
