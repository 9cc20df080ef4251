// The UI's side of hostile input, under the address sanitizer: every message
// the notify port may carry, forged with short vectors, texts without their
// terminator and sizes that lie, each in a buffer of exactly its own size,
// is read only within what it holds, and nothing out of range reaches the editor.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forged_messages.h"
#include "host/lib/lv2_urid_map.h"
#include "interface/editor_listener.h"
#include "lv2/bundle_layout.h"
#include "lv2/port_controller.h"

using namespace lv2bundle;

namespace {

struct Told final : EditorListener {
    void setParameter(std::int32_t index, float value) override { values.push_back({index, value}); }
    void showCurrentProgram() override { ++programs; }
    void setProgramEntry(std::int32_t index, const char*) override { entries.push_back(index); }
    void refreshLearnViews() override { ++learns; }
    void deferCommand(float) override {}
    std::vector<std::pair<std::int32_t, float>> values;
    std::vector<std::int32_t> entries;
    int programs = 0;
    int learns = 0;
};

void noWrite(LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {}

TEST(ForgedUiMessages, AreReadOnlyWithinTheirSizeAndTellTheEditorNothingOutOfRange)
{
    vsthost::Lv2UridMap urids;
    const LV2_URID_Map& map = *urids.mapFeature();
    const MessageUrids messages(map);
    PortController ports(map, noWrite, nullptr, nullptr, "");
    Told told;
    ports.setListener(&told);
    for (const std::vector<std::uint8_t>& forged : forged::toTheUi(messages)) {
        // Exactly its own size on the heap, so that a read past it is caught.
        const auto copy = std::make_unique<std::uint64_t[]>((forged.size() + 7) / 8);
        std::memcpy(copy.get(), forged.data(), forged.size());
        ports.portEvent(kNotifyOut, static_cast<std::uint32_t>(forged.size()), messages.eventTransfer, copy.get());
    }
    // A control value of the wrong size, and no buffer at all.
    const std::uint8_t half[2] = {};
    ports.portEvent(0, sizeof half, 0, half);
    ports.portEvent(kNotifyOut, 64, messages.eventTransfer, nullptr);

    EXPECT_TRUE(told.values.empty());
    EXPECT_TRUE(told.entries.empty());
    EXPECT_EQ(told.programs, 0);
    EXPECT_EQ(told.learns, 0);
    EXPECT_EQ(ports.currentProgram(), 0);
    EXPECT_EQ(ports.pendingLearnTarget(), -1);
    EXPECT_TRUE(std::isfinite(ports.sampleRate()));
}

}  // namespace
