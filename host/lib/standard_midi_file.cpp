/*
 * Parses a MIDI file held in memory into channel messages stamped with sample frames. The header
 * gives the time division and the number of tracks; readTrack then appends each track's messages
 * and tempo changes, at absolute ticks, to two lists shared by all tracks. Only when every track
 * has been read are the lists sorted and the ticks turned into seconds by TickClock, since a tempo
 * change in one track governs the events of all the others. An error on the way returns a result
 * without events.
 */
#include "host/lib/standard_midi_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vsthost {

namespace {

constexpr std::uint32_t kDefaultMicrosecondsPerQuarter = 500000;  // 120 beats per minute

// A channel message at its absolute tick. Messages with one data byte leave the last of the three
// bytes at 0.
struct TickedEvent {
    std::uint64_t tick;
    std::array<std::uint8_t, 3> bytes;
};

struct TempoChange {
    std::uint64_t tick;
    std::uint32_t microsecondsPerQuarter;
};

// Bounds-checked big-endian reading over a byte range.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : bytes(data), length(size) {}

    bool atEnd() const { return position >= length; }
    // Subtracting from length keeps a huge count from wrapping around, but needs position <=
    // length. Callers keep that by asking has() before they peek, read or skip, none of which
    // check for themselves.
    bool has(std::size_t count) const { return length - position >= count; }
    std::uint8_t peek() const { return bytes[position]; }
    std::uint8_t byte() { return bytes[position++]; }
    std::uint32_t bigEndian(int count)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = (value << 8) | byte();
        return value;
    }
    // Variable-length quantity: at most four bytes of seven bits.
    bool variableLength(std::uint32_t& value)
    {
        value = 0;
        for (int i = 0; i < 4; ++i) {
            if (!has(1)) return false;
            const std::uint8_t b = byte();
            // The most significant group comes first: 0x81 0x48 gives (1 << 7) | 0x48 = 200. Four
            // groups make 28 bits, so the value cannot overflow.
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    const std::uint8_t* here() const { return bytes + position; }
    void skip(std::size_t count) { position += count; }

private:
    const std::uint8_t* bytes;
    std::size_t length;
    std::size_t position = 0;
};

int dataBytesOf(std::uint8_t status)
{
    // The low four bits are the channel and do not matter here: 0xC5 counts as 0xC0 and takes one
    // data byte.
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Returns an empty string on success, otherwise the reason. The reader is a copy, so the caller's
// position does not move and the caller must skip the chunk itself. A track that runs out of bytes
// between events is accepted without an end-of-track event.
std::string readTrack(ByteReader track, std::vector<TickedEvent>& events, std::vector<TempoChange>& tempi)
{
    std::uint64_t tick = 0;
    std::uint8_t runningStatus = 0;
    while (!track.atEnd()) {
        std::uint32_t delta = 0;
        if (!track.variableLength(delta) || !track.has(1)) return "truncated event";
        tick += delta;
        // Only peeked at: under running status this byte is already the first data byte and must
        // stay unread.
        std::uint8_t status = track.peek();
        if (status == 0xFF) {  // meta event
            track.skip(1);
            if (!track.has(1)) return "truncated meta event";
            const std::uint8_t type = track.byte();
            std::uint32_t length = 0;
            if (!track.variableLength(length) || !track.has(length)) return "truncated meta event";
            if (type == 0x51) {
                if (length != 3) return "tempo event of " + std::to_string(length) + " bytes";
                const std::uint8_t* t = track.here();
                // Three bytes, big-endian: 07 A1 20 gives 500000 microseconds per quarter, or 120
                // beats per minute.
                tempi.push_back({tick, (std::uint32_t{t[0]} << 16) | (std::uint32_t{t[1]} << 8) | t[2]});
            }
            track.skip(length);
            if (type == 0x2F) return {};  // end of track
            // Running status does not last across a meta or system exclusive event; the next
            // channel message must bring its own status byte.
            runningStatus = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {  // system exclusive, passed over
            track.skip(1);
            std::uint32_t length = 0;
            if (!track.variableLength(length) || !track.has(length)) return "truncated system exclusive event";
            track.skip(length);
            runningStatus = 0;
            continue;
        }
        if (status & 0x80) {
            if (status > 0xEF) return "unexpected status byte";
            track.skip(1);
            runningStatus = status;
        } else if (runningStatus == 0) {
            return "data byte without a status";
        }
        // After 90 3C 40, the bytes 00 3C 00 are a delta of 0 and another 0x90 message with data
        // 3C 00.
        TickedEvent event{tick, {runningStatus, 0, 0}};
        const int count = dataBytesOf(runningStatus);
        if (!track.has(static_cast<std::size_t>(count))) return "truncated channel message";
        for (int i = 0; i < count; ++i) {
            const std::uint8_t data = track.byte();
            if (data & 0x80) return "status byte inside a channel message";
            event.bytes[static_cast<std::size_t>(i) + 1] = data;
        }
        events.push_back(event);
    }
    return {};
}

// Converts ticks to seconds along the tempo map (sorted by tick).
class TickClock {
public:
    TickClock(std::uint16_t division, std::vector<TempoChange> tempi) : tempi(std::move(tempi))
    {
        // With the top bit set the high byte is a negative frame rate: 0xE728 has 0xE7 = -25 and
        // 0x28 = 40, so 25 * 40 = 1000 ticks per second, and the tempo map has no effect.
        if (division & 0x8000) {
            // Time code: frames per second (29 stands for 29.97) times ticks per frame.
            const int fps = -static_cast<std::int8_t>(division >> 8);
            const double framesPerSecond = fps == 29 ? 30000.0 / 1001.0 : fps;
            fixedSecondsPerTick = 1.0 / (framesPerSecond * (division & 0xFF));
        } else {
            ticksPerQuarter = division;
        }
    }

    // Adds up the stretches between tempo changes. At 480 ticks per quarter, with a change to
    // 250000 at tick 480, tick 960 lies at 0.5 + 0.25 = 0.75 seconds. Of several changes at one
    // tick the last one holds, as the stretches between them have no length.
    double seconds(std::uint64_t tick) const
    {
        if (fixedSecondsPerTick > 0.0) return static_cast<double>(tick) * fixedSecondsPerTick;
        double elapsed = 0.0;
        std::uint64_t from = 0;
        std::uint32_t tempo = kDefaultMicrosecondsPerQuarter;
        for (const TempoChange& change : tempi) {
            if (change.tick >= tick) break;
            elapsed += secondsFor(change.tick - from, tempo);
            from = change.tick;
            tempo = change.microsecondsPerQuarter;
        }
        return elapsed + secondsFor(tick - from, tempo);
    }

private:
    double secondsFor(std::uint64_t ticks, std::uint32_t tempo) const
    {
        return static_cast<double>(ticks) * tempo / 1e6 / ticksPerQuarter;
    }

    std::vector<TempoChange> tempi;
    double ticksPerQuarter = 1.0;
    double fixedSecondsPerTick = 0.0;
};

}  // namespace

MidiFileResult readStandardMidiFile(const std::vector<std::uint8_t>& bytes, double sampleRate)
{
    MidiFileResult result;
    ByteReader file(bytes.data(), bytes.size());
    // 14 bytes are the tag, the length and the three 16-bit fields, so the reads below need no
    // checks of their own.
    if (!file.has(14) || std::memcmp(file.here(), "MThd", 4) != 0) {
        result.error = "not a standard MIDI file";
        return result;
    }
    file.skip(4);
    const std::uint32_t headerLength = file.bigEndian(4);
    const std::uint32_t format = file.bigEndian(2);
    const std::uint32_t trackCount = file.bigEndian(2);
    const auto division = static_cast<std::uint16_t>(file.bigEndian(2));
    // The test for less than 6 comes first, because the unsigned subtraction would wrap around. A
    // longer header is allowed and its extra bytes are skipped.
    if (headerLength < 6 || !file.has(headerLength - 6)) {
        result.error = "truncated header";
        return result;
    }
    file.skip(headerLength - 6);
    if (format > 1) {
        result.error = "format " + std::to_string(format) + " is not supported (only 0 and 1)";
        return result;
    }
    // Both cases would make TickClock divide by zero.
    if (division == 0 || ((division & 0x8000) && (division & 0xFF) == 0)) {
        result.error = "time division of zero";
        return result;
    }

    std::vector<TickedEvent> ticked;
    std::vector<TempoChange> tempi;
    std::uint32_t tracksRead = 0;
    // Only MTrk chunks count towards trackCount, and whatever follows the last expected track is
    // not looked at.
    while (tracksRead < trackCount && file.has(8)) {
        const bool isTrack = std::memcmp(file.here(), "MTrk", 4) == 0;
        file.skip(4);
        const std::uint32_t length = file.bigEndian(4);
        if (!file.has(length)) {
            result.error = "truncated chunk";
            return result;
        }
        if (isTrack) {  // other chunk types are passed over
            const std::string trackError = readTrack(ByteReader(file.here(), length), ticked, tempi);
            if (!trackError.empty()) {
                result.error = "track " + std::to_string(tracksRead + 1) + ": " + trackError;
                return result;
            }
            ++tracksRead;
        }
        file.skip(length);
    }
    if (tracksRead < trackCount) {
        result.error =
            "file ends after " + std::to_string(tracksRead) + " of " + std::to_string(trackCount) + " tracks";
        return result;
    }

    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    // Tracks were appended one after another, so a stable sort keeps events of one tick in track
    // order, and in their order within a track.
    std::stable_sort(ticked.begin(), ticked.end(), byTick);
    std::stable_sort(tempi.begin(), tempi.end(), byTick);
    const TickClock clock(division, std::move(tempi));
    result.events.reserve(ticked.size());
    // Rounded to the nearest frame: 0.75 seconds at 48000 Hz is frame 36000.
    for (const TickedEvent& event : ticked)
        result.events.push_back({std::llround(clock.seconds(event.tick) * sampleRate), event.bytes});
    return result;
}

}  // namespace vsthost
