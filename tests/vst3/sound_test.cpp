// The VST 3 build sounds bit for bit as the VST 2 module does: the ten demo
// programs from silence and the demo's two inputs at every block length, and
// the host's points (mapped controllers, program changes, parameters) acting
// at the frames where the VST 2 module takes the same MIDI.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo/plucked_phrase.h"
#include "edge/program_state.h"
#include "interface/control_indices.h"
#include "tests/support/vst2_rendering.h"
#include "tests/support/vst3_hosting.h"
#include "vst3/parameter_layout.h"

namespace {

using vst2render::bankWithLearnedControllers;
using vst2render::blockLengths;
using vst2render::demoInputs;
using vst2render::firstDifference;
using vst2render::Input;
using vst2render::kMaxBlock;
using vst2render::kSeconds;
using vst2render::renderVst2;
using vst2render::Rendering;
constexpr double kSampleRate = vst2render::kRate;
using vst3plugin::controllerParamId;
using vst3plugin::kProgramParamId;

// What a VST 3 host sends for one MIDI message: a mapped controller's point,
// or the program choice's.
struct Point {
    // Counted from the start of the whole rendering, not of a block; renderVst3 turns it into an
    // offset within the block.
    std::int64_t frame;
    vst3::ParamID id;
    double value;
};

// Keeps the order of the events, which renderVst3 relies on, and passes over messages other than
// controllers and program changes.
std::vector<Point> pointsFor(const std::vector<vsthost::TimedMidiEvent>& midi)
{
    std::vector<Point> points;
    for (const vsthost::TimedMidiEvent& event : midi) {
        // The high four bits tell the kind of message and the low four the channel, so 0xB1 is a
        // controller on channel 1, counted from 0.
        const int status = event.bytes[0] & 0xF0;
        const int channel = event.bytes[0] & 0x0F;
        // The data byte, 0 to 127, is scaled to the 0 to 1 a parameter's point carries: 90 becomes
        // about 0.709.
        if (status == 0xB0)
            points.push_back({event.frame, controllerParamId(channel, event.bytes[1]), event.bytes[2] / 127.0});
        else if (status == 0xC0)
            points.push_back({event.frame, kProgramParamId, vst3plugin::programValue(event.bytes[1])});
    }
    return points;
}

// The points must be sorted by frame, since they are walked once, and the lengths must not add up
// to more than the input's frames, since input and output are indexed by the running start. An
// empty bank means that the plug-in keeps its own programs and is told the program by a point.
Rendering renderVst3(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                     const std::vector<std::uint8_t>& bank, const std::vector<Point>& points)
{
    Rendering out{std::vector<float>(input.frames()), std::vector<float>(input.frames())};
    std::string error;
    const auto plugin = vst3test::running(VST3_BUNDLE, kSampleRate, kMaxBlock, error);
    EXPECT_TRUE(plugin) << error;
    // The expectation above only records the failure; this return keeps the null plug-in from
    // being used and hands back silence of the full length.
    if (!plugin) return out;
    vsthost::ParameterChanges changes(vst3test::kListRoom);
    if (!bank.empty()) {
        EXPECT_TRUE(vst3test::takesState(*plugin, encodeState(bank, program)));
    } else {
        // The host's choice of program, in a block of no frames.
        vst3test::addPoint(changes, kProgramParamId, 0, vst3plugin::programValue(program));
        // With no frames there is no sound to read or write, hence the null buffers. The list is
        // cleared before the first real block, so the choice is not sent twice.
        plugin->processBlock(nullptr, nullptr, 0, &changes, nullptr);
    }
    std::size_t start = 0;
    std::size_t next = 0;
    for (const std::uint32_t frames : lengths) {
        changes.clear();
        // A block takes the points from its start up to, but not including, its end. In blocks of
        // 64, frame 777 falls in the block that starts at 768 and gets offset 9; a point at frame
        // 832 would wait for the next block.
        for (; next < points.size() && points[next].frame < static_cast<std::int64_t>(start + frames); ++next)
            EXPECT_TRUE(vst3test::addPoint(changes, points[next].id,
                                           static_cast<vst3::int32>(points[next].frame - std::int64_t(start)),
                                           points[next].value));
        float* inputs[2] = {const_cast<float*>(&input.left[start]), const_cast<float*>(&input.right[start])};
        float* outputs[2] = {&out.left[start], &out.right[start]};
        plugin->processBlock(inputs, outputs, static_cast<int>(frames), &changes, nullptr);
        start += frames;
    }
    return out;
}

TEST(Vst3Sound, TheDemoProgramsSoundAsTheVst2ModuleAtEveryBlockLength)
{
    const std::vector<Input> inputs = demoInputs();
    // Length 0 asks blockLengths for random lengths. The list is made once for each input and
    // given to both renderers, so both are cut at the same frames.
    for (const std::uint32_t length : {1u, 64u, 512u, 4096u, 0u}) {
        for (const Input& input : inputs) {
            const std::vector<std::uint32_t> lengths = blockLengths(input.signal.frames(), length);
            for (int program = 0; program < 10; ++program) {
                const Rendering vst2 = renderVst2(VST2_MODULE, input.signal, program, lengths, {}, {});
                const Rendering vst3 = renderVst3(input.signal, program, lengths, {}, {});
                // A result of -1 means that no sample differs; anything else fails the test.
                EXPECT_EQ(firstDifference(vst2, vst3), -1)
                    << "program " << program << ", " << input.name << ", blocks of " << length
                    << (length ? "" : " (random lengths)");
            }
        }
    }
}

TEST(Vst3Sound, MappedControllersAndProgramChangesActAtTheFramesTheVst2ModuleTakesTheirMidiAt)
{
    // Controller 7 is learned by both kMix and kVolume, so one point has to move two parameters.
    const std::vector<std::uint8_t> bank = bankWithLearnedControllers(VST2_MODULE, {{kMix, 7}, {kDelay, 74}, {kVolume, 7}});
    // An empty bank would also send renderVst3 down its other branch, so the size is checked
    // before anything is rendered.
    ASSERT_EQ(bank.size(), 9648u);
    // The two events at 5000 must keep their order: the program changes first, then controller 7
    // acts on the new program. The pairs at 40000 and 70000 put a controller one frame after a
    // program change, and 0xB1 and 0xBF use channels other than the first.
    const std::vector<vsthost::TimedMidiEvent> midi = {
        {0, {0xB0, 7, 90}},      {100, {0xB0, 7, 20}},   {777, {0xB0, 74, 127}}, {5000, {0xC0, 3, 0}},
        {5000, {0xB0, 7, 100}},  {12345, {0xB1, 74, 0}}, {40000, {0xC0, 7, 0}},  {40001, {0xBF, 7, 64}},
        {70000, {0xC0, 0, 0}},   {70001, {0xB0, 7, 1}},
    };
    const StereoSignal input = pluckedPhrase(kSampleRate, kSeconds);
    for (const std::uint32_t length : {1u, 64u, 512u, 4096u, 0u}) {
        const std::vector<std::uint32_t> lengths = blockLengths(input.frames(), length);
        const Rendering vst2 = renderVst2(VST2_MODULE, input, 1, lengths, bank, midi);
        const Rendering vst3 = renderVst3(input, 1, lengths, bank, pointsFor(midi));
        EXPECT_EQ(firstDifference(vst2, vst3), -1) << "blocks of " << length;
    }
}

// A parameter's point acts on the very frame it is at, whatever block holds
// it: the same change as a learned controller acting on that frame. The VST 2
// module is sent the controller so that it acts there, the VST 3 build the
// point with the value the controller makes.
TEST(Vst3Sound, ParameterPointsActOnTheirFramesAsALearnedControllerActingThere)
{
    // Each parameter has a controller of its own, so one change makes exactly one MIDI event and
    // moves nothing else.
    const std::vector<std::pair<int, std::int32_t>> learned = {{kTuning, 20}, {kRate, 21}, {kMix, 22},
                                                               {kTimbre, 23}, {kFeedback, 24}, {kGating, 25},
                                                               {kVolume, 26}, {kDelay, 27}};
    const std::vector<std::uint8_t> bank = bankWithLearnedControllers(VST2_MODULE, learned);
    ASSERT_EQ(bank.size(), 9648u);
    std::vector<vsthost::TimedMidiEvent> midi;
    std::vector<Point> points;
    // Adds the same change to both scripts, so the calls below must stay in frame order. A
    // parameter missing from the learned list would get a point but no MIDI event.
    const auto change = [&](std::int64_t frame, int parameter, int data) {
        for (const auto& [index, controller] : learned)
            if (index == parameter) midi.push_back({frame, {0xB0, std::uint8_t(controller), std::uint8_t(data)}});
        // The product is rounded as a float before it is widened. Dividing by 127.0 in double
        // would differ in the last bits, and the renderings are compared bit for bit.
        points.push_back({frame, vst3::ParamID(parameter), double(float(data) * 0.007874016f)});
    };
    change(0, kTuning, 100);
    change(3, kRate, 5);
    change(3, kMix, 127);
    change(1000, kTimbre, 64);
    change(1001, kFeedback, 120);
    // In blocks of 4096 this is the last frame of the first block, and the next change is at
    // offset 0 of the second.
    change(4095, kGating, 0);
    change(4096, kTuning, 10);
    change(20000, kVolume, 90);
    change(20000, kDelay, 3);
    change(30001, kGating, 127);
    change(65000, kRate, 127);
    const StereoSignal input = pluckedPhrase(kSampleRate, kSeconds);
    for (const std::uint32_t length : {1u, 64u, 512u, 4096u, 0u}) {
        const std::vector<std::uint32_t> lengths = blockLengths(input.frames(), length);
        // The timing argument sets this test apart from the one above, which leaves it at its
        // default.
        const Rendering vst2 =
            renderVst2(VST2_MODULE, input, 2, lengths, bank, midi, vst2render::MidiTiming::kActingAtTheFrame);
        const Rendering vst3 = renderVst3(input, 2, lengths, bank, points);
        EXPECT_EQ(firstDifference(vst2, vst3), -1) << "blocks of " << length;
    }
}

}  // namespace
