// The state a host keeps: saved and loaded through streams of any step,
// byte-equal again after the round trip, and refused whole when empty,
// short, damaged or not ours; a learned controller goes back to the host as
// a parameter event marked not to be recorded; the host's bypass.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/lib/clap_instance.h"

namespace {

struct Loaded {
    std::unique_ptr<vsthost::ClapModule> module;
    std::unique_ptr<vsthost::ClapInstance> instance;
};

Loaded load(vsthost::ClapHostOptions options = {})
{
    Loaded loaded;
    std::string error;
    loaded.module = vsthost::ClapModule::load(CLAP_MODULE, error);
    EXPECT_NE(loaded.module, nullptr) << error;
    if (loaded.module)
        loaded.instance = std::make_unique<vsthost::ClapInstance>(*loaded.module, loaded.module->descriptor(0)->id,
                                                                  options);
    return loaded;
}

TEST(ClapState, RoundTripsByteEqualThroughStreamsOfOneToSevenBytesACall)
{
    Loaded first = load();
    ASSERT_TRUE(first.instance && first.instance->ok());
    // Something to keep: a value and a program of its own.
    first.instance->flush({vsthost::clapParamEvent(0, 3, 0.25), vsthost::clapMidiEvent(0, 0xC0, 2, 0)});
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(first.instance->saveState(saved));
    for (std::size_t step = 1; step <= 7; ++step) {
        std::vector<std::uint8_t> again;
        ASSERT_TRUE(first.instance->saveState(again, step));
        EXPECT_EQ(again, saved) << "written " << step << " bytes a call";
        Loaded second = load();
        ASSERT_TRUE(second.instance->loadState(saved, step)) << "read " << step << " bytes a call";
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(second.instance->saveState(back, 23));
        EXPECT_EQ(back, saved) << "read " << step << " bytes a call";
    }
}

TEST(ClapState, EmptyShortDamagedOrForeignStateIsRefusedAndChangesNothing)
{
    Loaded loaded = load();
    ASSERT_TRUE(loaded.instance && loaded.instance->ok());
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(loaded.instance->saveState(saved));
    std::vector<std::uint8_t> damaged = saved;
    damaged[100] ^= 0x40;
    std::vector<std::uint8_t> longer = saved;
    longer.push_back(0);
    const std::vector<std::vector<std::uint8_t>> refused = {
        {}, {saved.begin(), saved.end() - 1}, damaged, longer, std::vector<std::uint8_t>(9648, 0x55),
        std::vector<std::uint8_t>(3 << 20, 0x13)};
    for (const auto& bytes : refused) {
        EXPECT_FALSE(loaded.instance->loadState(bytes, 17)) << bytes.size() << " bytes";
        std::vector<std::uint8_t> after;
        ASSERT_TRUE(loaded.instance->saveState(after));
        EXPECT_EQ(after, saved) << bytes.size() << " bytes";
    }
    EXPECT_FALSE(loaded.instance->logLines().empty());
}

TEST(ClapState, ALearnedControllerIsSentUnrecordedAndMarksTheStateDirty)
{
    Loaded loaded = load();
    ASSERT_TRUE(loaded.instance && loaded.instance->ok());
    ASSERT_TRUE(loaded.instance->activate(48000.0, 1, 256));
    ASSERT_TRUE(loaded.instance->startProcessing());
    std::vector<float> left(256), right(256);
    float* channels[2] = {left.data(), right.data()};
    // Learn Mix (learn request 3 arrives as the editor sends it), then move it.
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(loaded.instance->saveState(saved));
    const std::int32_t controller = 21;
    std::memcpy(&saved[12 + 3 * 36 + 8], &controller, sizeof controller);  // record, then Mix's midiCc
    // The record's sum covers every byte before it: re-sum after the change.
    std::uint32_t sum = 2166136261u;
    for (std::size_t i = 0; i + 4 < saved.size(); ++i) sum = (sum ^ saved[i]) * 16777619u;
    std::memcpy(&saved[saved.size() - 4], &sum, sizeof sum);
    ASSERT_TRUE(loaded.instance->loadState(saved));
    loaded.instance->sent().clear();
    loaded.instance->process(channels, {2}, channels, {2}, 256, {vsthost::clapMidiEvent(40, 0xB0, 21, 127)});
    const std::vector<vsthost::ClapOutputEvent>& sent = loaded.instance->sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, clap::kEventParamValue);
    EXPECT_EQ(sent[0].paramId, 3u);
    EXPECT_EQ(sent[0].value, 1.0);
    EXPECT_EQ(sent[0].flags & clap::kEventDontRecord, clap::kEventDontRecord);
    // A program change asks for the main thread, which rescans and marks dirty.
    loaded.instance->process(channels, {2}, channels, {2}, 256, {vsthost::clapMidiEvent(0, 0xC0, 5, 0)});
    loaded.instance->idle();
    EXPECT_GE(loaded.instance->dirtyMarks(), 1);
    EXPECT_GE(loaded.instance->rescans(), 1);
    EXPECT_TRUE(loaded.instance->threadFaults().empty());
}

TEST(ClapState, AStateSavedOffTheMainThreadIsSavedAndTheHostLogHearsOfItOnce)
{
    Loaded loaded = load();
    ASSERT_TRUE(loaded.instance && loaded.instance->ok());
    std::vector<std::uint8_t> first, second;
    std::thread other([&] {
        EXPECT_TRUE(loaded.instance->saveState(first));
        EXPECT_TRUE(loaded.instance->saveState(second));
    });
    other.join();
    EXPECT_EQ(first, second);
    ASSERT_EQ(loaded.instance->logLines().size(), 1u);
    EXPECT_NE(loaded.instance->logLines()[0].find("off the host's main thread"), std::string::npos);
}

}  // namespace

namespace {

// The host's bypass: flagged as such, and from its frame on the output
// fades to the dry input within 10 ms, while the effect runs on beneath.
TEST(ClapBypass, TheBypassParameterFadesToTheDryInputWithinTenMilliseconds)
{
    Loaded loaded = load();
    ASSERT_TRUE(loaded.instance && loaded.instance->ok());
    const auto* params = loaded.instance->extension<clap::PluginParams>(clap::kExtParams);
    ASSERT_NE(params, nullptr);
    ASSERT_EQ(params->count(&loaded.instance->table()), 13u);
    clap::ParamInfo info{};
    ASSERT_TRUE(params->getInfo(&loaded.instance->table(), 12, &info));
    EXPECT_STREQ(info.name, "Bypass");
    EXPECT_EQ(info.flags & (clap::kParamIsBypass | clap::kParamIsStepped), clap::kParamIsBypass | clap::kParamIsStepped);

    constexpr double kRate = 48000.0;
    constexpr std::uint32_t kBlock = 1024;
    ASSERT_TRUE(loaded.instance->activate(kRate, 1, kBlock));
    ASSERT_TRUE(loaded.instance->startProcessing());
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    for (std::uint32_t i = 0; i < kBlock; ++i) left[i] = right[i] = 0.25f * std::sin(0.02f * float(i));
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    const std::vector<std::uint32_t> stereo = {2};
    loaded.instance->process(inputs, stereo, outputs, stereo, kBlock, {});
    constexpr std::uint32_t kAt = 100;
    loaded.instance->process(inputs, stereo, outputs, stereo, kBlock, {vsthost::clapParamEvent(kAt, 12, 1.0)});
    const auto settled = kAt + static_cast<std::uint32_t>(0.010 * kRate);
    for (std::uint32_t i = settled; i < kBlock; ++i) {
        ASSERT_EQ(outLeft[i], left[i]) << "frame " << i;
        ASSERT_EQ(outRight[i], right[i]) << "frame " << i;
    }
    double value = 0.0;
    EXPECT_TRUE(params->getValue(&loaded.instance->table(), 12, &value));
    EXPECT_EQ(value, 1.0);
}

}  // namespace
