// The generated metadata as a host reads it, through lilv: the port layout the
// binaries rely on, and defaults and presets that are the factory bank's.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <sord/sord.h>

#include "lv2/bundle_layout.h"
#include "programs/bank_image.h"

using namespace lv2bundle;

namespace {

// Loads the built bundle into a fresh lilv world for each test and compares what lilv reports with
// the constants in bundle_layout.h and with the factory bank read straight from its file. The
// fixture's SetUp finds the plugin and parses the bank, and a failed assertion there skips the
// test body. Tests get URI nodes through node(), which the fixture keeps and frees before the
// world, while nodes and collections that lilv returns as new are freed where they are used.
// Labels take a separate path through sord. Values are compared as bit patterns, so a decimal in
// the Turtle must parse back to exactly the bank's float.
constexpr char kLv2[] = "http://lv2plug.in/ns/lv2core#";
constexpr char kPset[] = "http://lv2plug.in/ns/ext/presets#";

// One program in host form: the name cut at its first zero byte, and the values in the bank's own
// order, which is also the order of the control ports.
struct FactoryProgram {
    std::string name;
    float values[kNumParameters];
};

// The factory bank file itself, read apart from the code under test.
std::vector<FactoryProgram> factoryPrograms()
{
    // Binary mode keeps the bytes as they are. A file that does not open gives an empty vector,
    // which the size check below turns into an empty result.
    std::ifstream in(FACTORY_BANK, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<FactoryProgram> programs;
    // The loop copies records at fixed offsets without further checks, so any other size is
    // refused here. The empty result then fails SetUp's count assertion before a test reads
    // programs[0].
    if (bytes.size() != kFactoryBankSize) return programs;
    for (int program = 0; program < kNumPrograms; ++program) {
        ProgramRecord record;
        // Copied into a real record rather than cast in place, because the char buffer promises no
        // alignment for the record's fields.
        std::memcpy(&record, &bytes[program * kProgramRecordSize], kProgramRecordSize);
        // A name may fill all kNameSize bytes with no terminator, so the length is bounded. A name
        // that starts with a zero byte becomes empty, and its label is then the number alone.
        FactoryProgram entry{std::string(record.name, ::strnlen(record.name, kNameSize)), {}};
        // A raw copy keeps the exact bit patterns, which the tests compare later.
        std::memcpy(entry.values, record.values, sizeof entry.values);
        programs.push_back(entry);
    }
    return programs;
}

// Every rdfs:label in one file, by subject. Read with sord, since lilv gives
// only one of several labels a resource has.
std::map<std::string, std::vector<std::string>> labelsIn(const std::string& file)
{
    SordWorld* world = sord_world_new();
    // Indexed by subject, predicate and object, with no graphs, as one Turtle file needs none.
    SordModel* model = sord_new(world, SORD_SPO, false);
    const std::string base = "file://" + file;
    // The serd node only points into base, so base has to stay alive while the node is in use. It
    // is the base against which relative URIs in the file are resolved.
    SerdNode baseUri = serd_node_from_string(SERD_URI, reinterpret_cast<const std::uint8_t*>(base.c_str()));
    SerdEnv* env = serd_env_new(&baseUri);
    SerdReader* reader = sord_new_reader(model, env, SERD_TURTLE, nullptr);
    serd_reader_read_file(reader, reinterpret_cast<const std::uint8_t*>(file.c_str()));
    SordNode* label = sord_new_uri(world, reinterpret_cast<const std::uint8_t*>(
                                              "http://www.w3.org/2000/01/rdf-schema#label"));
    std::map<std::string, std::vector<std::string>> labels;
    // A null field matches anything, so this finds the label statements of all subjects. With no
    // match the iterator is null, which sord_iter_end treats as finished.
    SordIter* it = sord_search(model, nullptr, label, nullptr, nullptr);
    for (; !sord_iter_end(it); sord_iter_next(it)) {
        // Copies the text out of the node, since the nodes go away with the world while the
        // returned map lives on.
        const auto text = [&](SordQuadIndex index) {
            return std::string(reinterpret_cast<const char*>(sord_node_get_string(sord_iter_get_node(it, index))));
        };
        // Appends rather than assigns, so a subject with two different labels shows up as a vector
        // of two and fails the comparison with a single expected label.
        labels[text(SORD_SUBJECT)].push_back(text(SORD_OBJECT));
    }
    // Released from the inside out: the iterator before the model it walks, and the nodes, reader
    // and model before the world they came from.
    sord_iter_free(it);
    sord_node_free(world, label);
    serd_reader_free(reader);
    serd_env_free(env);
    sord_free(model);
    sord_world_free(world);
    return labels;
}

// Holds one lilv world with only the tested bundle loaded, so other bundles installed on the
// machine cannot affect the results.
class BundleMetadata : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters: lilv takes a bundle by its directory URI, and relative URIs
        // in the manifest resolve against it.
        LilvNode* bundle = lilv_new_file_uri(world, nullptr, LV2_BUNDLE "/");
        lilv_world_load_bundle(world, bundle);
        lilv_node_free(bundle);
        LilvNode* uri = node(kPluginUri);
        // The plugin belongs to the world and is not freed separately. It is null when the bundle
        // did not load or has no plugin of this URI.
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        ASSERT_NE(plugin, nullptr);
        programs = factoryPrograms();
        ASSERT_EQ(programs.size(), std::size_t(kNumPrograms));
    }
    void TearDown() override
    {
        // Nodes go first because they belong to the world freed next. This also runs after a
        // failed SetUp, when the list holds just what had been made by then.
        for (LilvNode* made : nodes) lilv_node_free(made);
        lilv_world_free(world);
    }

    // A URI node freed with the fixture.
    LilvNode* node(const std::string& uri) { return nodes.emplace_back(lilv_new_uri(world, uri.c_str())); }
    // Each call makes another node, even for a name used before. The list grows until TearDown, so
    // callers must not free the result.
    LilvNode* lv2(const char* name) { return node(std::string(kLv2) + name); }
    LilvNode* pset(const char* name) { return node(std::string(kPset) + name); }

    // Takes ownership of the collection and frees it, so a caller can pass a lilv result directly.
    // The texts are copied first.
    std::vector<std::string> uris(LilvNodes* found)
    {
        std::vector<std::string> texts;
        // The first macro argument is pasted into lilv's function names, as in lilv_nodes_begin.
        // It is not the member called nodes.
        LILV_FOREACH (nodes, i, found) texts.emplace_back(lilv_node_as_uri(lilv_nodes_get(found, i)));
        lilv_nodes_free(found);
        return texts;
    }

    LilvWorld* world = lilv_world_new();
    std::vector<LilvNode*> nodes;
    const LilvPlugin* plugin = nullptr;
    std::vector<FactoryProgram> programs;
};

TEST_F(BundleMetadata, PortsAreContiguousWithUniqueSymbolsInTheBinariesLayout)
{
    ASSERT_TRUE(lilv_plugin_verify(plugin));
    // An assertion that ends the test, since the loops below index ports up to this count.
    ASSERT_EQ(lilv_plugin_get_num_ports(plugin), kPortCount);
    std::set<std::string> symbols;
    for (std::uint32_t index = 0; index < kPortCount; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        ASSERT_NE(port, nullptr) << index;
        EXPECT_EQ(lilv_port_get_index(plugin, port), index);
        // insert reports false in second when the symbol is already in the set, so a repeated
        // symbol fails at the later port's index.
        EXPECT_TRUE(symbols.insert(lilv_node_as_string(lilv_port_get_symbol(plugin, port))).second) << index;
    }
    // One row of the fixed layout. A null type stands for an atom port, whose class lies outside
    // the lv2core namespace that lv2() prefixes.
    struct Expected {
        std::uint32_t index;
        const char* direction;
        const char* type;
    };
    const Expected kinds[] = {
        {kAudioInLeft, "InputPort", "AudioPort"},    {kAudioInRight, "InputPort", "AudioPort"},
        {kAudioOutLeft, "OutputPort", "AudioPort"},  {kAudioOutRight, "OutputPort", "AudioPort"},
        {kEventsIn, "InputPort", nullptr},           {kNotifyOut, "OutputPort", nullptr},
    };
    LilvNode* atomPort = node("http://lv2plug.in/ns/ext/atom#AtomPort");
    for (const Expected& kind : kinds) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, kind.index);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, lv2(kind.direction))) << kind.index;
        EXPECT_TRUE(lilv_port_is_a(plugin, port, kind.type ? lv2(kind.type) : atomPort)) << kind.index;
    }
    LilvNode* midiEvent = node("http://lv2plug.in/ns/ext/midi#MidiEvent");
    EXPECT_TRUE(lilv_port_supports_event(plugin, lilv_plugin_get_port_by_index(plugin, kEventsIn), midiEvent));
}

TEST_F(BundleMetadata, ControlPortsFollowTheParameterIndicesWithTheFactoryProgramAsDefaults)
{
    LilvNode* toggled = lv2("toggled");
    // Control ports come first, so the port index is also the index into kControlSymbols and the
    // program's values.
    for (std::uint32_t index = 0; index < kControlPortCount; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, index);
        EXPECT_TRUE(lilv_port_is_a(plugin, port, lv2("InputPort")));
        EXPECT_TRUE(lilv_port_is_a(plugin, port, lv2("ControlPort")));
        EXPECT_STREQ(lilv_node_as_string(lilv_port_get_symbol(plugin, port)), kControlSymbols[index]);
        LilvNode* defaultValue = nullptr;
        LilvNode* minimum = nullptr;
        LilvNode* maximum = nullptr;
        // Hands out three new nodes to be freed below. One stays null if the port does not state
        // it, hence the check before they are read.
        lilv_port_get_range(plugin, port, &defaultValue, &minimum, &maximum);
        ASSERT_TRUE(defaultValue && minimum && maximum) << index;
        EXPECT_EQ(lilv_node_as_float(minimum), 0.0f);
        EXPECT_EQ(lilv_node_as_float(maximum), 1.0f);
        EXPECT_GE(lilv_node_as_float(defaultValue), 0.0f);
        EXPECT_LE(lilv_node_as_float(defaultValue), 1.0f);
        // A fresh instance applies program 0: a host writing the defaults
        // changes nothing, bit for bit.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(lilv_node_as_float(defaultValue)),
                  std::bit_cast<std::uint32_t>(programs[0].values[index]))
            << kControlSymbols[index];
        lilv_node_free(defaultValue);
        lilv_node_free(minimum);
        lilv_node_free(maximum);
        // Compared both ways: a toggle without the property fails, and so does a continuous
        // control that has it.
        EXPECT_EQ(lilv_port_has_property(plugin, port, toggled), isToggledControl(index)) << index;
    }
}

TEST_F(BundleMetadata, OnlyTheUridMapIsRequiredAndTheUiIsAnX11Ui)
{
    // Comparing the whole list makes an additional required feature fail too, as a host lacking it
    // would refuse the plugin.
    EXPECT_EQ(uris(lilv_plugin_get_required_features(plugin)),
              std::vector<std::string>{"http://lv2plug.in/ns/ext/urid#map"});
    LilvNodes* optional = lilv_plugin_get_optional_features(plugin);
    EXPECT_TRUE(lilv_nodes_contains(optional, lv2("hardRTCapable")));
    lilv_nodes_free(optional);
    EXPECT_TRUE(lilv_plugin_has_extension_data(plugin, node("http://lv2plug.in/ns/ext/state#interface")));

    LilvUIs* uis = lilv_plugin_get_uis(plugin);
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    // Owned by the collection, so uis is freed only after the last use of ui.
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    EXPECT_STREQ(lilv_node_as_uri(lilv_ui_get_uri(ui)), kUiUri);
    EXPECT_TRUE(lilv_ui_is_a(ui, node("http://lv2plug.in/ns/extensions/ui#X11UI")));
    lilv_uis_free(uis);
}

// What LV2 linters look for beside the ports: a licence that is described,
// a maintainer, a version and a comment.
TEST_F(BundleMetadata, NamesItsLicenceMaintainerVersionAndPurpose)
{
    for (const char* property : {"http://usefulinc.com/ns/doap#license", "http://usefulinc.com/ns/doap#maintainer",
                                 "http://lv2plug.in/ns/lv2core#minorVersion", "http://lv2plug.in/ns/lv2core#microVersion",
                                 "http://www.w3.org/2000/01/rdf-schema#comment"}) {
        LilvNodes* values = lilv_plugin_get_value(plugin, node(property));
        EXPECT_EQ(lilv_nodes_size(values), 1u) << property;
        lilv_nodes_free(values);
    }
    // Fetched again for the node itself: the label is a statement about the licence resource, not
    // about the plugin.
    LilvNodes* licences = lilv_plugin_get_value(plugin, node("http://usefulinc.com/ns/doap#license"));
    ASSERT_EQ(lilv_nodes_size(licences), 1u);
    LilvNode* label = lilv_world_get(world, lilv_nodes_get_first(licences),
                                     node("http://www.w3.org/2000/01/rdf-schema#label"), nullptr);
    ASSERT_TRUE(label);
    EXPECT_STREQ(lilv_node_as_string(label), "LicenseRef-proprietary") << "as the packages' copyright says";
    lilv_node_free(label);
    lilv_nodes_free(licences);
}

TEST_F(BundleMetadata, EachProgramIsAPresetOfItsNameAndTwelveValues)
{
    // Presets are separate resources that refer to the plugin, so they are looked up as related to
    // it rather than as its properties.
    LilvNodes* presets = lilv_plugin_get_related(plugin, pset("Preset"));
    std::set<std::string> found;
    LILV_FOREACH (nodes, i, presets) found.insert(lilv_node_as_uri(lilv_nodes_get(presets, i)));
    lilv_nodes_free(presets);
    // The set drops repeated URIs, so the right count means that many different presets.
    ASSERT_EQ(found.size(), std::size_t(kNumPrograms));

    // One label, the program's number and name, in each of the two files
    // that name it: the manifest's stubs, which hosts list without reading
    // further, and the presets themselves. Sorted by name they keep the
    // editor's order, and an unnamed program is its number.
    const auto labelOf = [&](int program) {
        // Programs count from 0 and labels from 1, padded to three digits: program 0 gives 001 and
        // program 127 gives 128.
        char number[8];
        std::snprintf(number, sizeof number, "%03d", program + 1);
        std::string label = number;
        if (!programs[program].name.empty()) label += " " + programs[program].name;
        return label;
    };
    // Two literal results pin labelOf itself, one named and one unnamed, before it serves as the
    // expected value below.
    EXPECT_EQ(labelOf(0), "001 Rombo");
    EXPECT_EQ(labelOf(127), "128");
    for (const char* file : {"manifest.ttl", "presets.ttl"}) {
        const auto labels = labelsIn(LV2_BUNDLE "/" + std::string(file));
        for (int program = 0; program < kNumPrograms; ++program) {
            const std::string uri = presetUri(program);
            ASSERT_TRUE(found.count(uri)) << uri;
            const auto entry = labels.find(uri);
            ASSERT_NE(entry, labels.end()) << file << " " << uri;
            EXPECT_EQ(entry->second, std::vector<std::string>{labelOf(program)}) << file << " " << uri;
        }
    }

    for (int program = 0; program < kNumPrograms; ++program) {
        LilvNode* preset = node(presetUri(program));
        SCOPED_TRACE(presetUri(program));
        // Reads the files the manifest names for this preset. Until then the world has only the
        // stub, without ports or state. A negative result is an error.
        ASSERT_GE(lilv_world_load_resource(world, preset), 0);
        LilvNodes* ports = lilv_world_find_nodes(world, preset, lv2("port"), nullptr);
        std::vector<bool> seen(kControlPortCount, false);
        LILV_FOREACH (nodes, i, ports) {
            const LilvNode* entry = lilv_nodes_get(ports, i);
            LilvNode* symbol = lilv_world_get(world, entry, lv2("symbol"), nullptr);
            LilvNode* value = lilv_world_get(world, entry, pset("value"), nullptr);
            ASSERT_TRUE(symbol && value);
            std::uint32_t index = 0;
            // Compared as std::string, by content and not by pointer. An unknown symbol leaves
            // index at kControlPortCount, which the next assertion catches.
            while (index < kControlPortCount && lilv_node_as_string(symbol) != std::string(kControlSymbols[index]))
                ++index;
            ASSERT_LT(index, kControlPortCount) << lilv_node_as_string(symbol);
            EXPECT_FALSE(seen[index]) << kControlSymbols[index];
            seen[index] = true;
            EXPECT_GE(lilv_node_as_float(value), 0.0f);
            EXPECT_LE(lilv_node_as_float(value), 1.0f);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(lilv_node_as_float(value)),
                      std::bit_cast<std::uint32_t>(programs[program].values[index]))
                << kControlSymbols[index];
            lilv_node_free(symbol);
            lilv_node_free(value);
        }
        // With no index seen twice and none out of range, this count proves that no control was
        // left out.
        EXPECT_EQ(lilv_nodes_size(ports), kControlPortCount);
        lilv_nodes_free(ports);
        // As state, the program number alone: the user's bank stays.
        LilvNode* state = lilv_world_get(world, preset, node("http://lv2plug.in/ns/ext/state#state"), nullptr);
        ASSERT_TRUE(state);
        LilvNode* number = lilv_world_get(world, state, node(kStateProgramKey), nullptr);
        ASSERT_TRUE(number);
        // The state holds the number counted from 0, unlike the label: program 4 is stored as 4
        // while its label starts with 005.
        EXPECT_EQ(lilv_node_as_string(number), std::to_string(program));
        EXPECT_FALSE(lilv_world_ask(world, state, node(kStateBankKey), nullptr));
        lilv_node_free(number);
        lilv_node_free(state);
    }
}

}  // namespace
