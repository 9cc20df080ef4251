// Splitting events at absolute frames into per-block lists.
#include <gtest/gtest.h>

#include <vector>

#include "host/lib/midi_schedule.h"

using namespace vsthost;

namespace {

// Checks how a schedule of events at absolute frames is handed out block by block, with each
// event's offset counted from the start of its block. at() builds the events, and contents() turns
// a returned list into offset and value pairs, so that one comparison covers count, order and
// timing. Blocks are asked for in rising order, and rewind() comes before going back to frame 0.
struct Delivered {
    VstInt32 deltaFrames;
    std::uint8_t value;  // the third byte, which tells the events apart
    bool operator==(const Delivered&) const = default;
};

std::vector<Delivered> contents(const VstEvents* list)
{
    std::vector<Delivered> out;
    for (VstInt32 i = 0; i < list->numEvents; ++i) {
        const auto* midi = reinterpret_cast<const VstMidiEvent*>(list->events[i]);
        EXPECT_EQ(midi->type, kVstMidiType);
        EXPECT_EQ(midi->byteSize, static_cast<VstInt32>(sizeof(VstMidiEvent)));
        out.push_back({midi->deltaFrames, static_cast<std::uint8_t>(midi->midiData[2])});
    }
    return out;
}

TimedMidiEvent at(std::int64_t frame, std::uint8_t value) { return {frame, {0xB0, 1, value}}; }

TEST(MidiSchedule, SplitsIntoBlocksWithOffsetsAndKeepsTheOrderOnOneFrame)
{
    // Given out of order; frame 10 holds two events whose order must stay.
    MidiSchedule schedule({at(25, 6), at(10, 4), at(0, 1), at(9, 3), at(10, 5), at(5, 2)});
    // A block ends before its last frame plus one: 9 still belongs to 0..9, while both events at
    // 10 open the next block at offset 0.
    EXPECT_EQ(contents(schedule.nextBlock(0, 10)), (std::vector<Delivered>{{0, 1}, {5, 2}, {9, 3}}));
    EXPECT_EQ(contents(schedule.nextBlock(10, 10)), (std::vector<Delivered>{{0, 4}, {0, 5}}));
    EXPECT_EQ(contents(schedule.nextBlock(20, 10)), (std::vector<Delivered>{{5, 6}}));
    EXPECT_EQ(schedule.nextBlock(30, 10)->numEvents, 0);

    schedule.rewind();
    EXPECT_EQ(contents(schedule.nextBlock(0, 1)), (std::vector<Delivered>{{0, 1}}));
}

TEST(MidiSchedule, EventsBeforeTheBlockComeAtOffsetZero)
{
    MidiSchedule schedule({at(3, 1), at(47, 2), at(52, 3)});
    // Frames 3 and 47 are already past and keep their order at offset 0; 52 - 50 gives 2.
    EXPECT_EQ(contents(schedule.nextBlock(50, 10)), (std::vector<Delivered>{{0, 1}, {0, 2}, {2, 3}}));
}

TEST(MidiSchedule, HoldsMoreEventsInOneBlockThanTheRecordDeclares)
{
    std::vector<TimedMidiEvent> events;
    for (std::uint8_t i = 0; i < 40; ++i) events.push_back(at(i, i));
    MidiSchedule schedule(events);
    const std::vector<Delivered> delivered = contents(schedule.nextBlock(0, 64));
    // Fatal, because the loop below indexes 40 elements.
    ASSERT_EQ(delivered.size(), 40u);
    for (std::uint8_t i = 0; i < 40; ++i) EXPECT_EQ(delivered[i], (Delivered{i, i}));
}

}  // namespace
