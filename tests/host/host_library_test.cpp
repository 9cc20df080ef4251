// Loading modules, driving them through the typed helpers and recording
// their callbacks, on the test plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "host/lib/plugin_host.h"
#include "host/lib/plugin_kind.h"
#include "host/lib/plugin_instance.h"

using namespace vsthost;

namespace {

// Loads modules through PluginHost and checks what the returned PluginInstance and the recorded
// host calls show. The parameterized cases take a path and the version the host is to answer, and
// expect either a valid effect or a null pointer with a reason. The LoadedPlugin tests get a host
// and one instance loaded in SetUp, so the call list already holds the entry point's calls when a
// test begins. The last test needs no host: it checks how an argument's kind is told.
struct LoadCase {
    const char* path;
    VstIntPtr versionAnswer;
    const char* errorPart;  // empty: the load succeeds
};

// Googletest finds this by argument-dependent lookup, so it must stay in LoadCase's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.path; }

class ModuleLoading : public testing::TestWithParam<LoadCase> {};

TEST_P(ModuleLoading, LoadsGoodModulesAndSaysWhyOthersFail)
{
    const LoadCase& c = GetParam();
    // The version answer is fixed before the load because the entry point asks for it while
    // loading; with 0 the test plug-in gives no effect.
    PluginHost host({c.versionAnswer});
    std::string error;
    PluginInstance* instance = host.load(c.path, error);
    if (*c.errorPart == 0) {
        // A fatal check, since the next lines follow the pointer.
        ASSERT_NE(instance, nullptr) << error;
        EXPECT_EQ(instance->effect()->magic, kEffectMagic);
        EXPECT_EQ(instance->effect()->uniqueID, fourCharCode('t', 'H', 's', 't'));
        EXPECT_EQ(host.instanceCount(), 1u);
    } else {
        EXPECT_EQ(instance, nullptr);
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        // A failed load must leave no instance behind in the host.
        EXPECT_EQ(host.instanceCount(), 0u);
    }
}

// TEST_PLUGIN comes twice, with 2400 and with 0, so there the version answer alone decides. The
// missing file is matched by its name, not by the system's wording.
INSTANTIATE_TEST_SUITE_P(Modules, ModuleLoading,
                         testing::Values(LoadCase{TEST_PLUGIN, 2400, ""}, LoadCase{TEST_PLUGIN_MAIN_ONLY, 2400, ""},
                                         LoadCase{TEST_PLUGIN, 0, "returned no effect"},
                                         LoadCase{TEST_PLUGIN_BAD_MAGIC, 2400, "magic 0x56737451"},
                                         LoadCase{TEST_PLUGIN_NO_ENTRY, 2400, "neither VSTPluginMain nor main"},
                                         LoadCase{"/nonexistent/folder/missing.so", 2400, "missing.so"}));

class LoadedPlugin : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        instance = host.load(TEST_PLUGIN, error);
        ASSERT_NE(instance, nullptr) << error;
    }

    // Asks the host a callback through the plug-in's vendor-specific probe.
    VstIntPtr hostAnswer(VstInt32 opcode, void* ptr = nullptr)
    {
        // The host's opcode travels as the dispatch index, with 0 as the value; ptr carries a text
        // or a buffer for the questions that need one.
        return instance->dispatch(effVendorSpecific, opcode, 0, ptr);
    }

    // Googletest builds a new fixture object for each test, so recorded calls and settings do not
    // carry over.
    PluginHost host;
    PluginInstance* instance = nullptr;
};

TEST_F(LoadedPlugin, TextQueriesKeepTrailingBlanksAndShowHowFarThePluginWrote)
{
    const TextAnswer name = instance->effectName();
    EXPECT_EQ(name.text, "Test Effect");
    EXPECT_EQ(name.result, 1);
    // The 11 characters of the name and the terminating zero make 12.
    EXPECT_EQ(name.bytesWritten, 12u);
    EXPECT_EQ(instance->parameterName(1).text, "Marker ");
    const TextAnswer emptyLabel = instance->parameterLabel(1);
    EXPECT_EQ(emptyLabel.text, "");
    EXPECT_EQ(emptyLabel.bytesWritten, 1u);
    EXPECT_EQ(instance->parameterDisplay(0).text, "0.50");
    EXPECT_EQ(instance->programNameIndexed(2).text, "Program 2");
    // Index 3 is past the last program. The count of 0 tells this from an empty text, which counts
    // 1 for its terminator, as the label above does.
    const TextAnswer missing = instance->programNameIndexed(3);
    EXPECT_EQ(missing.result, 0);
    EXPECT_EQ(missing.bytesWritten, 0u);
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(instance->vendorString().text, "Vexmora Tests");
    EXPECT_EQ(instance->productString().text, "Host Probe");
    EXPECT_EQ(instance->vendorVersion(), 42);
    EXPECT_EQ(instance->vstVersion(), 2400);
    EXPECT_EQ(instance->canDo("receiveVstMidiEvent"), 1);
    // The same word with a capital R is another word: the comparison minds case.
    EXPECT_EQ(instance->canDo("ReceiveVstMidiEvent"), -1);
}

TEST_F(LoadedPlugin, ProgramsParametersAndChunks)
{
    instance->setProgram(1);
    EXPECT_EQ(instance->program(), 1);
    EXPECT_EQ(instance->programName().text, "Program 1");

    instance->setParameter(0, 0.75f);
    EXPECT_FLOAT_EQ(instance->parameter(0), 0.75f);

    const ChunkAnswer bank = instance->chunk(false);
    ASSERT_EQ(bank.size, 8);
    ASSERT_EQ(bank.bytes.size(), 8u);
    float values[2];
    // Copied out instead of cast, so neither alignment nor aliasing matters. The bank is two
    // floats, 8 bytes; the program chunk below is 4.
    std::memcpy(values, bank.bytes.data(), sizeof values);
    EXPECT_FLOAT_EQ(values[0], 0.75f);
    EXPECT_EQ(instance->chunk(true).bytes.size(), 4u);

    // 0.125 differs from the 0.75 set above, so reading it back shows that the chunk was taken.
    const float loaded[2] = {0.125f, 1.0f};
    const std::vector<std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(loaded),
                                          reinterpret_cast<const std::uint8_t*>(loaded) + sizeof loaded);
    EXPECT_EQ(instance->setChunk(bytes, false), 1);
    EXPECT_FLOAT_EQ(instance->parameter(0), 0.125f);
    EXPECT_FLOAT_EQ(instance->parameter(1), 1.0f);
}

TEST_F(LoadedPlugin, PinQueriesLeaveAnUnansweredRecordAsItWas)
{
    const PinAnswer second = instance->outputProperties(1);
    EXPECT_TRUE(second.answered);
    EXPECT_STREQ(second.pin.label, "Out 2");
    EXPECT_EQ(second.pin.flags, kVstPinIsActive | kVstPinIsStereo);

    // A marked record: if the query cleared or filled it without an answer, the label or the 99
    // would be lost.
    VstPinProperties initial{};
    std::strcpy(initial.label, "untouched");
    initial.flags = 99;
    const PinAnswer third = instance->outputProperties(2, initial);
    EXPECT_FALSE(third.answered);
    EXPECT_STREQ(third.pin.label, "untouched");
    EXPECT_EQ(third.pin.flags, 99);
    EXPECT_FALSE(instance->inputProperties(0).answered);
}

TEST_F(LoadedPlugin, RecordsTheEntryPointsCallsWithoutAnEffect)
{
    ASSERT_GE(host.calls().size(), 2u);
    // Recorded during SetUp's load, before an effect existed: the effect pointer is null, yet the
    // host ties the call to the instance being loaded.
    const HostCall& version = host.calls()[0];
    EXPECT_EQ(version.opcode, audioMasterVersion);
    EXPECT_TRUE(version.nullEffect);
    EXPECT_EQ(version.instance, instance->id());
    const HostCall& canDo = host.calls()[1];
    EXPECT_EQ(canDo.opcode, audioMasterCanDo);
    EXPECT_EQ(canDo.text, "sendVstEvents");
}

TEST_F(LoadedPlugin, RecordsCallsOfEachInstanceUntilCleared)
{
    std::string error;
    PluginInstance* second = host.load(TEST_PLUGIN, error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_NE(second->id(), instance->id());
    // The second load recorded calls of its own; without clearing, the first entry would be one of
    // those and not the automation.
    host.clearCalls();

    second->setParameter(1, 0.25f);
    ASSERT_EQ(host.calls().size(), 1u);
    const HostCall& automate = host.calls()[0];
    EXPECT_EQ(automate.opcode, audioMasterAutomate);
    EXPECT_EQ(automate.instance, second->id());
    EXPECT_FALSE(automate.nullEffect);
    EXPECT_EQ(automate.index, 1);
    EXPECT_FLOAT_EQ(automate.opt, 0.25f);

    host.setRecording(false);
    instance->setParameter(0, 0.5f);
    // The entry from before the switch still counts, and the call above must add none.
    EXPECT_EQ(host.countCalls(audioMasterAutomate), 1u);

    host.unload(second);
    EXPECT_EQ(host.instanceCount(), 1u);
}

TEST_F(LoadedPlugin, AnswersTheHostQueriesThatMatter)
{
    instance->setSampleRate(48000.0f);
    instance->setBlockSize(256);
    EXPECT_EQ(hostAnswer(audioMasterVersion), 2400);
    EXPECT_EQ(hostAnswer(audioMasterGetSampleRate), 48000);
    EXPECT_EQ(hostAnswer(audioMasterGetBlockSize), 256);
    EXPECT_EQ(hostAnswer(audioMasterGetCurrentProcessLevel), 1);
    char vendor[kVstMaxVendorStrLen] = {};
    EXPECT_EQ(hostAnswer(audioMasterGetVendorString, vendor), 1);
    EXPECT_STREQ(vendor, kHostVendor);
    // Writable arrays, as hostAnswer takes a plain void pointer, to which a string literal does
    // not convert. The answers are three-way: 1 for yes, -1 for no, 0 for unknown.
    char yes[] = "sendVstMidiEvent", no[] = "offline", unknown[] = "danceWildly";
    EXPECT_EQ(hostAnswer(audioMasterCanDo, yes), 1);
    EXPECT_EQ(hostAnswer(audioMasterCanDo, no), -1);
    EXPECT_EQ(hostAnswer(audioMasterCanDo, unknown), 0);
    // Read before the next question, which would append its own call.
    EXPECT_EQ(host.calls().back().text, "danceWildly");
    // The answer is a pointer passed as an integer, so 0 means that the host has no time info to
    // give.
    EXPECT_EQ(hostAnswer(audioMasterGetTime), 0);
}

}  // namespace

// What a command line's MODULE names, told as a user tells it: a file is a
// VST 2 module, whatever its name; a folder or a URI is an LV2 plug-in.
TEST(PluginKind, FoldersAndUrisAreLv2FilesAndDrivesAreNot)
{
    // A URI needs a scheme that starts with a letter and has no blank in it, so "1st:thing" and "a
    // b:c" are files; a single letter before the colon is a drive. A folder counts only if it
    // exists: a trailing slash alone is not enough, and "/tmp" must be there for this test to
    // pass.
    const std::pair<const char*, bool> cases[] = {
        {"urn:orbanel:vexmora", true},   {"http://example.org/plugins/echo", true},
        {"/tmp", true},                  {".", true},
        {TEST_PLUGIN, false},            {"Vexmora.so", false},
        {"C:\\plugins\\Vexmora.dll", false}, {"C:Vexmora.dll", false},
        {"1st:thing", false},            {"a b:c", false},
        {"", false},                     {"/nonexistent/folder/", false},
    };
    for (const auto& [argument, lv2] : cases) EXPECT_EQ(vsthost::namesLv2Plugin(argument), lv2) << argument;
}
