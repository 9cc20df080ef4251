// Writes the LV2 bundle's metadata (manifest.ttl, vexmora.ttl, vexmora_ui.ttl
// and presets.ttl) at build time. It makes a fresh effect of the core the
// plug-ins are built on and asks it for its parameter names, the values it
// starts with and the programs of its factory bank, so the metadata can
// never drift from the code.
//
//   vexmora_make_lv2_ttl <bundle folder>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "effect/effect.h"
#include "lv2/bundle_layout.h"
#include "platform/system/posix/posix_system.h"

namespace fs = std::filesystem;
using namespace lv2bundle;

static_assert(kControlPortCount == kNumParameters);
static_assert(kFixPort == kFix && kGatingPort == kGating);

// No settings store and no bank file: the effect starts from its factory
// bank, whatever the user of the build machine has learned or saved.
SystemServices& systemServices()
{
    static PosixSystem instance("");
    return instance;
}

namespace {

struct Program {
    std::string name;
    std::vector<float> values;
};

struct PluginFacts {
    std::vector<std::string> parameterNames;
    std::vector<float> freshValues;  // program 0, applied at construction
    std::vector<Program> programs;
};

// Names are shown without the blanks that pad them.
std::string shownName(const std::string& name) { return name.substr(0, name.find_last_not_of(' ') + 1); }

bool readFacts(PluginFacts& facts)
{
    const std::unique_ptr<Effect> effect(new (std::nothrow) Effect(nullptr));
    if (!effect || !effect->usable()) return false;
    char text[64];
    for (std::int32_t index = 0; index < kNumParameters; ++index) {
        effect->getParameterName(index, text);
        facts.parameterNames.push_back(shownName(text));
        facts.freshValues.push_back(effect->getParameter(index));
    }
    for (std::int32_t number = 0; number < kNumPrograms; ++number) {
        Program program;
        if (effect->getProgramNameIndexed(0, number, text)) program.name = text;
        const ProgramRecord& record = effect->bankImage().programs[number];
        program.values.assign(record.values, record.values + kNumParameters);
        facts.programs.push_back(std::move(program));
    }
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

std::string presetNode(std::size_t program)
{
    std::string node = "<";
    node += presetUri(static_cast<int>(program));
    node += '>';
    return node;
}

// A preset's label keeps the editor's order in hosts that sort presets by
// name, and names an unnamed program by its number: "001 Rombo", "126".
std::string presetLabel(std::size_t program, const std::string& name)
{
    char number[8];
    std::snprintf(number, sizeof number, "%03zu", program + 1);
    return name.empty() ? std::string(number) : std::string(number) + " " + name;
}

const std::string kPlugin = std::string("<") + kPluginUri + ">";
const std::string kUi = std::string("<") + kUiUri + ">";

constexpr char kPrefixes[] = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                             "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                             "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                             "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix midi: <http://lv2plug.in/ns/ext/midi#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                             "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                             "@prefix rsz: <http://lv2plug.in/ns/ext/resize-port#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                             "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                             "@prefix work: <http://lv2plug.in/ns/ext/worker#> .\n"
                             "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";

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
        out << "\n" << presetNode(program) << "\n    a pset:Preset ;\n    lv2:appliesTo " << kPlugin
            << " ;\n    rdfs:label " << literal(presetLabel(program, facts.programs[program].name))
            << " ;\n    rdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

void audioPort(std::ostringstream& out, std::uint32_t index, const char* direction, const char* symbol,
               const char* name)
{
    out << " , [\n        a lv2:AudioPort , lv2:" << direction << " ;\n        lv2:index " << index
        << " ;\n        lv2:symbol \"" << symbol << "\" ;\n        lv2:name \"" << name << "\"\n    ]";
}

// The licence: the one the build names by its URI (VEXMORA_LICENSE_URI), or
// the packages' own, described here.
const std::string kLicenseUri = *VEXMORA_LICENSE_URI ? VEXMORA_LICENSE_URI : std::string(kPluginUri) + "#license";

std::string license() { return "    doap:license <" + kLicenseUri + "> ;\n"; }

std::string licenseDescription()
{
    if (*VEXMORA_LICENSE_URI) return {};
    return "\n<" + kLicenseUri + ">\n    rdfs:label \"LicenseRef-proprietary\" ;\n"
           "    rdfs:comment \"All rights reserved. The plug-in may be installed and used by anyone who obtained it "
           "from Orbanel; it may not be redistributed in modified form.\" .\n";
}

std::string pluginDescription(const PluginFacts& facts)
{
    std::ostringstream out;
    out << kPrefixes;
    out << kPlugin << "\n    a lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n    doap:name " << literal(kEffectName)
        << " ;\n    doap:maintainer [ foaf:name " << literal(kVendorName) << " ] ;\n"
        << "    rdfs:comment \"An input-driven stereo synthesiser: two cross-modulated sine oscillators "
           "with random detune, an input gate and two cross-fed delay lines, mixed with the dry input.\" ;\n"
        << license()
        << "    lv2:minorVersion " << VEXMORA_VERSION_MINOR << " ;\n    lv2:microVersion " << VEXMORA_VERSION_PATCH
        << " ;\n"
        // The preset a fresh instance sounds as: program 1, as the ports'
        // defaults are.
        << "    pset:preset " << presetNode(0) << " ;\n"
        // The worker carries the menu commands' file work; without one they
        // are refused, so it is not required.
        << "    lv2:requiredFeature urid:map ;\n    lv2:optionalFeature lv2:hardRTCapable , work:schedule ;\n"
        << "    lv2:extensionData state:interface , work:interface ;\n    ui:ui " << kUi << " ;\n    lv2:port ";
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
    out << licenseDescription();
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

// The port values and, as state, the program they are: a factory preset
// selects its program but leaves the user's bank alone.
std::string presets(const PluginFacts& facts)
{
    std::ostringstream out;
    out << kPrefixes;
    out << "<" << kStateProgramKey << ">\n    a rdf:Property ;\n    rdfs:label \"program\" ;\n"
        << "    rdfs:comment \"The program that sounds, from 0: the preset chooses it in the plug-in's bank.\" ;\n"
        << "    rdfs:range atom:Int .\n\n";
    for (std::size_t program = 0; program < facts.programs.size(); ++program) {
        const Program& entry = facts.programs[program];
        out << (program ? "\n" : "") << presetNode(program) << "\n    a pset:Preset ;\n    lv2:appliesTo " << kPlugin
            << " ;\n    rdfs:label " << literal(presetLabel(program, entry.name))
            << " ;\n    state:state [\n        <" << kStateProgramKey << "> \"" << program << "\"^^xsd:int\n    ] ;\n    lv2:port ";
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
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexmora_make_lv2_ttl <bundle folder>\n");
        return 2;
    }
    PluginFacts facts;
    if (!readFacts(facts)) {
        std::fprintf(stderr, "vexmora_make_lv2_ttl: no memory for the effect\n");
        return 1;
    }
    const fs::path bundle = argv[1];
    std::error_code ignored;
    fs::create_directories(bundle, ignored);
    const bool written = writeFile(bundle / "manifest.ttl", manifest(facts)) &&
                         writeFile(bundle / "vexmora.ttl", pluginDescription(facts)) &&
                         writeFile(bundle / "vexmora_ui.ttl", uiDescription()) &&
                         writeFile(bundle / "presets.ttl", presets(facts));
    return written ? 0 : 1;
}
