/*
 * Hosts an LV2 plug-in through lilv. load finds it and reads its ports and presets from the
 * metadata alone; prepare then instantiates the binary, once, and connects the ports whose memory
 * stays put; processReplacing connects the audio, fills the event inputs, runs the block and tells
 * the listener what changed. portValues is the shared state: parameters, presets and the UI write
 * into it, and the control ports point straight at it. Work the plug-in requests while running
 * waits in a queue for runWorker, and the answers wait in another for deliverResponses.
 */
#include "host/lib/lv2_plugin.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/port-props/port-props.h>
#include <lv2/presets/presets.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/units/units.h>

namespace vsthost {

namespace {

// Room in each event port's sequence, unless the plug-in asks for more: a
// block's MIDI and a UI's messages fit many times over.
constexpr std::size_t kSequenceBytes = 65536;

// Features this host gives, and the ones that ask nothing of a host.
const char* const kFeaturesGiven[] = {
    LV2_URID__map,
    LV2_URID__unmap,
    LV2_OPTIONS__options,
    LV2_BUF_SIZE__boundedBlockLength,
    LV2_CORE__isLive,
    LV2_CORE__hardRTCapable,
    LV2_CORE__inPlaceBroken,
};

// A missing node reads as an empty string, so lookups that may find nothing can be passed straight
// in.
std::string text(const LilvNode* node) { return node ? lilv_node_as_string(node) : ""; }

// A lilv node made here and freed when it goes.
struct Node {
    Node(LilvWorld* world, const char* uri) : node(lilv_new_uri(world, uri)) {}
    // Takes over a node the caller owns. Nodes that belong to lilv, such as a port's symbol, must
    // not be wrapped, or they would be freed twice.
    explicit Node(LilvNode* node) : node(node) {}
    ~Node() { lilv_node_free(node); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    LilvNode* node;
};

// Takes over the collection and frees it once the texts are copied. Sorting makes the result
// independent of the order in which lilv hands the nodes out.
std::vector<std::string> nodeTexts(LilvNodes* nodes)
{
    std::vector<std::string> texts;
    LILV_FOREACH (nodes, i, nodes) texts.push_back(text(lilv_nodes_get(nodes, i)));
    lilv_nodes_free(nodes);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// load refuses a plug-in that requires anything outside this list, so a feature newly offered in
// prepare has to be listed here too before plug-ins that require it will load.
bool given(const std::string& feature)
{
    return std::any_of(std::begin(kFeaturesGiven), std::end(kFeaturesGiven),
                       [&](const char* uri) { return feature == uri; });
}

// The bytes a MIDI message of this status byte has.
std::uint32_t midiLength(std::uint8_t status)
{
    // Below 0x80 is a data byte, not a status; length 0 makes fillInputSequence skip the event.
    if (status < 0x80) return 0;
    // Note and controller messages (0x90, 0xB0), pitch bend (0xE0) and song position (0xF2) take
    // three bytes; program change (0xC0) and channel pressure (0xD0) take two; a clock (0xF8)
    // takes one.
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0) || status == 0xF2) return 3;
    if (status < 0xE0 || status == 0xF1 || status == 0xF3) return 2;
    return 1;
}

// A folder's file URI, with the slash lilv wants at the end of a bundle's.
LilvNode* bundleUri(LilvWorld* world, const std::string& folder)
{
    // load compares this URI with the ones lilv reports, so the path must be absolute and free of
    // dot parts: plugins/a.lv2/../b.lv2 ends in plugins/b.lv2/. Symbolic links are not resolved.
    std::string path = std::filesystem::absolute(folder).lexically_normal().string();
    if (path.empty() || path.back() != '/') path += '/';
    return lilv_new_file_uri(world, nullptr, path.c_str());
}

}  // namespace

std::unique_ptr<Lv2Plugin> Lv2Plugin::load(const std::string& argument, std::string& error)
{
    std::unique_ptr<Lv2Plugin> plugin(new Lv2Plugin);
    // The world goes into the object at once, so that each early return below frees it through the
    // destructor.
    LilvWorld* world = plugin->lilvWorld = lilv_world_new();
    if (!world) {
        error = "lilv cannot start";
        return nullptr;
    }
    const LilvPlugins* all = nullptr;
    std::error_code failure;
    // A folder is taken as a bundle, anything else as a plug-in's URI. The error code keeps an
    // argument that is no path from throwing.
    if (std::filesystem::is_directory(argument, failure)) {
        if (!std::filesystem::is_regular_file(std::filesystem::path(argument) / "manifest.ttl", failure)) {
            error = "the folder " + argument + " is no LV2 bundle: it has no manifest.ttl";
            return nullptr;
        }
        Node bundle(bundleUri(world, argument));
        lilv_world_load_bundle(world, bundle.node);
        all = lilv_world_get_all_plugins(world);
        LILV_FOREACH (plugins, i, all) {
            const LilvPlugin* candidate = lilv_plugins_get(all, i);
            // A bundle may describe several plug-ins; the first that lilv lists for it is taken.
            if (lilv_node_equals(lilv_plugin_get_bundle_uri(candidate), bundle.node)) {
                plugin->found = candidate;
                break;
            }
        }
        if (!plugin->found) {
            error = "the bundle " + argument + " describes no LV2 plug-in";
            return nullptr;
        }
    } else {
        // A URI does not say where its bundle lies, so all installed bundles have to be read.
        lilv_world_load_all(world);
        all = lilv_world_get_all_plugins(world);
        Node uri(world, argument.c_str());
        // lilv makes no node from text that is not a URI; that case ends in the same error as an
        // unknown URI.
        plugin->found = uri.node ? lilv_plugins_get_by_uri(all, uri.node) : nullptr;
        if (!plugin->found) {
            error = "no LV2 plug-in has the URI " + argument + " (looked in " +
                    (std::getenv("LV2_PATH") ? "LV2_PATH" : "the usual folders; LV2_PATH adds more") + ")";
            return nullptr;
        }
    }
    // Checked before the binary is touched, so the user reads which feature is missing and not
    // just that instantiating failed.
    for (const std::string& feature : plugin->requiredFeatures())
        if (!given(feature)) {
            error = "the plug-in needs the feature " + feature + ", which vexmora-host does not give";
            return nullptr;
        }
    // Mapped once here, so that the processing calls compare numbers and look up no strings.
    plugin->types = {plugin->map.map(LV2_ATOM__Sequence), plugin->map.map(LV2_ATOM__Chunk),
                     plugin->map.map(LV2_MIDI__MidiEvent), plugin->map.map(LV2_ATOM__eventTransfer)};
    if (!plugin->findPorts(error)) return nullptr;
    plugin->findPresets();
    return plugin;
}

// The order matters: a running instance is deactivated before it is freed, and the world goes last
// because the plug-in description and the nodes come from it.
Lv2Plugin::~Lv2Plugin()
{
    if (instance) {
        if (active) lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    for (LilvNode* preset : presets) lilv_node_free(preset);
    if (lilvWorld) lilv_world_free(lilvWorld);
}

// Sorts the ports by kind, from metadata only, and sets up the memory that connectFixedPorts later
// points the plug-in at. Returns false for a port that needs a connection this host cannot make.
bool Lv2Plugin::findPorts(std::string& error)
{
    Node audio(lilvWorld, LV2_CORE__AudioPort);
    Node control(lilvWorld, LV2_CORE__ControlPort);
    Node atom(lilvWorld, LV2_ATOM__AtomPort);
    Node input(lilvWorld, LV2_CORE__InputPort);
    Node optional(lilvWorld, LV2_CORE__connectionOptional);
    Node toggled(lilvWorld, LV2_CORE__toggled);
    Node integer(lilvWorld, LV2_CORE__integer);
    Node midiEvent(lilvWorld, LV2_MIDI__MidiEvent);
    Node minimumSize(lilvWorld, LV2_RESIZE_PORT__minimumSize);

    const std::uint32_t count = lilv_plugin_get_num_ports(found);
    // Indexed by port number, not by parameter number. The plug-in is given pointers into this
    // vector, so its size must stay as it is once prepare has run.
    portValues.assign(count, 0.0f);
    isControl.assign(count, false);
    std::vector<float> minimum(count), maximum(count), defaults(count);
    lilv_plugin_get_port_ranges_float(found, minimum.data(), maximum.data(), defaults.data());
    for (std::uint32_t index = 0; index < count; ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(found, index);
        const bool isInput = lilv_port_is_a(found, port, input.node);
        if (lilv_port_is_a(found, port, audio.node)) {
            (isInput ? audioInputs : audioOutputs).push_back(index);
        } else if (lilv_port_is_a(found, port, control.node)) {
            // lilv reports NaN for a bound the metadata leaves out. A port that states nothing
            // becomes 0 to 1 with default 0.
            const auto finite = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
            Control entry;
            entry.port = index;
            entry.minimum = finite(minimum[index], 0.0f);
            entry.maximum = finite(maximum[index], 1.0f);
            // An empty or reversed range is widened, 5 to 5 becoming 5 to 6, so that parameter
            // never divides by zero.
            if (!(entry.maximum > entry.minimum)) entry.maximum = entry.minimum + 1.0f;
            // A default outside the range is pulled in: 12 in a range of 0 to 10 becomes 10.
            entry.defaultValue = std::clamp(finite(defaults[index], entry.minimum), entry.minimum, entry.maximum);
            entry.toggled = lilv_port_has_property(found, port, toggled.node);
            entry.integer = lilv_port_has_property(found, port, integer.node);
            portValues[index] = entry.defaultValue;
            isControl[index] = true;
            // Control outputs keep a slot in portValues but are no parameters. With control inputs
            // at ports 1 and 3 and a control output at port 2, parameter 1 is port 3.
            if (isInput) controls.push_back(entry);
        } else if (lilv_port_is_a(found, port, atom.node)) {
            EventPort entry;
            entry.port = index;
            entry.input = isInput;
            entry.midi = lilv_port_supports_event(found, port, midiEvent.node);
            // The size the plug-in asks for counts only when it is larger than the usual room.
            std::size_t bytes = kSequenceBytes;
            if (LilvNode* size = lilv_port_get(found, port, minimumSize.node)) {
                if (lilv_node_is_int(size) && lilv_node_as_int(size) > 0)
                    bytes = std::max(bytes, static_cast<std::size_t>(lilv_node_as_int(size)));
                lilv_node_free(size);
            }
            // The buffer is counted in 8-byte words, which keeps the atoms aligned as LV2 wants:
            // 65536 bytes are 8192 words, 65537 bytes are 8193.
            entry.buffer.assign((bytes + 7) / 8, 0);
            // Holds what sendEvent takes in between two runs; it is as large as the buffer it is
            // later copied into.
            if (isInput) entry.sent.assign(entry.buffer.size(), 0);
            eventPorts.push_back(std::move(entry));
        } else if (!lilv_port_has_property(found, port, optional.node)) {
            // A port of another kind passes only if the plug-in marks it as optional; it then
            // stays connected to null.
            error = "the plug-in's port " + text(lilv_port_get_symbol(found, port)) +
                    " is of a kind vexmora-host does not connect (audio, control and atom ports only)";
            return false;
        }
    }
    // NaN differs from every value, itself included, so the first tellListener reports all control
    // ports.
    toldValues.assign(count, NAN);
    return true;
}

void Lv2Plugin::findPresets()
{
    Node presetClass(lilvWorld, LV2_PRESETS__Preset);
    LilvNodes* related = lilv_plugin_get_related(found, presetClass.node);
    LILV_FOREACH (nodes, i, related) {
        const LilvNode* preset = lilv_nodes_get(related, i);
        // The preset's own data may lie in a file lilv has not read yet; programName and
        // setProgram need its label and state.
        lilv_world_load_resource(lilvWorld, preset);
        // The collection is freed below, so the object keeps copies, which its destructor frees.
        presets.push_back(lilv_node_duplicate(preset));
    }
    lilv_nodes_free(related);
    // Sorted by URI, so that a program number means the same preset from one run to the next while
    // the set of presets stays the same.
    std::sort(presets.begin(), presets.end(), [](const LilvNode* a, const LilvNode* b) {
        return std::strcmp(lilv_node_as_string(a), lilv_node_as_string(b)) < 0;
    });
}

std::string Lv2Plugin::name()
{
    Node value(lilv_plugin_get_name(found));
    return text(value.node);
}

void Lv2Plugin::prepare(double sampleRate, VstInt32 maxFrames)
{
    // The options and features built below are appended to members, and the plug-in holds pointers
    // to them, so a second pass could not simply replace them.
    if (instance) throw std::runtime_error("the LV2 plug-in is prepared once");
    rate = static_cast<float>(sampleRate);
    // A block length of zero or less is announced as 1.
    maxBlock = std::max<std::int32_t>(maxFrames, 1);
    std::size_t largest = 0;
    // The largest event buffer is what the plug-in is told as the sequence size.
    for (const EventPort& port : eventPorts) largest = std::max(largest, port.buffer.size() * 8);
    sequenceBytes = static_cast<std::int32_t>(largest);
    // An option carries a pointer to its value, not a copy. The values are members for that reason
    // and must outlive the instance.
    const auto option = [&](const char* key, std::uint32_t size, const char* type, const void* value) {
        options.push_back({LV2_OPTIONS_INSTANCE, 0, map.map(key), size, map.map(type), value});
    };
    option(LV2_PARAMETERS__sampleRate, sizeof rate, LV2_ATOM__Float, &rate);
    option(LV2_BUF_SIZE__minBlockLength, sizeof minBlock, LV2_ATOM__Int, &minBlock);
    option(LV2_BUF_SIZE__maxBlockLength, sizeof maxBlock, LV2_ATOM__Int, &maxBlock);
    option(LV2_BUF_SIZE__nominalBlockLength, sizeof maxBlock, LV2_ATOM__Int, &maxBlock);
    option(LV2_BUF_SIZE__sequenceSize, sizeof sequenceBytes, LV2_ATOM__Int, &sequenceBytes);
    // An entry of zeros ends the list; the plug-in gets no count.
    options.push_back({LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr});

    // options is complete by now: another push_back could move its storage and leave the pointer
    // taken here dangling.
    featureList = {{LV2_URID__map, map.mapFeature()},
                   {LV2_URID__unmap, map.unmapFeature()},
                   {LV2_OPTIONS__options, options.data()},
                   {LV2_BUF_SIZE__boundedBlockLength, nullptr}};
    if (workerOffered) {
        // A request made while the plug-in runs goes into the requests queue, where it stays until
        // runWorker.
        schedule = {&requests, &WorkQueue::pushTo};
        featureList.push_back({LV2_WORKER__schedule, &schedule});
    }
    // The pointers are taken after the last feature is added, since growing featureList would move
    // its elements. A null pointer ends the array.
    for (const LV2_Feature& feature : featureList) features.push_back(&feature);
    features.push_back(nullptr);

    // What is not a regular file (a FIFO, a device) could block the load for good.
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(binaryPath(), ignored))
        throw std::runtime_error("the LV2 plug-in's binary " + binaryPath() + " is not a regular file");
    instance = lilv_plugin_instantiate(found, sampleRate, features.data());
    if (!instance) throw std::runtime_error("the LV2 plug-in " + uri() + " did not instantiate");
    connectFixedPorts();
    // Looked up once, so that the worker's turn asks the plug-in nothing more.
    if (workerOffered)
        worker = static_cast<const LV2_Worker_Interface*>(
            lilv_instance_get_extension_data(instance, LV2_WORKER__interface));
}

// Connects the ports whose memory stays the same for the life of the instance. Neither portValues
// nor an event port's buffer may be reallocated afterwards.
void Lv2Plugin::connectFixedPorts()
{
    // All ports start at null. Audio ports get their buffers with each block; optional ports of
    // other kinds stay null.
    for (std::uint32_t port = 0; port < portValues.size(); ++port)
        lilv_instance_connect_port(instance, port, nullptr);
    // Control outputs get somewhere harmless to write.
    for (std::uint32_t port = 0; port < portValues.size(); ++port)
        if (isControl[port]) lilv_instance_connect_port(instance, port, &portValues[port]);
    for (EventPort& port : eventPorts) lilv_instance_connect_port(instance, port.port, port.buffer.data());
}

void Lv2Plugin::setActive(bool on)
{
    // Ignoring a repeated state keeps activate and deactivate strictly in turn, as LV2 requires.
    // Before prepare there is nothing to switch, and active stays false.
    if (!instance || on == active) return;
    if (on)
        lilv_instance_activate(instance);
    else
        lilv_instance_deactivate(instance);
    active = on;
}

// Applies a preset: lilv hands its port values to setValue one by one and lets the plug-in restore
// the rest of its state. A number out of range or a preset without state changes nothing, not even
// the current program.
void Lv2Plugin::setProgram(VstInt32 program)
{
    if (program < 0 || program >= programCount()) return;
    LilvState* state = lilv_state_new_from_world(lilvWorld, map.mapFeature(), presets[static_cast<std::size_t>(program)]);
    if (!state) return;
    // lilv takes a plain C function, so the lambda captures nothing and gets the object through
    // the void pointer.
    const auto setValue = [](const char* symbol, void* self, const void* value, std::uint32_t size,
                             std::uint32_t type) {
        auto& plugin = *static_cast<Lv2Plugin*>(self);
        const std::uint32_t port = plugin.portIndex(symbol);
        // portIndex answers UINT32_MAX for an unknown symbol, which this check turns away as well.
        if (port >= plugin.portValues.size()) return;
        float number = 0.0f;
        // Presets may store a number as float, double or 32-bit integer. The size is checked along
        // with the type before any bytes are copied; values of other types are passed over.
        if (type == plugin.map.map(LV2_ATOM__Float) && size == sizeof(float))
            std::memcpy(&number, value, sizeof number);
        else if (type == plugin.map.map(LV2_ATOM__Double) && size == sizeof(double)) {
            double wide;
            std::memcpy(&wide, value, sizeof wide);
            number = static_cast<float>(wide);
        } else if (type == plugin.map.map(LV2_ATOM__Int) && size == sizeof(std::int32_t)) {
            std::int32_t whole;
            std::memcpy(&whole, value, sizeof whole);
            number = static_cast<float>(whole);
        } else {
            return;
        }
        if (std::isfinite(number)) plugin.portValues[port] = number;
    };
    // Before prepare there is no instance and no feature list; lilv then only sets the port
    // values, which the plug-in finds when its ports are connected.
    lilv_state_restore(state, instance, setValue, this, 0, features.empty() ? nullptr : features.data());
    lilv_state_free(state);
    currentPreset = program;
}

// A preset without a label gives an empty name, as does a number out of range.
std::string Lv2Plugin::programName(VstInt32 program)
{
    if (program < 0 || program >= programCount()) return "";
    Node label(lilvWorld, "http://www.w3.org/2000/01/rdf-schema#label");
    Node value(lilv_world_get(lilvWorld, presets[static_cast<std::size_t>(program)], label.node, nullptr));
    return text(value.node);
}

std::string Lv2Plugin::presetUri(VstInt32 program) const
{
    return program >= 0 && program < static_cast<VstInt32>(presets.size())
               ? text(presets[static_cast<std::size_t>(program)])
               : "";
}

float Lv2Plugin::parameter(VstInt32 index)
{
    if (index < 0 || index >= parameterCount()) return 0.0f;
    const Control& control = controls[static_cast<std::size_t>(index)];
    // Scales the plain value to 0..1: -15 in a range of -60 to 0 gives 45 / 60 = 0.75. findPorts
    // made sure the range is not empty.
    return (portValues[control.port] - control.minimum) / (control.maximum - control.minimum);
}

void Lv2Plugin::setParameter(VstInt32 index, float value)
{
    // NaN has to be refused here, because clamp would let it through.
    if (index < 0 || index >= parameterCount() || !std::isfinite(value)) return;
    const Control& control = controls[static_cast<std::size_t>(index)];
    // The reverse of parameter: 0.75 in a range of -60 to 0 becomes -15. The port points at this
    // slot, so the next run reads the new value, and tellListener then reports it as changed.
    portValues[control.port] = control.minimum + std::clamp(value, 0.0f, 1.0f) * (control.maximum - control.minimum);
}

std::string Lv2Plugin::parameterName(VstInt32 index)
{
    if (index < 0 || index >= parameterCount()) return "";
    const LilvPort* port = lilv_plugin_get_port_by_index(found, controls[static_cast<std::size_t>(index)].port);
    Node value(lilv_port_get_name(found, port));
    return text(value.node);
}

std::string Lv2Plugin::parameterSymbol(VstInt32 index) const
{
    if (index < 0 || index >= static_cast<VstInt32>(controls.size())) return "";
    const LilvPort* port = lilv_plugin_get_port_by_index(found, controls[static_cast<std::size_t>(index)].port);
    return text(lilv_port_get_symbol(found, port));
}

std::string Lv2Plugin::parameterLabel(VstInt32 index)
{
    if (index < 0 || index >= parameterCount()) return "";
    const LilvPort* port = lilv_plugin_get_port_by_index(found, controls[static_cast<std::size_t>(index)].port);
    Node unitKey(lilvWorld, LV2_UNITS__unit);
    Node symbolKey(lilvWorld, LV2_UNITS__symbol);
    // A port without a unit, or a unit without a symbol, gives an empty label.
    Node unit(lilv_port_get(found, port, unitKey.node));
    if (!unit.node) return "";
    Node symbol(lilv_world_get(lilvWorld, unit.node, symbolKey.node, nullptr));
    return text(symbol.node);
}

std::string Lv2Plugin::parameterDisplay(VstInt32 index)
{
    if (index < 0 || index >= parameterCount()) return "";
    const Control& control = controls[static_cast<std::size_t>(index)];
    // Shows the plain value, not the one scaled to 0..1. An integer port at 3.7 reads "4", a
    // toggled one "on" for anything above 0.
    const float value = portValues[control.port];
    if (control.toggled) return value > 0.0f ? "on" : "off";
    char shown[32];
    if (control.integer)
        std::snprintf(shown, sizeof shown, "%.0f", static_cast<double>(value));
    else
        std::snprintf(shown, sizeof shown, "%.6g", static_cast<double>(value));
    return shown;
}

// Unlike parameter, these three throw std::out_of_range for a bad index; a negative one becomes a
// huge unsigned number and throws too.
float Lv2Plugin::parameterMinimum(VstInt32 index) const { return controls.at(static_cast<std::size_t>(index)).minimum; }
float Lv2Plugin::parameterMaximum(VstInt32 index) const { return controls.at(static_cast<std::size_t>(index)).maximum; }
float Lv2Plugin::parameterDefault(VstInt32 index) const
{
    return controls.at(static_cast<std::size_t>(index)).defaultValue;
}

// Rebuilds an input port's sequence for one block from the events sendEvent stored and, if the
// port takes MIDI, from the block's own MIDI. LV2 wants a sequence in ascending frame order, so
// the two are merged and not just put one after the other.
void Lv2Plugin::fillInputSequence(EventPort& port, VstInt32 frames)
{
    auto* sequence = reinterpret_cast<LV2_Atom_Sequence*>(port.buffer.data());
    const std::uint32_t capacity = static_cast<std::uint32_t>(port.buffer.size() * 8);
    sequence->atom.type = types.sequence;
    // An atom's size leaves out its own 8-byte header, so an empty sequence has the size of its
    // body, and the end of the data is always header plus size.
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    // Unit 0 means that the time stamps are frames.
    sequence->body.unit = 0;
    sequence->body.pad = 0;
    const auto append = [&](std::int64_t frame, std::uint32_t type, std::uint32_t size, const void* body) {
        // Events begin on 8-byte bounds: a 3-byte MIDI message needs 16 + 3 = 19 bytes and takes
        // up 24.
        const std::uint32_t needed = lv2_atom_pad_size(sizeof(LV2_Atom_Event) + size);
        // An event that does not fit is dropped, while a smaller one after it may still go in.
        if (sizeof(LV2_Atom) + sequence->atom.size + needed > capacity) return;
        auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<std::uint8_t*>(sequence) +
                                                        sizeof(LV2_Atom) + sequence->atom.size);
        event->time.frames = frame;
        event->body.type = type;
        event->body.size = size;
        std::memcpy(event + 1, body, size);
        sequence->atom.size += needed;
    };
    // What was sent and the block's MIDI, merged in frame order: what was
    // sent first on a frame (a UI's messages came before the block).
    const std::int64_t lastFrame = std::max(frames - 1, 0);
    const auto* sent = reinterpret_cast<const std::uint8_t*>(port.sent.data());
    std::uint32_t at = 0;
    // Appends the stored events due up to a frame. With stored events at 0 and 40 and MIDI at 10,
    // the sequence runs 0, 10, 40.
    const auto sendUpTo = [&](std::int64_t frame) {
        while (at < port.sentBytes) {
            const auto* event = reinterpret_cast<const LV2_Atom_Event*>(sent + at);
            // An event stamped beyond the block is moved to its last frame, not kept for the next
            // block.
            const std::int64_t due = std::min(event->time.frames, lastFrame);
            if (due > frame) return;
            append(due, event->body.type, event->body.size, event + 1);
            // Moves on even when append had no room, or the loop would not end.
            at += lv2_atom_pad_size(sizeof(LV2_Atom_Event) + event->body.size);
        }
    };
    if (port.midi && pendingEvents) {
        std::int64_t last = 0;
        for (VstInt32 i = 0; i < pendingEvents->numEvents; ++i) {
            const VstEvent* event = pendingEvents->events[i];
            if (!event || event->type != kVstMidiType) continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(midi->midiData);
            const std::uint32_t length = midiLength(bytes[0]);
            if (length == 0) continue;
            // The block's own offsets, unchanged, in the order a sequence needs.
            last = std::max<std::int64_t>(last, std::clamp<std::int64_t>(midi->deltaFrames, 0, lastFrame));
            // Stored events due on the same frame go in ahead of the MIDI message. As last never
            // falls, MIDI offsets 20 and then 5 both end up at 20.
            sendUpTo(last);
            append(last, types.midiEvent, length, bytes);
        }
    }
    // Whatever is left is due after the last MIDI message, or the block had none.
    sendUpTo(lastFrame);
    // The stored events are used up by this block; the next sendEvent starts at the front again.
    port.sentBytes = 0;
}

// Stores a copy of an event for the next run of an input event port. False when the port is no
// such port, when the body is missing or when there is no room left.
bool Lv2Plugin::sendEvent(std::uint32_t port, std::int64_t frame, std::uint32_t type, std::uint32_t size,
                          const void* body)
{
    if (!body && size > 0) return false;
    for (EventPort& target : eventPorts) {
        if (target.port != port || !target.input) continue;
        // As much as the run's sequence can hold, after its own header.
        const std::size_t room = target.sent.size() * 8 - sizeof(LV2_Atom_Sequence);
        // Checked before the header is added, so that a huge size cannot wrap the 32-bit sum
        // below.
        if (size > room) return false;
        const std::uint32_t needed = lv2_atom_pad_size(sizeof(LV2_Atom_Event) + size);
        if (target.sentBytes + needed > room) return false;
        // The first event after a run starts a new order, free of the frames of the block before.
        if (target.sentBytes == 0) target.sentFrame = 0;
        // Frames must not go back within the store: events sent for 30 and then 10 are both
        // stamped 30, and a negative frame becomes 0.
        target.sentFrame = std::max(frame, target.sentFrame);
        auto* event =
            reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<std::uint8_t*>(target.sent.data()) + target.sentBytes);
        event->time.frames = target.sentFrame;
        event->body.type = type;
        event->body.size = size;
        if (size > 0) std::memcpy(event + 1, body, size);
        target.sentBytes += needed;
        return true;
    }
    return false;
}

// Runs one block. The caller gives one buffer per audio port, in port order. Returns false before
// prepare, and throws when the first block that can be checked leaves the audio outputs untouched.
bool Lv2Plugin::processReplacing(float** inputs, float** outputs, VstInt32 frames)
{
    if (!instance) return false;
    // The caller may pass other buffers with each block, so audio ports are connected anew each
    // time.
    for (std::size_t c = 0; c < audioInputs.size(); ++c) lilv_instance_connect_port(instance, audioInputs[c], inputs[c]);
    for (std::size_t c = 0; c < audioOutputs.size(); ++c)
        lilv_instance_connect_port(instance, audioOutputs[c], outputs[c]);
    for (EventPort& port : eventPorts) {
        if (port.input) {
            fillInputSequence(port, frames);
        } else {
            // An output sequence starts as an empty chunk of the room there is.
            auto* atom = reinterpret_cast<LV2_Atom*>(port.buffer.data());
            // A plug-in that writes events turns the type into a sequence; if it is still a chunk
            // afterwards, tellListener knows there is nothing to read.
            atom->type = types.chunk;
            // The room without the atom's header: a buffer of 65536 bytes is announced as 65528.
            atom->size = static_cast<std::uint32_t>(port.buffer.size() * 8 - sizeof(LV2_Atom));
        }
    }
    // The events act in this block alone, and their memory belongs to the caller.
    pendingEvents = nullptr;
    const auto count = static_cast<std::uint32_t>(std::max(frames, 0));
    // Outputs that share the inputs' buffers cannot be filled beforehand;
    // once the check is done, no run needs to look.
    const auto sharesInputs = [&] {
        for (std::size_t c = 0; c < audioOutputs.size(); ++c)
            for (std::size_t d = 0; d < audioInputs.size(); ++d)
                if (outputs[c] == inputs[d]) return true;
        return false;
    };
    // An empty block or one with shared buffers proves nothing, so the check waits for the first
    // block that can be judged.
    if (!outputsChecked && count > 0 && !sharesInputs()) {
        // Metadata that lies about the ports (or declares none for audio)
        // leaves the binary unable to write what the host reads: say so
        // rather than hand on silence.
        if (audioOutputs.empty()) throw std::runtime_error("the LV2 plug-in declares no audio output");
        // The outputs are filled with a marker value; one sample that differs after the run, in
        // any output, shows that the plug-in reached them.
        for (std::size_t c = 0; c < audioOutputs.size(); ++c) std::fill_n(outputs[c], count, kUnwritten);
        lilv_instance_run(instance, count);
        bool written = false;
        // Compared bit by bit, because a float comparison calls NaN different from itself and 0
        // equal to -0.
        for (std::size_t c = 0; c < audioOutputs.size() && !written; ++c)
            for (std::uint32_t i = 0; i < count && !written; ++i)
                written = std::bit_cast<std::uint32_t>(outputs[c][i]) != std::bit_cast<std::uint32_t>(kUnwritten);
        if (!written)
            throw std::runtime_error("the LV2 plug-in wrote nothing to its audio outputs: its metadata does not "
                                     "match its binary's ports");
        outputsChecked = true;
    } else {
        lilv_instance_run(instance, count);
    }
    if (portListener) tellListener();
    return true;
}

// The host accepts plug-ins that require inPlaceBroken on the strength of this answer: the caller
// has to keep inputs and outputs apart when it is false.
bool Lv2Plugin::worksInPlace()
{
    const std::vector<std::string> needed = requiredFeatures();
    return std::find(needed.begin(), needed.end(), LV2_CORE__inPlaceBroken) == needed.end();
}

// Passes on what the block produced: first the events of the output ports, then the control ports
// whose value differs from the one last told, inputs and outputs alike.
void Lv2Plugin::tellListener()
{
    for (const EventPort& port : eventPorts) {
        if (port.input) continue;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*>(port.buffer.data());
        if (sequence->atom.type != types.sequence) continue;
        // A size beyond the buffer would send the loop below past its end, so such a sequence is
        // ignored.
        if (sequence->atom.size + sizeof(LV2_Atom) > port.buffer.size() * 8) continue;
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
            portListener(port.port, sizeof(LV2_Atom) + event->body.size, types.eventTransfer, &event->body);
    }
    for (std::uint32_t port = 0; port < portValues.size(); ++port) {
        if (!isControl[port] || portValues[port] == toldValues[port]) continue;
        toldValues[port] = portValues[port];
        // Protocol 0 stands for a plain float, as in LV2's UI interface; events go out under the
        // eventTransfer type instead.
        portListener(port, sizeof(float), 0, &portValues[port]);
    }
}

// NaN equals nothing, so the next tellListener reports all controls again, changed or not.
void Lv2Plugin::announceControls() { std::fill(toldValues.begin(), toldValues.end(), NAN); }

// Copies the message into the next of a fixed number of slots. It fails when the slots are used
// up, when the message is larger than a slot or when data is missing, and then leaves the queue as
// it was.
bool Lv2Plugin::WorkQueue::push(std::uint32_t size, const void* data)
{
    if (count == slots.size() || size > slots[count].bytes.size() || (!data && size > 0)) return false;
    slots[count].size = size;
    if (size > 0) std::memcpy(slots[count].bytes.data(), data, size);
    ++count;
    return true;
}

// The C callback for both queues: the plug-in hands back the pointer it was given, which is
// requests while it runs and responses while it works.
LV2_Worker_Status Lv2Plugin::WorkQueue::pushTo(void* queue, std::uint32_t size, const void* data)
{
    return static_cast<WorkQueue*>(queue)->push(size, data) ? LV2_WORKER_SUCCESS : LV2_WORKER_ERR_NO_SPACE;
}

// Has the plug-in work through what it requested. Answers do not reach it at once; they gather in
// responses until deliverResponses.
void Lv2Plugin::runWorker()
{
    if (!worker || !worker->work) {
        // With nobody to do the work the requests are dropped, or the queue would fill up and stay
        // full.
        requests.count = 0;
        return;
    }
    LV2_Handle handle = lilv_instance_get_handle(instance);
    for (std::size_t i = 0; i < requests.count; ++i)
        worker->work(handle, &WorkQueue::pushTo, &responses, requests.slots[i].size, requests.slots[i].bytes.data());
    // Emptied after the loop, since the plug-in reads straight from the slots while it works.
    requests.count = 0;
}

// Hands the gathered answers back in the order they came, then reports the end of the run, even
// when there were no answers. runWorker has to come first for this block's requests to be
// answered.
void Lv2Plugin::deliverResponses()
{
    if (!worker || !worker->work) return;
    LV2_Handle handle = lilv_instance_get_handle(instance);
    if (worker->work_response)
        for (std::size_t i = 0; i < responses.count; ++i)
            worker->work_response(handle, responses.slots[i].size, responses.slots[i].bytes.data());
    responses.count = 0;
    if (worker->end_run) worker->end_run(handle);
}

std::uint32_t Lv2Plugin::portIndex(const char* symbol) const
{
    Node wanted(lilv_new_string(lilvWorld, symbol));
    const LilvPort* port = lilv_plugin_get_port_by_symbol(found, wanted.node);
    // UINT32_MAX lies beyond any real port, so a caller's range check also catches an unknown
    // symbol.
    return port ? lilv_port_get_index(found, port) : UINT32_MAX;
}

// Takes what a UI writes to a port: a plain float for a control input, or a whole atom for an
// event input. Input of the wrong size or protocol is ignored.
void Lv2Plugin::writePort(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer)
{
    if (!buffer) return;
    if (protocol == 0) {
        if (size != sizeof(float) || port >= portValues.size()) return;
        float value;
        std::memcpy(&value, buffer, sizeof value);
        // Control outputs are no parameters, so a write to one ends here.
        const VstInt32 index = parameterOfPort(port);
        if (index < 0 || !std::isfinite(value)) return;
        // Heard already: the UI knows what it wrote.
        portValues[port] = toldValues[port] = value;
        HostCall call;
        call.opcode = audioMasterAutomate;
        call.index = index;
        // The host hears the scaled value: 5 written to a port with a range of 0 to 20 is reported
        // as 0.25.
        call.opt = parameter(index);
        editorCalls.push_back(call);
        return;
    }
    if (protocol != types.eventTransfer || size < sizeof(LV2_Atom)) return;
    LV2_Atom head;
    // Copied out, because the UI's buffer need not be aligned for an atom.
    std::memcpy(&head, buffer, sizeof head);
    // The atom's own size must account for the whole buffer: 8 bytes of header and 3 of MIDI make
    // 11.
    if (sizeof head + head.size != size) return;
    sendEvent(port, 0, head.type, head.size, static_cast<const std::uint8_t*>(buffer) + sizeof head);
}

VstInt32 Lv2Plugin::parameterOfPort(std::uint32_t port) const
{
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].port == port) return static_cast<VstInt32>(i);
    return -1;
}

// Records the start or end of a gesture for takeEditorCalls; ports that are no parameters are
// ignored.
void Lv2Plugin::touchPort(std::uint32_t port, bool grabbed)
{
    const VstInt32 index = parameterOfPort(port);
    if (index < 0) return;
    HostCall call;
    call.opcode = grabbed ? audioMasterBeginEdit : audioMasterEndEdit;
    call.index = index;
    editorCalls.push_back(call);
}

// Hands the record over and leaves an empty one, so each call is delivered once.
std::vector<HostCall> Lv2Plugin::takeEditorCalls() { return std::exchange(editorCalls, {}); }

std::string Lv2Plugin::uri() const { return text(lilv_plugin_get_uri(found)); }

std::string Lv2Plugin::bundlePath() const
{
    // lilv allocates the path, so it is copied and freed here. A URI that names no file gives an
    // empty path.
    char* path = lilv_file_uri_parse(text(lilv_plugin_get_bundle_uri(found)).c_str(), nullptr);
    std::string shown = path ? path : "";
    lilv_free(path);
    return shown;
}

// prepare tests this path before loading; an empty one fails there as no regular file.
std::string Lv2Plugin::binaryPath() const
{
    char* path = lilv_file_uri_parse(text(lilv_plugin_get_library_uri(found)).c_str(), nullptr);
    std::string shown = path ? path : "";
    lilv_free(path);
    return shown;
}

std::vector<std::string> Lv2Plugin::requiredFeatures() const
{
    return nodeTexts(lilv_plugin_get_required_features(found));
}

std::vector<std::string> Lv2Plugin::optionalFeatures() const
{
    return nodeTexts(lilv_plugin_get_optional_features(found));
}

std::vector<std::string> Lv2Plugin::portLines() const
{
    Node input(lilvWorld, LV2_CORE__InputPort);
    Node audio(lilvWorld, LV2_CORE__AudioPort);
    Node control(lilvWorld, LV2_CORE__ControlPort);
    Node atom(lilvWorld, LV2_ATOM__AtomPort);
    std::vector<std::string> lines;
    for (std::uint32_t index = 0; index < portValues.size(); ++index) {
        const LilvPort* port = lilv_plugin_get_port_by_index(found, index);
        const char* kind = lilv_port_is_a(found, port, audio.node)     ? "audio"
                           : lilv_port_is_a(found, port, control.node) ? "control"
                           : lilv_port_is_a(found, port, atom.node)    ? "atom"
                                                                       : "other";
        // A control input at port 3 with the symbol gain gives the line "3 gain in control".
        lines.push_back(std::to_string(index) + " " + text(lilv_port_get_symbol(found, port)) + " " +
                        (lilv_port_is_a(found, port, input.node) ? "in" : "out") + " " + kind);
    }
    return lines;
}

namespace {

// What save hands the store function and restore asks the retrieve function for.
struct StateExchange {
    Lv2UridMap& map;
    std::vector<Lv2StateValue>& values;
    std::vector<std::uint32_t> keys;  // mapped once, for retrieve
};

// Called by the plug-in once for each value it saves. Keys and types are kept as URIs, because the
// numbers hold only for the map that gave them out.
LV2_State_Status storeValue(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                            std::uint32_t type, std::uint32_t flags)
{
    auto& exchange = *static_cast<StateExchange*>(handle);
    const char* keyUri = exchange.map.unmap(key);
    const char* typeUri = exchange.map.unmap(type);
    if (!keyUri || !typeUri || (!value && size > 0)) return LV2_STATE_ERR_UNKNOWN;
    Lv2StateValue entry{keyUri, typeUri, flags, {}};
    const auto* bytes = static_cast<const std::uint8_t*>(value);
    // The plug-in's memory is only good during the call, so the bytes are copied.
    if (size > 0) entry.bytes.assign(bytes, bytes + size);
    exchange.values.push_back(std::move(entry));
    return LV2_STATE_SUCCESS;
}

// Called by the plug-in for a key it wants back. keys runs parallel to values, and if a key occurs
// twice the first one wins.
const void* retrieveValue(LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                          std::uint32_t* flags)
{
    auto& exchange = *static_cast<StateExchange*>(handle);
    for (std::size_t i = 0; i < exchange.values.size(); ++i) {
        if (exchange.keys[i] != key) continue;
        const Lv2StateValue& value = exchange.values[i];
        if (size) *size = value.bytes.size();
        if (type) *type = exchange.map.map(value.type.c_str());
        if (flags) *flags = value.flags;
        // Never a null pointer for an empty value: null means "not there".
        static const std::uint8_t kEmpty = 0;
        // The pointer leads into the exchange's own values, which live until restoreState returns.
        return value.bytes.empty() ? &kEmpty : value.bytes.data();
    }
    return nullptr;
}

}  // namespace

// Needs the instance, so prepare must have run. After a failed save, values may hold the part
// stored up to then.
bool Lv2Plugin::saveState(std::vector<Lv2StateValue>& values, std::string& error)
{
    const auto* state = instance ? static_cast<const LV2_State_Interface*>(
                                       lilv_instance_get_extension_data(instance, LV2_STATE__interface))
                                 : nullptr;
    if (!state || !state->save) {
        error = "the plug-in has no state interface";
        return false;
    }
    // Cleared only once the plug-in is known to have a save function; without one the caller's
    // values stay as they are.
    values.clear();
    StateExchange exchange{map, values, {}};
    const LV2_State_Status status = state->save(lilv_instance_get_handle(instance), storeValue, &exchange,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
    if (status != LV2_STATE_SUCCESS) {
        error = "the plug-in's state save failed (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

bool Lv2Plugin::restoreState(const std::vector<Lv2StateValue>& values, std::string& error)
{
    const auto* state = instance ? static_cast<const LV2_State_Interface*>(
                                       lilv_instance_get_extension_data(instance, LV2_STATE__interface))
                                 : nullptr;
    if (!state || !state->restore) {
        error = "the plug-in has no state interface";
        return false;
    }
    // StateExchange serves both directions and so holds a reference it could write through; the
    // caller's values are const.
    std::vector<Lv2StateValue> copy(values);
    StateExchange exchange{map, copy, {}};
    // Mapped ahead of the call, so that retrieveValue compares numbers and not texts.
    for (const Lv2StateValue& value : copy) exchange.keys.push_back(map.map(value.key.c_str()));
    const LV2_State_Status status =
        state->restore(lilv_instance_get_handle(instance), retrieveValue, &exchange, 0, features.data());
    if (status != LV2_STATE_SUCCESS) {
        error = "the plug-in refused the state (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace vsthost
