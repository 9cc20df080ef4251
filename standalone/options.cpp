/*
 * Turns the command line into an Options value through CLI11, and a program given as text into its
 * index. parseOptions binds the members of a local Options to the flags, so parsing writes
 * straight into them; help, version and errors arrive as exceptions, which become printed text and
 * an exit code. Program names can be asked only of an effect, so --program stays plain text in the
 * result and findProgram resolves it as a separate step.
 */
#include "standalone/options.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>

#include "standalone/standalone_effect.h"

namespace {

// VEXMORA_VERSION has to be a string literal, since the compiler joins the two.
const char kVersion[] = "vexmora " VEXMORA_VERSION;

const char kFooter[] =
    "Vexmora is a JACK client: start a JACK server first (jackd -d alsa, or jackd -d dummy without a\n"
    "sound card); vexmora never starts one. Ports: Vexmora:in_left, in_right, out_left, out_right and\n"
    "midi_in; none is connected unless asked. MIDI control and program changes act as in the plug-in.\n"
    "The bank, the current program, the learned controllers and the connections are saved on quit (by\n"
    "the window, SIGINT, SIGTERM, SIGHUP or SIGQUIT) and loaded at start, a file for each client name.\n"
    "With NSM_URL set the program is a session manager's client (NSM) and keeps them in the session.\n"
    "Exit codes: 0 done, 1 failed at run time or the server went away, 2 bad command line, 3 no server.";

// Works on its own copy: "Warm Pad  " becomes "warm pad". Blanks at the front or inside still
// count.
std::string comparable(std::string name)
{
    while (!name.empty() && name.back() == ' ') name.pop_back();
    // tolower is undefined for most negative values, and a byte above 127 can be negative in a
    // plain char, hence the cast.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

ParsedOptions parseOptions(int argc, char** argv)
{
    Options options;
    CLI::App app("Vexmora, the effect as a program of its own: a JACK client with audio and MIDI ports and the "
                 "editor in a window.",
                 "vexmora");
    app.get_formatter()->column_width(30);
    app.set_version_flag("--version", kVersion);
    app.footer(kFooter);
    app.add_flag("--connect", options.connections.physical,
                 "connect the inputs to the first physical capture ports and the outputs to the first physical "
                 "playback ports");
    // A vector option would otherwise take the words after it as well; with one value at a time
    // and TakeAll, "--input a --input b" gives {a, b}.
    app.add_option("--input", options.connections.inputs,
                   "connect PORT to the inputs: one port feeds both, more alternate left and right; repeatable")
        ->type_name("PORT")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--output", options.connections.outputs,
                   "connect the outputs to PORT: one port takes both, more alternate left and right; repeatable")
        ->type_name("PORT")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--midi", options.connections.midi, "connect PORT to the MIDI input; repeatable")
        ->type_name("PORT")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("--no-gui", options.noGui, "run without the editor until a signal ends it");
    app.add_option("--state", options.statePath,
                   "keep the state in FILE (default $XDG_CONFIG_HOME/Orbanel/Vexmora/standalone.state, "
                   "standalone-NAME.state for another client name) and the connections beside it")
        ->type_name("FILE");
    app.add_option("--program", options.program,
                   "start on a program: its index, counting from 0 (the editor's menu counts from 1), or its name")
        ->type_name("N|NAME");
    // Help and version are ParseErrors too in CLI11, so their handlers have to stand before the
    // general one.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::string text = app.help();
        if (text.empty() || text.back() != '\n') text += '\n';
        std::fputs(text.c_str(), stdout);
        return {};
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return {};
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "vexmora: %s\nRun \"vexmora --help\" for the options.\n", error.what());
        return {std::nullopt, kExitUsage};
    }
    return {std::move(options), kExitOk};
}

int findProgram(StandaloneEffect& effect, const std::string& text)
{
    // Three digits cover every index and keep stoi from overflowing. "007" is 7; "128" is out of
    // range and gives -1 without being tried as a name, while "1280" goes on to the names.
    if (!text.empty() && text.size() <= 3 && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        })) {
        const int index = std::stoi(text);
        return index < StandaloneEffect::kProgramCount ? index : -1;
    }
    const std::string wanted = comparable(text);
    // Where several names are equal once folded, the lowest index wins.
    for (int program = 0; program < StandaloneEffect::kProgramCount; ++program)
        if (comparable(effect.programName(program)) == wanted) return program;
    return -1;
}
