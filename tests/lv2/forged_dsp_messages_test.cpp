// The DSP's side of hostile input, under the address sanitizer: every
// message the editor may send, forged with hostile values, wrong types and
// sizes that lie, each alone in an input sequence of exactly its own size on
// the heap, is read only within what it holds; so is a sequence whose last
// event claims more than the sequence has. The sound stays a number.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include "forged_messages.h"
#include "host/lib/lv2_urid_map.h"
#include "lv2/bundle_layout.h"
#include "lv2/ui_messages.h"

extern "C" const LV2_Descriptor* lv2_descriptor(std::uint32_t index);

using namespace lv2bundle;

namespace {

constexpr std::uint32_t kBlock = 64;

// One sequence holding one event of this body, on the heap at exactly its size.
std::unique_ptr<std::uint64_t[]> sequenceOf(std::uint32_t type, const std::vector<std::uint8_t>& body,
                                            std::uint32_t statedBodySize)
{
    const std::size_t bytes = sizeof(LV2_Atom_Sequence) + sizeof(LV2_Atom_Event) + body.size();
    auto memory = std::make_unique<std::uint64_t[]>((bytes + 7) / 8);
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(memory.get());
    sequence->atom.type = 0;
    sequence->atom.size = static_cast<std::uint32_t>(bytes - sizeof(LV2_Atom));
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    auto* event = reinterpret_cast<LV2_Atom_Event*>(sequence + 1);
    event->time.frames = 0;
    event->body.type = type;
    event->body.size = statedBodySize;
    if (!body.empty()) std::memcpy(event + 1, body.data(), body.size());
    return memory;
}

TEST(ForgedDspMessages, AreReadOnlyWithinTheirSizeAndLeaveTheSoundANumber)
{
    vsthost::Lv2UridMap map;
    const LV2_Feature mapFeature{LV2_URID__map, map.mapFeature()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    const LV2_Descriptor& descriptor = *lv2_descriptor(0);
    LV2_Handle plugin = descriptor.instantiate(&descriptor, 44100.0, LV2_BUNDLE, features);
    ASSERT_NE(plugin, nullptr);
    float controls[kControlPortCount] = {};
    std::vector<float> input(kBlock, 0.3f), left(kBlock), right(kBlock);
    alignas(8) std::uint8_t notify[16384];
    for (std::uint32_t port = 0; port < kControlPortCount; ++port) descriptor.connect_port(plugin, port, &controls[port]);
    descriptor.connect_port(plugin, kAudioInLeft, input.data());
    descriptor.connect_port(plugin, kAudioInRight, input.data());
    descriptor.connect_port(plugin, kAudioOutLeft, left.data());
    descriptor.connect_port(plugin, kAudioOutRight, right.data());
    descriptor.connect_port(plugin, kNotifyOut, notify);
    descriptor.activate(plugin);

    const MessageUrids messages(*map.mapFeature());
    const auto run = [&](const std::unique_ptr<std::uint64_t[]>& sequence) {
        descriptor.connect_port(plugin, kEventsIn, sequence.get());
        auto* out = reinterpret_cast<LV2_Atom*>(notify);
        out->type = 0;
        out->size = sizeof notify - sizeof(LV2_Atom);
        descriptor.run(plugin, kBlock);
    };
    for (const std::vector<std::uint8_t>& body : forged::toTheDsp(messages)) {
        run(sequenceOf(messages.atomObject, body, static_cast<std::uint32_t>(body.size())));
        // The same event claiming more than the sequence holds.
        run(sequenceOf(messages.atomObject, body, static_cast<std::uint32_t>(body.size()) + 64));
    }
    bool finite = true;
    for (std::uint32_t i = 0; i < kBlock; ++i) finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]);
    EXPECT_TRUE(finite);
    descriptor.deactivate(plugin);
    descriptor.cleanup(plugin);
}

}  // namespace
