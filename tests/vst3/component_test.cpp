// The plug-in through its interfaces as a host uses them: identity and
// buses, the state (round trips at any read size, refusals, the VST 2
// module's bank handed over), the parameters with their texts, the program
// list, the controller mapping, what the host is told, and the bypass.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edge/program_state.h"
#include "interface/control_indices.h"
#include "tests/support/vst2_bank_container.h"
#include "tests/support/vst2_rendering.h"
#include "tests/support/vst3_hosting.h"
#include "vst3/identity.h"
#include "vst3/parameter_layout.h"

namespace {

using namespace vst3;
using namespace vst3plugin;
using vst3test::addPoint;
using vst3test::lastValue;
using vst3test::stateOf;
using vst3test::takesState;
using vsthost::HandlerCall;
using vsthost::ParameterChanges;
using vsthost::queryInterfaceOf;
using Bytes = std::vector<std::uint8_t>;

// The limit of 128 is the length of a String128, so a title that fills its array is not read past
// the end.
std::string narrow(const char16_t* text) { return vsthost::utf8Text(text, 128); }

constexpr double kSampleRate = 44100.0;
constexpr int kBlock = 512;

// Each test gets its own instance, already prepared and active. The controller and component
// pointers come from that plug-in and are used only while it lives; the tests do not release them.
class Vst3ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugin = start();
        ASSERT_TRUE(plugin);
        controller = plugin->editController();
        component = plugin->audioComponent();
    }

    // Also used by tests that need a second, untouched instance. A failure is recorded here but
    // null is still returned, so the caller has to assert on the result before using it.
    std::unique_ptr<vsthost::Vst3Plugin> start()
    {
        std::string error;
        auto started = vst3test::running(VST3_BUNDLE, kSampleRate, kBlock, error);
        EXPECT_TRUE(started) << error;
        return started;
    }

    // One block of silence with the given points.
    void run(ParameterChanges* changes = nullptr, ParameterChanges* output = nullptr, int frames = kBlock)
    {
        // Both input channels share one buffer of zeros, which works because the inputs are only
        // read. The buffers hold kBlock samples, so frames may be less, 0 included, but not more.
        // An assertion failing here leaves this helper, not the test.
        float* inputs[2] = {silence.data(), silence.data()};
        float* outputs[2] = {left.data(), right.data()};
        ASSERT_EQ(plugin->processBlock(inputs, outputs, frames, changes, output), kResultOk);
    }

    std::string parameterText(ParamID id, double value)
    {
        String128 text{};
        EXPECT_EQ(controller->getParamStringByValue(id, value, text), kResultOk);
        return narrow(text);
    }

    std::unique_ptr<vsthost::Vst3Plugin> plugin;
    IEditController* controller = nullptr;
    IComponent* component = nullptr;
    std::vector<float> silence = std::vector<float>(kBlock);
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
};

TEST_F(Vst3ComponentTest, OneStereoEffectClassWithTheVst2SuccessorId)
{
    IPluginFactory* factory = plugin->classFactory();
    PFactoryInfo facts{};
    ASSERT_EQ(factory->getFactoryInfo(&facts), kResultOk);
    EXPECT_STREQ(facts.vendor, "Orbanel");
    EXPECT_EQ(factory->countClasses(), 1);
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Vexmora");
    // "VST", the VST 2 id "3938" and "vexmora", zero-padded.
    const unsigned char expected[16] = {'V', 'S', 'T', '3', '9', '3', '8', 'v', 'e', 'x', 'm', 'o', 'r', 'a', 0, 0};
    // Compared as bytes, since the id ends in two zeros that a string comparison would stop at.
    EXPECT_EQ(std::memcmp(info.cid, expected, 16), 0);
    auto* factory2 = queryInterfaceOf<IPluginFactory2>(factory);
    ASSERT_NE(factory2, nullptr);
    PClassInfo2 info2{};
    ASSERT_EQ(factory2->getClassInfo2(0, &info2), kResultOk);
    EXPECT_STREQ(info2.subCategories, "Fx|Delay|Stereo");
    EXPECT_STREQ(info2.vendor, "Orbanel");
    EXPECT_STREQ(info2.version, "1.0.0");
    // queryInterface added a reference, which is given back here; the factory itself was only
    // borrowed.
    factory2->release();
    void* object = nullptr;
    const char other[16] = {'V', 'S', 'T', 'x'};
    // The id agrees with the real one in its first three bytes and differs in the fourth. The
    // pointer must still be null after the refusal.
    EXPECT_EQ(factory->createInstance(other, IComponent::iid.bytes, &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, &bus), kResultOk);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.flags, BusInfo::kDefaultActive);
    EXPECT_EQ(component->getBusInfo(kAudio, kOutput, 1, &bus), kInvalidArgument);
    IAudioProcessor* processor = plugin->audioProcessor();
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement mono = SpeakerArr::kMono;
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    // Mono is refused on either side separately, so both the input's and the output's arrangement
    // have to be looked at.
    EXPECT_EQ(processor->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &mono, 1), kResultFalse);
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
    // Both interfaces are asked of the component, not of the controller, as a host may do. Each
    // answer carries a reference, so each is released.
    for (FUnknown* part : {static_cast<FUnknown*>(queryInterfaceOf<IMidiMapping>(component)),
                           static_cast<FUnknown*>(queryInterfaceOf<IUnitInfo>(component))}) {
        ASSERT_NE(part, nullptr);
        part->release();
    }
}

TEST_F(Vst3ComponentTest, TheStateComesBackByteForByteWhateverSizesTheHostsStreamTakes)
{
    // A state of its own: another program, a moved value, a learned controller.
    ParameterChanges changes(vst3test::kListRoom);
    // A program travels as a normalized value like any other parameter, so the choice is a point
    // at frame 0 and the mix moves ten frames later, on top of the new program's own value.
    addPoint(changes, kProgramParamId, 0, programValue(4));
    addPoint(changes, kMix, 10, 0.25);
    run(&changes);
    const Bytes saved = stateOf(*plugin);
    ASSERT_EQ(saved.size(), kProgramStateSize);
    // Steps of 1 to 7 bytes make reads and writes end in the middle of multi-byte fields, so code
    // that expects a whole field from one call fails at some step.
    for (int step = 1; step <= 7; ++step) {
        const auto other = start();
        ASSERT_TRUE(other);
        // The fresh instance's state written in pieces is compared with the same state written
        // whole, before anything is loaded into it.
        EXPECT_EQ(stateOf(*other, step), stateOf(*other)) << "written " << step << " bytes a call";
        EXPECT_TRUE(takesState(*other, saved, step)) << "read " << step << " bytes a call";
        EXPECT_EQ(stateOf(*other), saved);
        // The controller must show the loaded values without a block having run in between.
        EXPECT_EQ(other->editController()->getParamNormalized(kProgramParamId), programValue(4));
        EXPECT_EQ(other->editController()->getParamNormalized(kMix), 0.25);
    }
    // The controller half checks the same bytes and keeps no state of its own.
    vsthost::MemoryStream same(saved, 3);
    EXPECT_EQ(controller->setComponentState(&same), kResultOk);
    vsthost::MemoryStream controllerState;
    EXPECT_EQ(controller->getState(&controllerState), kResultOk);
    EXPECT_TRUE(controllerState.bytes().empty());
    // At its end the stream has nothing left to give, yet setState accepts it: the controller does
    // not depend on bytes of its own. The component's state must not move either.
    vsthost::MemoryStream readAlready(saved);
    ASSERT_EQ(readAlready.seek(0, IBStream::kIBSeekEnd, nullptr), kResultOk);
    EXPECT_EQ(controller->setState(&readAlready), kResultOk);
    EXPECT_EQ(stateOf(*plugin), saved);
}

TEST_F(Vst3ComponentTest, ADamagedEmptyOrForeignStateIsRefusedWholeAndChangesNothing)
{
    const Bytes before = stateOf(*plugin);
    Bytes flipped = before;
    // One bit changed with the length kept, so a check of the size alone would let this case
    // through.
    flipped[100] ^= 0x40;
    Bytes longer = before;
    longer.push_back(0);
    // In order: nothing, one byte short, one bit flipped, one byte too many, zeros only, and just
    // the four letters that open a VST 2 bank file.
    const Bytes cases[] = {{}, Bytes(before.begin(), before.end() - 1), flipped, longer, Bytes(9664, 0),
                           Bytes{'C', 'c', 'n', 'K'}};
    for (const Bytes& bytes : cases) {
        EXPECT_FALSE(takesState(*plugin, bytes, 5)) << bytes.size() << " bytes";
        // Compared after each case, so a refusal that had already written part of the state is
        // pinned to the bytes that caused it.
        EXPECT_EQ(stateOf(*plugin), before);
        vsthost::MemoryStream stream(bytes);
        EXPECT_EQ(controller->setComponentState(&stream), kResultFalse);
    }
    // A refused load must not make the host read values or names again.
    EXPECT_TRUE(plugin->takeHandlerCalls().empty());
}

TEST_F(Vst3ComponentTest, TheVst2ModulesBankHandedOverIsTakenAsItsBankChunk)
{
    Bytes bank = vst2render::bankWithLearnedControllers(VST2_MODULE, {{kMix, 7}});
    ASSERT_EQ(bank.size(), 9648u);
    // The 12 bytes are eleven letters and the terminator, which cuts off whatever was left of the
    // old name.
    std::memcpy(&bank[432], "Handed Over", 12);  // program 1's name
    // The container is built in both of its forms and read two bytes at a time. The bank that
    // comes out is compared whole, so the learned controller and the new name have to survive.
    for (const bool wrapped : {false, true}) {
        ASSERT_TRUE(takesState(*plugin, vst2BankContainer(bank, kVst2UniqueId, wrapped), 2));
        const std::optional<ProgramState> state = decodeState(stateOf(*plugin));
        ASSERT_TRUE(state);
        EXPECT_EQ(state->bank, bank);
    }
    const Bytes before = stateOf(*plugin);
    // Another plug-in's id is refused although the bank in it is good, and so is the right id with
    // a bank one byte short. The state is compared once after both.
    EXPECT_FALSE(takesState(*plugin, vst2BankContainer(bank, 0x41424344, false)));
    EXPECT_FALSE(takesState(*plugin, vst2BankContainer(Bytes(bank.begin(), bank.end() - 1), kVst2UniqueId, false)));
    EXPECT_EQ(stateOf(*plugin), before);
}

TEST_F(Vst3ComponentTest, ParametersAreTheEditorsWithTheProgramBypassAndHiddenControllersAfterThem)
{
    IEditController& controller = *this->controller;
    // Twelve values, the program, the bypass and 16 * 128 = 2048 controllers make 2062.
    ASSERT_EQ(controller.getParameterCount(), kNumParameters + 2 + 16 * 128);
    const char* titles[kNumParameters] = {"Tuning", "Rate",     "Random", "Mix", "Timbre", "Stereo",
                                          "Delay",  "Feedback", "Volume", "Dry", "Fix",    "Gating"};
    for (int i = 0; i < controller.getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(i, &info), kResultOk);
        // Ids and list positions are different numbers beyond the first twelve, so the mapping
        // back is checked for the whole list.
        EXPECT_EQ(parameterIndexOf(info.id), i);
        if (i < kNumParameters) {
            EXPECT_EQ(info.id, ParamID(i));
            EXPECT_EQ(narrow(info.title), titles[i]);
            EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);
            // The parameters from kFix on are switches, with one step between two values; those
            // before it are continuous.
            EXPECT_EQ(info.stepCount, i >= kFix ? 1 : 0) << titles[i];
            // A fresh instance starts on program 1, as the defaults say.
            EXPECT_EQ(info.defaultNormalizedValue, controller.getParamNormalized(info.id)) << titles[i];
        } else if (i == kNumParameters) {
            EXPECT_EQ(narrow(info.title), "Program");
            EXPECT_EQ(info.flags, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList);
            // 127 steps separate 128 programs.
            EXPECT_EQ(info.stepCount, 127);
        } else if (i == kNumParameters + 1) {
            EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
            EXPECT_EQ(info.stepCount, 1);
        } else {
            EXPECT_EQ(info.flags, ParameterInfo::kIsHidden);
            // A search from the back that may start only at 0 finds the text just when the title
            // begins with it.
            EXPECT_EQ(narrow(info.title).rfind("MIDI CC ", 0), 0u);
        }
    }
    ParameterInfo info{};
    EXPECT_EQ(controller.getParameterInfo(controller.getParameterCount(), &info), kInvalidArgument);
    // Channels count from 0 in the index and from 1 in the title, so 5 * 128 + 21 is controller 21
    // of channel 6.
    ASSERT_EQ(controller.getParameterInfo(kFirstControllerParamIndex + 5 * 128 + 21, &info), kResultOk);
    EXPECT_EQ(narrow(info.title), "MIDI CC 21 Ch. 6");

    // Texts in the editor's units, and back.
    EXPECT_EQ(parameterText(kFix, 1.0), "On");
    EXPECT_EQ(parameterText(kProgramParamId, programValue(0)), "1 Rombo");
    EXPECT_EQ(parameterText(kProgramParamId, 1.0), "128 ");
    EXPECT_EQ(parameterText(kBypassParamId, 1.0), "On");
    // A text shows a rounded value, so typing it back need not give the same number. What must
    // hold is that the value found shows the same text again.
    for (const ParamID id : {ParamID(kTuning), ParamID(kRate), ParamID(kDelay), ParamID(kVolume), ParamID(kMix)}) {
        for (const double value : {0.0, 0.1, 0.37, 0.5, 1.0}) {
            const std::string text = parameterText(id, value);
            std::u16string typed(text.begin(), text.end());
            ParamValue back = -1.0;
            ASSERT_EQ(controller.getParamValueByString(id, typed.data(), &back), kResultOk) << text;
            EXPECT_EQ(parameterText(id, back), text);
        }
    }
    std::u16string name = u"Beats";
    ParamValue program = 0.0;
    // The name alone finds the program, without the number that its displayed text carries in
    // front.
    ASSERT_EQ(controller.getParamValueByString(kProgramParamId, name.data(), &program), kResultOk);
    EXPECT_EQ(program, programValue(1));
    std::u16string nonsense = u"loud";
    EXPECT_EQ(controller.getParamValueByString(kVolume, nonsense.data(), &program), kResultFalse);
}

TEST_F(Vst3ComponentTest, OneProgramListOfTheMenusEntriesAndAMappingForEveryChannelsControllers)
{
    auto* units = queryInterfaceOf<IUnitInfo>(component);
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, &unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListCount(), 1);
    ASSERT_EQ(units->getProgramListInfo(0, &list), kResultOk);
    // The unit points at its list by this id; a host could not join the two if they differed.
    EXPECT_EQ(list.id, unit.programListId);
    EXPECT_EQ(list.programCount, 128);
    for (int program = 0; program < 128; ++program) {
        String128 name{};
        ASSERT_EQ(units->getProgramName(list.id, program, name), kResultOk);
        // The space is part of what is looked for, so "1 " is not satisfied by a name starting "12
        // ".
        EXPECT_EQ(narrow(name).rfind(std::to_string(program + 1) + " ", 0), 0u) << narrow(name);
    }
    String128 name{};
    EXPECT_EQ(units->getProgramName(list.id, 128, name), kInvalidArgument);
    units->release();

    auto* mapping = queryInterfaceOf<IMidiMapping>(component);
    ASSERT_NE(mapping, nullptr);
    ParamID id = 0;
    // The last channel and the last controller, the far corner of the 16 by 128 table. The
    // refusals below are a controller that is no plain MIDI number, a second bus and a seventeenth
    // channel.
    ASSERT_EQ(mapping->getMidiControllerAssignment(0, 15, 127, &id), kResultOk);
    EXPECT_EQ(id, controllerParamId(15, 127));
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, kPitchBend, &id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 7, &id), kResultFalse);
    EXPECT_EQ(mapping->getMidiControllerAssignment(0, 16, 7, &id), kResultFalse);
    mapping->release();
}

TEST_F(Vst3ComponentTest, WhatALearnedControllerOrAProgramChangeMovesGoesBackToTheHost)
{
    Bytes bank = vst2render::bankWithLearnedControllers(VST2_MODULE, {{kMix, 7}});
    ASSERT_TRUE(takesState(*plugin, encodeState(bank, 0)));
    // Drops what loading the state announced, so the check at the end sees only calls made while
    // blocks ran.
    plugin->takeHandlerCalls();
    ParameterChanges changes(vst3test::kListRoom);
    ParameterChanges output(vst3test::kListRoom);
    addPoint(changes, controllerParamId(3, 7), 40, 64 / 127.0);
    addPoint(changes, kVolume, 5, 0.5);  // the host's own point: not sent back
    run(&changes, &output);
    double value = -1.0;
    vst3::int32 offset = -1;
    ASSERT_TRUE(lastValue(output, kMix, value, &offset));
    // The effect scales the controller's number in single precision, so the expected value repeats
    // that product, about 0.503937, and widens it. Writing 64 / 127.0 would differ in the last
    // digits and fail the exact comparison.
    EXPECT_EQ(value, double(64 * 0.007874016f));
    EXPECT_EQ(offset, 40);
    EXPECT_FALSE(lastValue(output, kVolume, value));
    // One queue in all: neither the volume nor the controller's own parameter is echoed.
    EXPECT_EQ(output.getParameterCount(), 1);
    // The controller's point reads back as its value, so a host that sends
    // what changed after a restart sends no controller message of its own.
    EXPECT_EQ(controller->getParamNormalized(controllerParamId(3, 7)), 64 / 127.0);

    // A program chosen by the host moves all twelve; the choice is its own.
    changes.clear();
    // The lists keep their points until cleared, and the first block's mix point would otherwise
    // be found again.
    output.clear();
    addPoint(changes, kProgramParamId, 100, programValue(3));
    run(&changes, &output);
    EXPECT_FALSE(lastValue(output, kProgramParamId, value));
    for (int i = 0; i < kNumParameters; ++i) {
        // Every value must have a point at the frame of the choice, offset 100, whether or not the
        // new program changes it.
        ASSERT_TRUE(lastValue(output, ParamID(i), value, &offset)) << i;
        EXPECT_EQ(value, controller->getParamNormalized(ParamID(i)));
        EXPECT_EQ(offset, 100);
    }
    // A block of no frames takes its points too.
    changes.clear();
    output.clear();
    addPoint(changes, kDry, 0, 0.75);
    // Hosts may send such a block just to pass parameters on, so the points must not depend on
    // there being samples to compute.
    run(&changes, &output, 0);
    EXPECT_EQ(controller->getParamNormalized(kDry), 0.75);
    EXPECT_TRUE(plugin->takeHandlerCalls().empty()) << "nothing through the handler from the audio thread";
}

// A block with more points than the plug-in holds (16384) keeps each
// parameter's last one: a host reads back the values it sent last, the
// queue after the crowd included.
TEST_F(Vst3ComponentTest, ABlockOfMorePointsThanItHoldsKeepsEachParametersLastPoint)
{
    // 300 controllers reach into the third channel: number 299 is channel index 2, controller 43.
    constexpr int kControllers = 300;
    constexpr int kPointsEach = 64;  // 19200 points on the controllers alone
    // At most 126 / 127, so it can never equal the 1.0 of the crowd before it, and a value left
    // over from an earlier point is told apart.
    const auto lastOf = [](int c) { return (c % 127) / 127.0; };
    // One queue more than the controllers, for the mix.
    ParameterChanges changes(kControllers + 1);
    for (int c = 0; c < kControllers; ++c)
        for (int p = 0; p < kPointsEach; ++p) {
            const double value = p + 1 < kPointsEach ? 1.0 : lastOf(c);
            ASSERT_TRUE(addPoint(changes, controllerParamId(c / 128, c % 128), p, value));
        }
    // This queue comes after 19200 points have already passed the limit, so it shows that later
    // queues are still read. Its offsets end at 63 * 8 = 504, inside the block.
    for (int p = 0; p < kPointsEach; ++p)
        ASSERT_TRUE(addPoint(changes, kMix, p * 8, p + 1 < kPointsEach ? 0.75 : 0.25));
    run(&changes);
    for (int c = 0; c < kControllers; ++c)
        EXPECT_EQ(controller->getParamNormalized(controllerParamId(c / 128, c % 128)), lastOf(c)) << c;
    EXPECT_EQ(controller->getParamNormalized(kMix), 0.25);
}

// With no block running (inactive), the controller's values reach the effect
// at once; a program chosen so tells the host to read every value again.
TEST_F(Vst3ComponentTest, AnInactiveControllersValuesReachTheEffectAndAProgramChoiceIsAnnounced)
{
    plugin->setActive(false);
    EXPECT_EQ(controller->setParamNormalized(kProgramParamId, programValue(6)), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(kProgramParamId), programValue(6));
    const std::vector<HandlerCall> calls = plugin->takeHandlerCalls();
    // Exactly one call: the host is told once to read again, not once per value moved.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, HandlerCall::Kind::restart);
    EXPECT_EQ(calls[0].id, ParamID(kParamValuesChanged));
    EXPECT_EQ(controller->setParamNormalized(kMix, 0.125), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(kMix), 0.125);
    plugin->setActive(true);
    // Active, the host's points bring values; the controller's call alone does not.
    EXPECT_EQ(controller->setParamNormalized(kMix, 0.5), kResultOk);
    // The call was accepted, but the value is still the one set while inactive. Code that tests an
    // active plug-in has to send a point with a block instead.
    EXPECT_EQ(controller->getParamNormalized(kMix), 0.125);
}

TEST_F(Vst3ComponentTest, OneEditorViewAtATime)
{
    IPlugView* view = controller->createView(kEditor);
    ASSERT_NE(view, nullptr);
    // Null while the first view is held. Once that one is released a new one can be made, as the
    // end of the test shows, so a view that is not released blocks the editor.
    EXPECT_EQ(controller->createView(kEditor), nullptr);
    EXPECT_EQ(controller->createView("another"), nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
    // The window type is supported but there is no parent window, so attaching is refused.
    EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kResultFalse);
    view->release();
    view = controller->createView(kEditor);
    ASSERT_NE(view, nullptr);
    view->release();
}

TEST_F(Vst3ComponentTest, RenamedProgramsAreAnnouncedAfterAStateIsLoaded)
{
    Bytes bank = vst2render::bankWithLearnedControllers(VST2_MODULE, {});
    // Seven letters and the terminator. Only this name separates the bank from the one a fresh
    // instance holds, so the announcement comes from the rename.
    std::memcpy(&bank[432], "Renamed", 8);
    ASSERT_TRUE(takesState(*plugin, encodeState(bank, 0)));
    const std::vector<HandlerCall> calls = plugin->takeHandlerCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, HandlerCall::Kind::programListChange);
    EXPECT_EQ(calls[0].id, 1u);
    // An index of -1 stands for the whole list in VST 3, so the host reads all names again.
    EXPECT_EQ(calls[0].value, -1.0);
    EXPECT_EQ(parameterText(kProgramParamId, 0.0), "1 Renamed");
}

TEST_F(Vst3ComponentTest, TheBypassFadesToTheDryInputWithinTenMilliseconds)
{
    // A constant input makes the dry signal one known number, and anything the effect still adds
    // shows as a departure from 0.25.
    std::vector<float> input(kBlock, 0.25f);
    float* inputs[2] = {input.data(), input.data()};
    float* outputs[2] = {left.data(), right.data()};
    ParameterChanges changes(vst3test::kListRoom);
    addPoint(changes, kBypassParamId, 0, 1.0);
    ASSERT_EQ(plugin->processBlock(inputs, outputs, kBlock, &changes, nullptr), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(kBypassParamId), 1.0);
    // 0.010 * 44100 = 441 frames, so frames 441 to 511 of the first block must already be exactly
    // dry.
    const int fade = int(std::ceil(0.010 * kSampleRate));
    for (int i = fade; i < kBlock; ++i) ASSERT_EQ(left[std::size_t(i)], 0.25f) << i;
    changes.clear();
    // With the point gone from the list the bypass has to hold by itself over four more blocks.
    for (int block = 0; block < 4; ++block)
        ASSERT_EQ(plugin->processBlock(inputs, outputs, kBlock, &changes, nullptr), kResultOk);
    EXPECT_EQ(left.back(), 0.25f);
    // The bypass is the host's, not the bank's: the state is the same either way.
    const Bytes bypassed = stateOf(*plugin);
    controller->setParamNormalized(kBypassParamId, 0.0);
    EXPECT_EQ(stateOf(*plugin), bypassed);
}

}  // namespace
