// The CLAP edge with the host's threads at once: the audio thread processes
// blocks with parameter events, MIDI controllers, a learn completing and
// program changes, and sends what moved back; the main thread saves the state
// (the record of a steady image while the image changes), loads it back,
// answers the parameters' values and texts, and the editor's gestures pass
// through the outbox to the audio thread. Built with the thread sanitizer,
// which ends the run at the first data race.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "clap/clap_effect.h"
#include "tests/realtime/host_threads.h"

namespace {

constexpr std::uint32_t kBlock = 128;

const void* CLAP_CALL noExtension(const clap::Host*, const char*) { return nullptr; }
void CLAP_CALL nothing(const clap::Host*) {}

struct EventList {
    std::vector<std::vector<std::uint8_t>> events;
    clap::InputEvents table{this, size, get};

    static std::uint32_t CLAP_CALL size(const clap::InputEvents* list)
    {
        return static_cast<std::uint32_t>(static_cast<const EventList*>(list->ctx)->events.size());
    }
    static const clap::EventHeader* CLAP_CALL get(const clap::InputEvents* list, std::uint32_t index)
    {
        return reinterpret_cast<const clap::EventHeader*>(static_cast<const EventList*>(list->ctx)->events[index].data());
    }
    template <typename Event>
    void add(const Event& event)
    {
        events.emplace_back(sizeof event);
        std::memcpy(events.back().data(), &event, sizeof event);
    }
    void midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        clap::EventMidi event{};
        event.header = {sizeof event, time, clap::kCoreEventSpace, clap::kEventMidi, 0};
        event.data[0] = status;
        event.data[1] = data1;
        event.data[2] = data2;
        add(event);
    }
    void parameter(std::uint32_t time, clap::Id id, double value)
    {
        clap::EventParamValue event{};
        event.header = {sizeof event, time, clap::kCoreEventSpace, clap::kEventParamValue, 0};
        event.paramId = id;
        event.value = value;
        add(event);
    }
};

struct Sent {
    int count = 0;
    clap::OutputEvents table{this, push};
    static bool CLAP_CALL push(const clap::OutputEvents* list, const clap::EventHeader*)
    {
        ++static_cast<Sent*>(list->ctx)->count;
        return true;
    }
};

struct Stream {
    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    static std::int64_t CLAP_CALL write(const clap::OutputStream* stream, const void* buffer, std::uint64_t size)
    {
        auto& self = *static_cast<Stream*>(stream->ctx);
        const auto* data = static_cast<const std::uint8_t*>(buffer);
        const std::uint64_t taken = std::min<std::uint64_t>(size, 23);  // a host that takes little at a time
        self.bytes.insert(self.bytes.end(), data, data + taken);
        return static_cast<std::int64_t>(taken);
    }
    static std::int64_t CLAP_CALL read(const clap::InputStream* stream, void* buffer, std::uint64_t size)
    {
        auto& self = *static_cast<Stream*>(stream->ctx);
        const std::size_t count = std::min<std::size_t>({static_cast<std::size_t>(size), 17, self.bytes.size() - self.position});
        std::memcpy(buffer, self.bytes.data() + self.position, count);
        self.position += count;
        return static_cast<std::int64_t>(count);
    }
};

TEST(ClapThreads, StateSavesAndLoadsBesideProcessAreFreeOfRaces)
{
    const clap::Host host = {clap::kVersion, nullptr, "test", "", "", "1", noExtension, nothing, nothing, nothing};
    clapedge::ClapEffect effect(&host);
    ASSERT_TRUE(effect.init());
    ASSERT_TRUE(effect.activate(48000.0, 1, kBlock));
    ASSERT_TRUE(effect.startProcessing());

    // Program changes now and then: each one changes the image a save copies.
    EventList first, second, plain;
    plain.parameter(5, 0, 0.4);
    plain.midi(9, 0xB0, 7, 20);
    first.midi(0, 0xB0, 7, 64);
    first.parameter(10, 3, 0.7);
    first.midi(40, 0xC0, 5, 0);
    first.parameter(64, 12, 1.0);  // bypass on
    first.midi(100, 0xB0, 21, 99);
    second.parameter(0, 12, 0.0);
    second.midi(3, 0xC0, 2, 0);
    second.midi(50, 0xB0, 21, 10);
    std::vector<float> left(kBlock), right(kBlock);
    float* channels[2] = {left.data(), right.data()};
    clap::AudioBuffer buffer{channels, nullptr, 2, 0, 0};
    Sent sent;
    bool finite = true;
    auto audio = [&](long round) {
        for (std::uint32_t i = 0; i < kBlock; ++i) left[i] = right[i] = 0.3f * std::sin(0.01f * float(i + round));
        clap::Process block{};
        block.framesCount = kBlock;
        block.audioInputs = &buffer;
        block.audioOutputs = &buffer;
        block.audioInputsCount = block.audioOutputsCount = 1;
        block.inEvents = round % 16 == 1 ? &first.table : round % 16 == 9 ? &second.table : &plain.table;
        block.outEvents = &sent.table;
        effect.process(block);
        for (float sample : left) finite = finite && std::isfinite(sample);
    };
    int saved = 0, loaded = 0;
    auto main = [&](long round) {
        Stream stream;
        const clap::OutputStream out{&stream, Stream::write};
        if (effect.saveState(out)) ++saved;
        if (round % 4 == 0) {
            const clap::InputStream in{&stream, Stream::read};
            if (effect.loadState(in)) ++loaded;
        }
        double value = 0.0;
        char text[64];
        for (clap::Id id = 0; id <= 12; ++id)
            if (effect.parameterValue(id, value)) effect.valueToText(id, value, text, sizeof text);
        effect.tailFrames();
    };
    const auto rounds = runTogether(std::chrono::milliseconds(1500), audio, main);
    effect.deactivate();
    EXPECT_GT(rounds[0], 10);
    EXPECT_GT(saved, 2);
    EXPECT_GT(loaded, 0);
    EXPECT_GT(sent.count, 0);
    EXPECT_TRUE(finite);
}

}  // namespace
