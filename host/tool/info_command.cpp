// info MODULE: what a host learns of the module, one fact a line as
// "key: value", in an order and form that do not depend on the platform, so
// the outputs of two builds compare line by line.
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/clap_plugin.h"
#include "host/lib/plugin_instance.h"
#include "host/lib/vst3_plugin.h"
#include "host/tool/command_line.h"
#include "host/tool/info_command.h"
#if defined(VEXMORA_HOST_LV2)
#include "host/lib/lv2_plugin.h"
#endif

namespace vsthost::tool {

namespace {

// Texts in double quotes, with quotes, backslashes and unprintable bytes
// escaped, so trailing blanks and stray bytes show.
std::string quotedText(const std::string& text)
{
    std::string out = "\"";
    // The byte is read unsigned on purpose. As a signed char, 0xE9 would be negative, and the
    // "%02x" below would print it as ffffffe9, cut short by the eight-byte buffer.
    for (unsigned char c : text) {
        // The backslash is doubled as well as the quote, so a text that really holds the four
        // characters \x41 comes out as \\x41 and cannot be taken for an escaped byte.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            // Two characters of prefix, two digits and the terminating NUL need five of these
            // bytes. Byte 0x0A, for instance, gives \x0a.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The value is printed through c_str(), so it ends at its first NUL, and a line break in it would
// split the fact over two lines. Texts that may hold either go through quotedText first, which
// turns both into visible escapes.
void line(const std::string& key, const std::string& value) { std::printf("%s: %s\n", key.c_str(), value.c_str()); }
// Widening to long long keeps the unsigned 32-bit counts and ids passed here positive. A float or
// double would also land in this overload and lose its fraction, so such values are turned into
// text by the caller.
void line(const std::string& key, long long value) { line(key, std::to_string(value)); }

// Gives the whole word in hex, then a name for each set bit, lowest bit first; `names` is indexed
// by bit number. With the effect flags below, 0x131 has bits 0, 4, 5 and 8 set and gives
// "0x00000131 HasEditor CanReplacing ProgramChunks IsSynth".
std::string hexWithNames(VstInt32 bits, const char* const* names, int count)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08x", static_cast<unsigned>(bits));
    std::string text = hex;
    for (int bit = 0; bit < 32; ++bit) {
        // The test is made on unsigned values so that bit 31, the sign bit of VstInt32, is handled
        // like the others.
        if (!(static_cast<std::uint32_t>(bits) & (1u << bit))) continue;
        text += ' ';
        // The range is checked before the table is read, since the loop runs to 32 while the
        // tables are shorter. A bit past the end or with a null entry is still shown, by number:
        // bit 6 of the effect flags prints as "Bit6".
        text += bit < count && names[bit] ? names[bit] : "Bit" + std::to_string(bit);
    }
    return text;
}

std::string effectFlags(VstInt32 flags)
{
    // An entry's position is its bit number. The two nulls keep places 6 and 7, so that IsSynth
    // stays at bit 8; dropping them would misname every later flag.
    static const char* const names[] = {
        "HasEditor", "HasClip", "HasVu",         "CanMono",    "CanReplacing", "ProgramChunks",     nullptr,
        nullptr,     "IsSynth", "NoSoundInStop", "ExtIsAsync", "ExtHasBuffer", "CanDoubleReplacing"};
    return hexWithNames(flags, names, static_cast<int>(std::size(names)));
}

std::string pinFlags(VstInt32 flags)
{
    // Bits 0 to 2 have names here; a higher one that is set appears as "Bit3" and so on.
    static const char* const names[] = {"IsActive", "IsStereo", "UseSpeaker"};
    return hexWithNames(flags, names, static_cast<int>(std::size(names)));
}

std::string fourCharacters(VstInt32 id)
{
    // The top byte comes first whatever the machine's byte order: 0x41424344 gives "ABCD". The
    // string has four characters even when some are zero, and the caller's quotedText shows those
    // as \x00.
    const auto bits = static_cast<std::uint32_t>(id);
    return {static_cast<char>(bits >> 24), static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
            static_cast<char>(bits)};
}

std::string floatText(float value)
{
    char text[32];
    // Nine significant digits are enough to tell any two different floats apart, at the price of
    // showing the rounding: 0.1f prints as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Plug-in side can-do strings hosts ask, and case variants a careless
// comparison would also accept.
const char* const kCanDoStrings[] = {"sendVstEvents",
                                     "sendVstMidiEvent",
                                     "receiveVstEvents",
                                     "receiveVstMidiEvent",
                                     "receiveVstTimeInfo",
                                     "offline",
                                     "midiProgramNames",
                                     "bypass",
                                     "MPE",
                                     "receiveVstSysexEvent",
                                     "midiSingleNoteTuningChange",
                                     "midiKeyBasedInstrumentControl",
                                     "hasCockosExtensions",
                                     "hasCockosNoScrollUI",
                                     "wantsChannelCountNotifications",
                                     "supportsViewDpiScaling",
                                     "hasCockosViewAsConfig",
                                     "ReceiveVstEvents",
                                     "ReceiveVstMidiEvent",
                                     "receivevstmidievent",
                                     "RECEIVEVSTEVENTS"};

// The same number of pins is asked on each side whatever the effect's channel counts are, so
// indexes past its last pin are put to it too and its answer to them is shown.
constexpr VstInt32 kPinsAsked = 3;

void printPins(PluginInstance& instance, const char* side, bool output)
{
    for (VstInt32 index = 0; index < kPinsAsked; ++index) {
        const PinAnswer answer = output ? instance.outputProperties(index) : instance.inputProperties(index);
        const std::string key = std::string(side) + "_pin." + std::to_string(index);
        // The label is a fixed array that need not end in a NUL. The whole array is copied by its
        // size and then cut at the first NUL, if there is one, so the read never runs past it.
        std::string label(answer.pin.label, sizeof answer.pin.label);
        label.resize(label.find('\0') == std::string::npos ? label.size() : label.find('\0'));
        // A pin without an answer still gets its label and flags lines, so each side has nine
        // lines for every module and two outputs stay aligned.
        line(key + ".answered", answer.answered ? 1 : 0);
        line(key + ".label", quotedText(label));
        line(key + ".flags", pinFlags(answer.pin.flags));
    }
}

// What a VST 2 host learns of the module before its parameters.
void printModuleFacts(PluginInstance& instance)
{
    // The effect pointer must not be null here. Ids, flags and counts are read straight from its
    // struct, while names, versions and the current program are asked of the instance.
    const AEffect& effect = *instance.effect();
    line("effect_name", quotedText(instance.effectName().text));
    line("product_string", quotedText(instance.productString().text));
    line("vendor_string", quotedText(instance.vendorString().text));
    line("vendor_version", instance.vendorVersion());
    line("vst_version", instance.vstVersion());
    line("plug_category", instance.plugCategory());
    line("unique_id", effect.uniqueID);
    // The same id as the line before, as characters. The number is signed, so an id whose first
    // character is 0x80 or above prints as negative there.
    line("unique_id_chars", quotedText(fourCharacters(effect.uniqueID)));
    line("version", effect.version);
    line("flags", effectFlags(effect.flags));
    line("num_inputs", effect.numInputs);
    line("num_outputs", effect.numOutputs);
    line("num_programs", effect.numPrograms);
    line("num_params", effect.numParams);
    line("initial_delay", effect.initialDelay);
    line("current_program", instance.program());
    line("current_program_name", quotedText(instance.programName().text));
}

#if defined(VEXMORA_HOST_LV2)
// What lilv tells of an LV2 plug-in before its parameters: the plug-in
// itself, what it needs of a host, and its channels, presets and controls.
void printLv2Facts(Lv2Plugin& plugin)
{
    line("uri", quotedText(plugin.uri()));
    line("name", quotedText(plugin.name()));
    line("bundle", quotedText(plugin.bundlePath()));
    line("binary", quotedText(plugin.binaryPath()));
    const std::vector<std::string> required = plugin.requiredFeatures();
    // Numbered from 0 in the order the plug-in class returns them; an empty list prints no line at
    // all.
    for (std::size_t i = 0; i < required.size(); ++i) line("required_feature." + std::to_string(i), required[i]);
    const std::vector<std::string> optional = plugin.optionalFeatures();
    for (std::size_t i = 0; i < optional.size(); ++i) line("optional_feature." + std::to_string(i), optional[i]);
    line("num_inputs", plugin.inputCount());
    line("num_outputs", plugin.outputCount());
    line("num_programs", plugin.programCount());
    line("num_params", plugin.parameterCount());
    // These lines share the "param.N" prefix with the name, label, display and value lines that
    // runInfo prints later, so one parameter's facts stand in two blocks.
    for (VstInt32 index = 0; index < plugin.parameterCount(); ++index) {
        const std::string key = "param." + std::to_string(index);
        line(key + ".symbol", quotedText(plugin.parameterSymbol(index)));
        line(key + ".minimum", floatText(plugin.parameterMinimum(index)));
        line(key + ".maximum", floatText(plugin.parameterMaximum(index)));
        line(key + ".default", floatText(plugin.parameterDefault(index)));
    }
}

// Every preset's URI and every port, after the programs.
void printLv2Ports(Lv2Plugin& plugin)
{
    for (VstInt32 program = 0; program < plugin.programCount(); ++program)
        line("program." + std::to_string(program) + ".uri", plugin.presetUri(program));
    const std::vector<std::string> ports = plugin.portLines();
    // Drops the line's first word and the blank after it, as the key carries the number already:
    // "0 audio in" would become "port.0: audio in". Without a blank, find gives npos, npos + 1
    // wraps to 0, and the whole line is kept.
    for (std::size_t i = 0; i < ports.size(); ++i) line("port." + std::to_string(i), ports[i].substr(ports[i].find(' ') + 1));
}
#endif

// What the factory, the component and the controller tell of a VST 3
// plug-in before its parameters: the module, its classes, the buses, and
// for each parameter its id, steps and flags.
void printVst3Facts(Vst3Plugin& plugin)
{
    line("binary", quotedText(plugin.binaryPath()));
    line("factory.vendor", quotedText(plugin.factoryVendor()));
    line("factory.url", quotedText(plugin.factoryUrl()));
    line("factory.email", quotedText(plugin.factoryEmail()));
    line("factory.flags", plugin.factoryFlags());
    for (std::size_t i = 0; i < plugin.classes().size(); ++i) {
        const Vst3ClassFacts& facts = plugin.classes()[i];
        const std::string key = "class." + std::to_string(i);
        line(key + ".cid", facts.classId);
        line(key + ".category", quotedText(facts.category));
        line(key + ".name", quotedText(facts.name));
        line(key + ".sub_categories", quotedText(facts.subCategories));
        line(key + ".vendor", quotedText(facts.vendor));
        line(key + ".version", quotedText(facts.version));
        line(key + ".sdk_version", quotedText(facts.sdkVersion));
        line(key + ".cardinality", facts.cardinality);
        line(key + ".flags", facts.classFlags);
    }
    // Printed in the same raw form as the "class.N.cid" lines, so it can be matched with one of
    // them.
    line("effect_class", plugin.effect().classId);
    line("name", quotedText(plugin.name()));
    line("separate_controller", plugin.separateController() ? 1 : 0);
    for (std::size_t i = 0; i < plugin.buses().size(); ++i) {
        const Vst3BusFacts& bus = plugin.buses()[i];
        // The brackets around each choice are needed because + binds tighter than ?:. A stereo
        // main input could read: bus.0: audio in main 2 "Input" flags 1.
        line("bus." + std::to_string(i), std::string(bus.audio ? "audio " : "event ") + (bus.input ? "in " : "out ") +
                                             (bus.main ? "main " : "aux ") + std::to_string(bus.channels) + " " +
                                             quotedText(bus.name) + " flags " + std::to_string(bus.flags));
    }
    line("latency", plugin.latency());
    line("tail", plugin.tail());
    line("num_inputs", plugin.inputCount());
    line("num_outputs", plugin.outputCount());
    line("num_programs", plugin.programCount());
    line("num_params", plugin.parameterCount());
    line("num_all_params", plugin.allParameterCount());
    // Counts pairs of channel and controller with a parameter behind them; a negative answer means
    // none. One controller mapped on all 16 channels adds 16, and the most possible is 16 * 130 =
    // 2080.
    int mapped = 0;
    for (int channel = 0; channel < 16; ++channel)
        for (int controller = 0; controller < 130; ++controller) mapped += plugin.midiMapping(channel, controller) >= 0;
    line("midi_mapped_controllers", mapped);
    for (VstInt32 index = 0; index < plugin.parameterCount(); ++index) {
        vst3::ParameterInfo info{};
        const std::string key = "param." + std::to_string(index);
        // A parameter that gives no info is skipped without renumbering the rest, so its index is
        // missing from this block, though runInfo still prints its name and value.
        if (!plugin.visibleParameterInfo(index, info)) continue;
        line(key + ".id", info.id);
        line(key + ".step_count", info.stepCount);
        // Narrowed to float so that defaults print in the same form as the values runInfo prints.
        line(key + ".default", floatText(static_cast<float>(info.defaultNormalizedValue)));
        line(key + ".unit", info.unitId);
        line(key + ".flags", info.flags);
    }
}

// What a CLAP plug-in's descriptor and extensions tell, before its parameters.
void printClapFacts(ClapPlugin& plugin)
{
    ClapInstance& instance = plugin.instance();
    const clap::PluginDescriptor& descriptor = *instance.table().desc;
    // Descriptor texts may be null pointers, from which a std::string must not be built; null
    // prints as "", the same as an empty text.
    const auto text = [](const char* value) { return quotedText(value ? value : ""); };
    line("clap_version", std::to_string(descriptor.version.major) + "." + std::to_string(descriptor.version.minor) +
                             "." + std::to_string(descriptor.version.revision));
    line("id", text(descriptor.id));
    line("name", text(descriptor.name));
    line("vendor", text(descriptor.vendor));
    line("version", text(descriptor.versionText));
    line("description", text(descriptor.description));
    int feature = 0;
    // The feature list ends with a null pointer, and the list itself may be null; both are tested
    // before a name is used.
    for (const char* const* name = descriptor.features; name && *name; ++name)
        line("feature." + std::to_string(feature++), *name);
    line("plugins_in_module", plugin.module().pluginCount());
    char scan[32];
    // Formatted here because a double handed to line() would be cut to a whole number: 1.7 would
    // print as 1.
    std::snprintf(scan, sizeof scan, "%.1f", plugin.module().scanMilliseconds());
    line("scan_ms", scan);
    for (const bool input : {true, false}) {
        const std::vector<std::uint32_t> ports = instance.portChannels(input);
        for (std::size_t i = 0; i < ports.size(); ++i)
            line(std::string(input ? "audio_input." : "audio_output.") + std::to_string(i) + ".channels", ports[i]);
    }
    line("num_inputs", plugin.inputCount());
    line("num_outputs", plugin.outputCount());
    // A plug-in without the note ports extension gives null here, and the note lines are left out
    // altogether.
    if (const auto* notes = instance.extension<clap::PluginNotePorts>(clap::kExtNotePorts)) {
        for (const bool input : {true, false}) {
            for (std::uint32_t i = 0; i < notes->count(&instance.table(), input); ++i) {
                // Cleared for every port, so nothing of the previous port's answer can show in
                // this one's lines.
                clap::NotePortInfo info{};
                if (!notes->get(&instance.table(), i, input, &info)) continue;
                const std::string key = std::string(input ? "note_input." : "note_output.") + std::to_string(i);
                line(key + ".name", quotedText(info.name));
                // A set of bits printed as a decimal number: 3 means that bits 0 and 1 are both
                // set.
                line(key + ".dialects", info.supportedDialects);
            }
        }
    }
    // Only the presence of each extension matters here, so it is asked for as void and the pointer
    // is compared with null but never used.
    for (const char* id : {clap::kExtAudioPorts, clap::kExtNotePorts, clap::kExtParams, clap::kExtState,
                           clap::kExtLatency, clap::kExtTail, clap::kExtGui, clap::kExtTimerSupport,
                           clap::kExtPosixFdSupport, clap::kExtRender, clap::kExtStateContext})
        line(std::string("extension.") + id, instance.extension<void>(id) ? "yes" : "no");
    line("num_programs", plugin.programCount());
    line("num_params", plugin.parameterCount());
    for (VstInt32 index = 0; index < plugin.parameterCount(); ++index) {
        const clap::ParamInfo& info = plugin.parameterInfo(index);
        const std::string key = "param." + std::to_string(index);
        line(key + ".id", info.id);
        line(key + ".flags", info.flags);
        line(key + ".minimum", floatText(static_cast<float>(info.minValue)));
        line(key + ".maximum", floatText(static_cast<float>(info.maxValue)));
        line(key + ".default", floatText(static_cast<float>(info.defaultValue)));
    }
}

}  // namespace

void defineInfoCommand(CLI::App& command, InfoOptions& options) { addModuleArgument(command, options.modulePath); }

int runInfo(const InfoOptions& options)
{
    // Owns the plug-in to the end of the function; the format pointers taken from it below are
    // borrowed and must not outlive it.
    const std::unique_ptr<HostedPlugin> plugin = openPlugin(options.modulePath);
    // Null for every format but VST 2. It picks the first block of facts here and the can-do and
    // pin lines at the end.
    PluginInstance* instance = plugin->vst2();
    if (instance)
        printModuleFacts(*instance);
    else if (Vst3Plugin* vst3 = plugin->vst3())
        printVst3Facts(*vst3);
    else if (ClapPlugin* clap = plugin->clap())
        printClapFacts(*clap);
#if defined(VEXMORA_HOST_LV2)
    else if (Lv2Plugin* lv2 = plugin->lv2())
        printLv2Facts(*lv2);
#endif

    // From here on the facts are asked through the interface common to all formats, so these lines
    // have the same keys whichever block was printed before.
    for (VstInt32 index = 0; index < plugin->parameterCount(); ++index) {
        const std::string key = "param." + std::to_string(index);
        line(key + ".name", quotedText(plugin->parameterName(index)));
        line(key + ".label", quotedText(plugin->parameterLabel(index)));
        line(key + ".display", quotedText(plugin->parameterDisplay(index)));
        line(key + ".value", floatText(plugin->parameter(index)));
    }
    for (VstInt32 program = 0; program < plugin->programCount(); ++program)
        line("program." + std::to_string(program) + ".name", quotedText(plugin->programName(program)));

    if (instance) {
        // The text goes into the key unchanged, so variants that differ only in case stay separate
        // lines, and the plug-in's answer is printed as the number it gave.
        for (const char* text : kCanDoStrings) line(std::string("can_do.") + text, instance->canDo(text));
        printPins(*instance, "output", true);
        printPins(*instance, "input", false);
    }
#if defined(VEXMORA_HOST_LV2)
    else if (plugin->lv2())
        printLv2Ports(*plugin->lv2());
#endif
    // Queries the plug-in refused do not change the status; they show only as missing lines or as
    // an "answered" of 0.
    return 0;
}

}  // namespace vsthost::tool
