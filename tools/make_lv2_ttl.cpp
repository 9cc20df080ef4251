// Writes the LV2 bundle's metadata (manifest.ttl, vexmora.ttl, vexmora_ui.ttl
// and presets.ttl) at build time. It loads the built VST 2 module and asks it
// for its parameter names, the values a fresh instance starts with and the
// programs of the bank, so the LV2 metadata can never drift from the code.
//
//   vexmora_make_lv2_ttl <VST 2 module> <bundle folder>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "lv2/bundle_layout.h"

namespace fs = std::filesystem;
using namespace lv2bundle;

namespace {

struct Program {
    std::string name;
    std::vector<float> values;
};

struct PluginFacts {
    std::string name;
    std::string vendor;
    std::vector<std::string> parameterNames;
    std::vector<float> freshValues;  // before any program change: program 0 applied at construction
    std::vector<Program> programs;
};

// The module is loaded from a copy in a private folder: a bank file saved
// beside the built module must not leak into the factory metadata.
class PrivateCopy {
public:
    explicit PrivateCopy(const fs::path& module)
    {
        std::string pattern = (fs::temp_directory_path() / "vexmora-lv2-ttl-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        folder = pattern;
        std::error_code error;
        if (fs::copy_file(module, folder / module.filename(), error)) file = folder / module.filename();
    }
    ~PrivateCopy()
    {
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const fs::path& path() const { return file; }

private:
    fs::path folder;
    fs::path file;
};

// Names are shown without the blanks that pad them.
std::string shownName(const std::string& name) { return name.substr(0, name.find_last_not_of(' ') + 1); }

bool readFacts(const fs::path& module, PluginFacts& facts, std::string& error)
{
    const PrivateCopy copy(module);
    if (copy.path().empty()) {
        error = "cannot copy " + module.string() + " into a private folder";
        return false;
    }
    vsthost::PluginHost host;
    vsthost::PluginInstance* instance = host.load(copy.path().string(), error);
    if (!instance) return false;
    instance->open();
    const AEffect& effect = *instance->effect();
    if (effect.numParams != static_cast<VstInt32>(kControlPortCount) || effect.numPrograms < 1 ||
        effect.numPrograms > 999 || effect.numInputs != 2 || effect.numOutputs != 2) {
        error = "the module is not the stereo effect with 12 parameters the port layout describes";
        return false;
    }
    facts.name = instance->effectName().text;
    facts.vendor = instance->vendorString().text;
    for (VstInt32 index = 0; index < effect.numParams; ++index) {
        facts.parameterNames.push_back(shownName(instance->parameterName(index).text));
        facts.freshValues.push_back(instance->parameter(index));
    }
    for (VstInt32 number = 0; number < effect.numPrograms; ++number) {
        Program program{instance->programNameIndexed(number).text, {}};
        instance->setProgram(number);
        for (VstInt32 index = 0; index < effect.numParams; ++index) program.values.push_back(instance->parameter(index));
        facts.programs.push_back(std::move(program));
    }
    host.unload(instance);
    return true;
}

// A Turtle string literal. Names are 8-bit text; bytes beyond ASCII are taken
// as Latin-1 and written as escapes, so the file is plain ASCII and valid UTF-8.
std::string literal(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + '"';
}

// A decimal that reads back as exactly this float: the shortest form of the
// float's exact double value, so even a reader that parses into a double
// before narrowing gets the same bits. Always with a point, so Turtle reads
// a decimal and not an integer.
std::string decimal(float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed);
    std::string out(text, result.ptr);
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
}

std::string presetUri(std::size_t program)
{
    char number[8];
    std::snprintf(number, sizeof number, "%03zu", program + 1);
    return std::string("<") + kPresetUriPrefix + number + ">";
}

const std::string kPlugin = std::string("<") + kPluginUri + ">";
const std::string kUi = std::string("<") + kUiUri + ">";

constexpr char kPrefixes[] = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// Room on the notify port for the largest message the plug-in sends the UI.
constexpr int kNotifyBufferBytes = 16384;

std::string manifest(const PluginFacts& facts)
{
    std::ostringstream out;
    out << kPrefixes;
    out << kPlugin << "\n    a lv2:Plugin ;\n    lv2:binary <" << kDspBinary << "> ;\n    rdfs:seeAlso <vexmora.ttl> .\n\n";
    out << kUi << "\n    a ui:X11UI ;\n    ui:binary <" << kUiBinary << "> ;\n    rdfs:seeAlso <vexmora_ui.ttl> .\n";
    // Stubs, so that a host lists the presets without reading them all.
    for (std::size_t program = 0; program < facts.programs.size(); ++program)
        out << "\n" << presetUri(program) << "\n    a pset:Preset ;\n    lv2:appliesTo " << kPlugin
            << " ;\n    rdfs:label " << literal(facts.programs[program].name) << " ;\n    rdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

void audioPort(std::ostringstream& out, std::uint32_t index, const char* direction, const char* symbol,
               const char* name)
{
    out << " , [\n        a lv2:AudioPort , lv2:" << direction << " ;\n        lv2:index " << index
        << " ;\n        lv2:symbol \"" << symbol << "\" ;\n        lv2:name \"" << name << "\"\n    ]";
}

std::string pluginDescription(const PluginFacts& facts)
{
    std::ostringstream out;
    out << kPrefixes;
    out << kPlugin << "\n    a lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n    doap:name " << literal(facts.name)
        << " ;\n    doap:maintainer [ foaf:name " << literal(facts.vendor) << " ] ;\n"
        << "    lv2:requiredFeature urid:map ;\n    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    lv2:extensionData state:interface ;\n    ui:ui " << kUi << " ;\n    lv2:port ";
    for (std::uint32_t port = 0; port < kControlPortCount; ++port) {
        out << (port ? " , [\n" : "[\n") << "        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " << port
            << " ;\n        lv2:symbol \"" << kControlSymbols[port] << "\" ;\n        lv2:name "
            << literal(facts.parameterNames[port]) << " ;\n        lv2:default " << decimal(facts.freshValues[port])
            << " ;\n        lv2:minimum 0.0 ;\n        lv2:maximum 1.0";
        if (isToggledControl(port)) out << " ;\n        lv2:portProperty lv2:toggled";
        out << "\n    ]";
    }
    audioPort(out, kAudioInLeft, "InputPort", "in_left", "Left in");
    audioPort(out, kAudioInRight, "InputPort", "in_right", "Right in");
    audioPort(out, kAudioOutLeft, "OutputPort", "out_left", "Left out");
    audioPort(out, kAudioOutRight, "OutputPort", "out_right", "Right out");
    out << " , [\n        a lv2:InputPort , atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports midi:MidiEvent , atom:Object ;\n        lv2:designation lv2:control ;\n"
        << "        lv2:index " << kEventsIn << " ;\n        lv2:symbol \"events_in\" ;\n        lv2:name \"Events in\"\n    ]";
    out << " , [\n        a lv2:OutputPort , atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports atom:Object ;\n        lv2:designation lv2:control ;\n"
        << "        rsz:minimumSize " << kNotifyBufferBytes << " ;\n        lv2:index " << kNotifyOut
        << " ;\n        lv2:symbol \"notify\" ;\n        lv2:name \"Notify\"\n    ] .\n";
    return out.str();
}

std::string uiDescription()
{
    std::ostringstream out;
    out << kPrefixes;
    out << kUi << "\n    a ui:X11UI ;\n    lv2:requiredFeature urid:map , ui:idleInterface ;\n"
        << "    lv2:optionalFeature ui:parent , ui:touch , ui:noUserResize ;\n"
        << "    lv2:extensionData ui:idleInterface , ui:showInterface ;\n"
        << "    ui:portNotification [\n        ui:plugin " << kPlugin << " ;\n        lv2:symbol \"notify\" ;\n"
        << "        ui:notifyType atom:Object\n    ] .\n";
    return out.str();
}

// Port values only: a factory preset must not overwrite the user's bank.
std::string presets(const PluginFacts& facts)
{
    std::ostringstream out;
    out << kPrefixes;
    for (std::size_t program = 0; program < facts.programs.size(); ++program) {
        const Program& entry = facts.programs[program];
        out << (program ? "\n" : "") << presetUri(program) << "\n    a pset:Preset ;\n    lv2:appliesTo " << kPlugin
            << " ;\n    rdfs:label " << literal(entry.name) << " ;\n    lv2:port ";
        for (std::uint32_t port = 0; port < kControlPortCount; ++port)
            out << (port ? " , " : "") << "[\n        lv2:symbol \"" << kControlSymbols[port]
                << "\" ;\n        pset:value " << decimal(entry.values[port]) << "\n    ]";
        out << " .\n";
    }
    return out.str();
}

bool writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (file) return true;
    std::fprintf(stderr, "vexmora_make_lv2_ttl: cannot write %s\n", path.string().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexmora_make_lv2_ttl <VST 2 module> <bundle folder>\n");
        return 2;
    }
    PluginFacts facts;
    std::string error;
    if (!readFacts(argv[1], facts, error)) {
        std::fprintf(stderr, "vexmora_make_lv2_ttl: %s\n", error.c_str());
        return 1;
    }
    const fs::path bundle = argv[2];
    std::error_code ignored;
    fs::create_directories(bundle, ignored);
    const bool written = writeFile(bundle / "manifest.ttl", manifest(facts)) &&
                         writeFile(bundle / "vexmora.ttl", pluginDescription(facts)) &&
                         writeFile(bundle / "vexmora_ui.ttl", uiDescription()) &&
                         writeFile(bundle / "presets.ttl", presets(facts));
    return written ? 0 : 1;
}
