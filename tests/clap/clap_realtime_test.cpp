// Vexmora.clap's process allocates nothing, frees nothing, takes no lock and
// makes no system call: parameter events splitting the block, MIDI
// controllers a learned parameter follows, program changes, notes and
// transport in the list, the values it sends back, and the editor's changes
// waiting in its outbox. The host side prepares everything before the
// probe's window.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/lib/clap_instance.h"
#include "tests/realtime/audio_thread_probe.h"

namespace {

constexpr std::uint32_t kBlock = 512;
constexpr int kBlocks = 16;

TEST(ClapProcessOnTheAudioThread, AllocatesNothingLocksNothingAndCallsNoSystem)
{
    std::string error;
    const auto module = vsthost::ClapModule::load(CLAP_MODULE, error);
    ASSERT_NE(module, nullptr) << error;
    vsthost::ClapInstance instance(*module, module->descriptor(0)->id);
    ASSERT_TRUE(instance.ok());
    ASSERT_TRUE(instance.activate(44100.0, 1, kBlock));
    ASSERT_TRUE(instance.startProcessing());

    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    for (std::uint32_t i = 0; i < kBlock; ++i) left[i] = right[i] = 0.5f * std::sin(0.05f * float(i));
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    clap::EventNote note{};
    note.header = {sizeof note, 64, clap::kCoreEventSpace, clap::kEventNoteOn, 0};
    vsthost::ClapEventBytes noteBytes;
    noteBytes.bytes.resize(sizeof note);
    std::memcpy(noteBytes.bytes.data(), &note, sizeof note);
    const std::vector<vsthost::ClapEventBytes> events = {
        vsthost::clapParamEvent(0, 0, 0.3), vsthost::clapMidiEvent(3, 0xB0, 7, 100), noteBytes,
        vsthost::clapParamEvent(100, 8, 0.6), vsthost::clapMidiEvent(200, 0xC0, 4, 0),
        vsthost::clapParamEvent(300, 11, 1.0), vsthost::clapMidiEvent(511, 0xB0, 7, 10)};
    clap::EventTransport transport{};
    transport.header = {sizeof transport, 0, clap::kCoreEventSpace, clap::kEventTransport, 0};
    transport.flags = clap::kTransportHasTempo | clap::kTransportIsPlaying;
    transport.tempo = 120.0;
    const std::vector<std::uint32_t> stereo = {2};
    const auto blocks = [&] {
        for (int block = 0; block < kBlocks; ++block) {
            instance.process(inputs, stereo, outputs, stereo, kBlock, events, &transport);
            instance.sent().clear();  // keeps its room
        }
    };
    // Once outside the window, so that every path has been bound and touched.
    blocks();

    const ProbeReport report = runOnAudioThread(blocks);
    EXPECT_EQ(report.allocations, 0) << report;
    EXPECT_EQ(report.frees, 0) << report;
    EXPECT_EQ(report.lockCalls, 0) << report;
    if (report.syscallsWatched) {
        EXPECT_EQ(report.syscalls, 0) << report;
    }
}

}  // namespace
