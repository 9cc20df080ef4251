// MIDI input for rendering: Standard MIDI Files through their tempo map, and
// the plain-text event list.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/lib/midi_text.h"
#include "host/lib/standard_midi_file.h"

using namespace vsthost;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds small MIDI files in memory, reads them back at a given sample rate and compares frames
// and message bytes; the text event list is checked in the same way from literal strings. A
// track's events pass through withEnd, then midiFile, which wraps header and tracks with this
// function: four type letters, the body's length with the high byte first, then the body. Files
// with faults are made by the same helpers, so that each differs from a good one in a single
// respect.
Bytes chunk(const char* type, const Bytes& body)
{
    Bytes out(type, type + 4);
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(size >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes midiFile(std::uint16_t format, std::uint16_t division, const std::vector<Bytes>& tracks)
{
    // The high bytes of format and track count are fixed at 0, so both must stay below 256. The
    // division keeps both bytes: 0xE728 becomes E7 28.
    Bytes file = chunk("MThd", {0, static_cast<std::uint8_t>(format), 0, static_cast<std::uint8_t>(tracks.size()),
                                static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)});
    for (const Bytes& track : tracks) {
        const Bytes body = chunk("MTrk", track);
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

// A delta time of 0, then the end-of-track meta event with length 0.
const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

Bytes withEnd(Bytes events)
{
    events.insert(events.end(), kEndOfTrack.begin(), kEndOfTrack.end());
    return events;
}

// The count must not exceed the size, or the unsigned subtraction wraps round to a huge length.
Bytes withoutLast(Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

std::vector<TimedMidiEvent> expectRead(const Bytes& file, double rate)
{
    MidiFileResult result = readStandardMidiFile(file, rate);
    // Not an ASSERT, which cannot be used in a function that returns a value; callers check the
    // number of events before they index.
    EXPECT_EQ(result.error, "");
    return result.events;
}

TEST(StandardMidiFile, FollowsTheTempoMapAcrossTracksWithRunningStatus)
{
    // 96 ticks a quarter; 120 bpm until tick 96, then 240 bpm.
    const Bytes tempo = withEnd({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,    // 500000 us
                                 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90});  // 250000 us at 96
    // Delta times count from the event before. The last one, 83 00, is 3 * 128 + 0 = 384 ticks,
    // which leads from 96 to 480. The controller spells out its status, as a system exclusive ends
    // running status.
    const Bytes notes = withEnd({
        0x00, 0x90, 0x3C, 0x64,              // tick 0: note on
        0x30, 0x3C, 0x00,                    // tick 48: running status
        0x30, 0xF0, 0x03, 0x01, 0x02, 0xF7,  // tick 96: system exclusive, passed over
        0x00, 0xB0, 0x07, 0x40,              // tick 96: controller
        0x00, 0xFF, 0x06, 0x01, 0x41,        // a marker, passed over
        0x83, 0x00, 0xC0, 0x05,              // tick 480 (two-byte delta): program change
    });
    const auto events = expectRead(midiFile(1, 96, {tempo, notes}), 44100.0);
    // Six events went in before the end of track; the system exclusive and the marker leave
    // nothing behind.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_EQ(events[0].bytes, (std::array<std::uint8_t, 3>{0x90, 0x3C, 0x64}));
    EXPECT_EQ(events[1].frame, 11025);  // a quarter of a second
    EXPECT_EQ(events[1].bytes, (std::array<std::uint8_t, 3>{0x90, 0x3C, 0x00}));
    // The tempo track's 96 ticks at 500000 us are half a second. The change to 250000 us falls on
    // this same tick, so it must not shorten the time before it.
    EXPECT_EQ(events[2].frame, 22050);
    EXPECT_EQ(events[2].bytes, (std::array<std::uint8_t, 3>{0xB0, 0x07, 0x40}));
    EXPECT_EQ(events[3].frame, 22050 + 4 * 11025);  // four quarters at 240 bpm
    // A program change has one data byte, so the third byte is filled with 0.
    EXPECT_EQ(events[3].bytes, (std::array<std::uint8_t, 3>{0xC0, 0x05, 0x00}));
}

TEST(StandardMidiFile, TimeCodeDivisionCountsTicksPerSecond)
{
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
    const Bytes track = withEnd({0x83, 0x74, 0xB0, 0x01, 0x02});  // tick 500
    // The high byte E7 is -25 as a signed number, which marks time code; the low byte 28 is 40.
    // The delta 83 74 is 3 * 128 + 116 = 500 ticks, half a second, or 24000 frames at 48000, with
    // no tempo involved.
    const auto events = expectRead(midiFile(0, 0xE728, {track}), 48000.0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].frame, 24000);
}

struct BadFile {
    const char* name;
    Bytes bytes;
    const char* errorPart;
};

// Prints the name alone, in place of a dump of the file's bytes.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

class BrokenMidiFiles : public testing::TestWithParam<BadFile> {};

TEST_P(BrokenMidiFiles, AreRefusedWithAReason)
{
    const MidiFileResult result = readStandardMidiFile(GetParam().bytes, 44100.0);
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
    // A refused file hands over no events, so a caller cannot render part of it by mistake.
    EXPECT_TRUE(result.events.empty());
}

// MissingTrack cuts 12 bytes, the second track's 8-byte chunk header and 4-byte body, while the
// file header still promises two. A byte below 80 is data and one from 80 up is a status, which is
// what the last and the DataWithoutStatus cases turn on. The names become test names, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenMidiFiles,
    testing::Values(
        BadFile{"NotMidi", Bytes(20, 'x'), "not a standard MIDI file"},
        BadFile{"FormatTwo", midiFile(2, 96, {kEndOfTrack}), "format 2"},
        BadFile{"MissingTrack", withoutLast(midiFile(1, 96, {kEndOfTrack, kEndOfTrack}), 12), "1 of 2 tracks"},
        BadFile{"DataWithoutStatus", midiFile(0, 96, {withEnd({0x00, 0x40, 0x40})}), "without a status"},
        BadFile{"TruncatedMessage", midiFile(0, 96, {{0x00, 0x90, 0x3C}}), "track 1: truncated"},
        BadFile{"StatusInsideMessage", midiFile(0, 96, {withEnd({0x00, 0x90, 0x3C, 0x80})}), "status byte inside"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(MidiText, ReadsEveryKindOfLine)
{
    // The text also mixes in line ends with a carriage return, leading blanks, an empty line and a
    // comment after an event.
    const MidiTextResult result = parseMidiText(
        "# a comment line\n"
        "0 cc 1 7 100\r\n"
        "\n"
        "  12 pc 16 5   # program change\n"
        "12 on 2 60 127\n"
        "300 off 2 60 0\n"
        "4410 raw B0 07 40\n"
        "4411 raw f8\n");
    ASSERT_EQ(result.error, "");
    // Channels are written from 1 but stored from 0 in the status byte's low half: channel 16
    // gives CF, channel 2 gives 91. Raw bytes are hexadecimal in either case, and unused places
    // are 0. The two events at frame 12 keep the order of their lines.
    const std::vector<TimedMidiEvent> expected = {{0, {0xB0, 7, 100}},  {12, {0xCF, 5, 0}},      {12, {0x91, 60, 127}},
                                                  {300, {0x81, 60, 0}}, {4410, {0xB0, 7, 0x40}}, {4411, {0xF8, 0, 0}}};
    ASSERT_EQ(result.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result.events[i].frame, expected[i].frame) << i;
        EXPECT_EQ(result.events[i].bytes, expected[i].bytes) << i;
    }
}

TEST(MidiText, NamesTheFirstBadLine)
{
    // Line numbers start at 1. Channels 0 and 17 lie just outside 1 to 16, and 128 just above the
    // highest data value, 127.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 cc 1 7 100\nx cc 1 7 100\n", "line 2: bad frame \"x\""},
        {"-5 cc 1 7 1\n", "line 1: bad frame \"-5\""},
        {"0 cc 0 7 100\n", "line 1: bad channel \"0\""},
        {"0 cc 17 7 100\n", "line 1: bad channel \"17\""},
        {"0 cc 1 128 0\n", "line 1: bad controller \"128\""},
        {"0 pc 1\n", "line 1: missing program"},
        {"0 on 1 60\n", "line 1: missing velocity"},
        {"0 raw\n", "line 1: missing bytes"},
        {"0 raw 1G0\n", "line 1: bad byte \"1G0\""},
        {"0 raw B0 07 40 01\n", "line 1: unexpected \"01\""},
        {"0 bend 1 0 64\n", "line 1: unknown event kind \"bend\""},
        {"0\n", "line 1: missing event kind"},
    };
    for (const auto& c : cases) {
        const MidiTextResult result = parseMidiText(c.text);
        EXPECT_EQ(result.error, c.error) << c.text;
        // The first case has a good line before the bad one, and even that event is dropped.
        EXPECT_TRUE(result.events.empty()) << c.text;
    }
}

}  // namespace
