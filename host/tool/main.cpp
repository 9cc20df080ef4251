// vexmora-host: loads a VST 2 module, a VST 3 or an LV2 plug-in and reports on it,
// moves its chunks, renders audio through it or measures its cost.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/tool/check_command.h"
#include "host/tool/chunk_command.h"
#include "host/tool/info_command.h"
#include "host/tool/listing_commands.h"
#include "host/tool/stream_commands.h"
#include "host/tool/tool_errors.h"
#include "host/tool/tool_messages.h"
#if defined(VEXMORA_HOST_RENDER)
#include "host/tool/render_command.h"
#endif
#if defined(VEXMORA_HOST_EDIT)
#include "host/tool/edit_command.h"
#endif

namespace vsthost::tool {

namespace {

const char kVersion[] = "vexmora-host " VEXMORA_VERSION;

const char kFooter[] =
    "Programs count from 0 here and from 1 in the editor's menu; --program also takes a program's name.\n"
    "Parameters are set by index or name, with values from 0 to 1: --param 8=0.5 or --param Volume=0.5.\n"
    "Exit codes: 0 done, 1 failed at run time, 2 bad command line.\n"
    "\"vexmora-host help COMMAND\" or \"vexmora-host COMMAND --help\" shows a command's options.";

// The help of the tool, or of a command with the tool's name before its own.
// Through the formatter: the tool's own help() would show the help of the
// command chosen, which for "vexmora-host help" is help itself.
void printHelp(const CLI::App& subject)
{
    const std::string name = subject.get_parent() ? "vexmora-host " + subject.get_name() : subject.get_name();
    std::string text = subject.get_formatter()->make_help(&subject, name, CLI::AppFormatMode::Normal);
    if (text.empty() || text.back() != '\n') text += '\n';
    std::fputs(text.c_str(), stdout);
}

// A subcommand and what runs once its command line has been read.
struct Command {
    CLI::App* app;
    std::function<int()> run;
};

class CommandSet {
public:
    explicit CommandSet(CLI::App& tool) : tool(tool) {}

    bool quiet = false;  // --quiet, which every command takes

    // Options live as long as the set; a command adds its own with `define`.
    template <class Options>
    void add(const char* name, const char* summary, void (*define)(CLI::App&, Options&), int (*run)(const Options&))
    {
        auto options = std::make_shared<Options>();
        CLI::App* command = tool.add_subcommand(name, summary);
        command->set_version_flag("--version", kVersion);
        command->add_flag("-q,--quiet", quiet, "no progress bar, no warnings and no notes: only errors");
        define(*command, *options);
        // Every command's help ends with what holds for all of them.
        const std::string own = command->get_footer();
        command->footer(own.empty() ? std::string(kFooter) : own + "\n\n" + kFooter);
        commands.push_back({command, [options, run] { return run(*options); }});
    }
    void addHelp();

    // The command the line chose, or null.
    const Command* chosen() const
    {
        for (const Command& command : commands)
            if (command.app->parsed()) return &command;
        return nullptr;
    }
    const CLI::App& helpSubject() const { return chosen() ? *chosen()->app : tool; }
    // The command of that name, or null.
    const CLI::App* find(const std::string& name) const
    {
        for (const Command& command : commands)
            if (command.app->get_name() == name) return command.app;
        return nullptr;
    }

private:
    CLI::App& tool;
    std::vector<Command> commands;
    std::string helpTopic;
};

void CommandSet::addHelp()
{
    CLI::App* help = tool.add_subcommand("help", "show the help of the tool or of one command");
    help->add_option("COMMAND", helpTopic, "the command");
    help->footer(kFooter);
    commands.push_back({help, [this] {
                            const CLI::App* subject = helpTopic.empty() ? &tool : find(helpTopic);
                            if (!subject) throw UsageError("there is no command \"" + helpTopic + "\"");
                            printHelp(*subject);
                            return kExitOk;
                        }});
}

void printUsageError(const CommandSet& commands, const std::string& message)
{
    // The help command's own mistakes (a command it does not know) are
    // mended from the list of commands, not from help's help.
    const CLI::App& subject = commands.helpSubject();
    const bool ofOneCommand = subject.get_parent() && subject.get_name() != "help";
    const std::string topic = ofOneCommand ? " " + subject.get_name() : "";
    std::fprintf(stderr, "vexmora-host: %s\nRun \"vexmora-host help%s\" for the %s.\n", message.c_str(),
                 topic.c_str(), ofOneCommand ? "options" : "commands and their options");
}

}  // namespace

}  // namespace vsthost::tool

int main(int argc, char** argv)
{
    using namespace vsthost::tool;
    CLI::App tool(
        "Loads a VST 2 module, a VST 3 or an LV2 plug-in and reports on it, moves its chunks, renders sound through it "
        "or measures its cost.",
        "vexmora-host");
    tool.get_formatter()->column_width(32);
    // Not "/option" on Windows: there (and under Wine) a word with a slash
    // in front is a path, such as a module's.
    tool.allow_windows_style_options(false);
    tool.require_subcommand(1);
    tool.set_version_flag("--version", kVersion);
    guardStandardStreams();

    CommandSet commands(tool);
    commands.add("info", "every fact a host learns of the module, one \"key: value\" a line", defineInfoCommand,
                 runInfo);
    commands.add("programs", "the module's programs: index, menu number, name", defineListingCommand, runPrograms);
    commands.add("params", "the module's parameters: index, name, value, display", defineListingCommand, runParams);
    commands.add("chunk", "load a bank or program chunk into the module, save the one it hands out", defineChunkCommand,
                 runChunk);
#if defined(VEXMORA_HOST_RENDER)
    commands.add("render", "run a sound file, or silence, and MIDI events through the module into a sound file",
                 defineRenderCommand, runRender);
#endif
    commands.add("bench", "the module's cost per frame and its real-time factor", defineBenchCommand, runBench);
    commands.add("digest", "a fingerprint of every output bit, to compare builds and platforms", defineDigestCommand,
                 runDigest);
#if defined(VEXMORA_HOST_EDIT)
    commands.add("edit", "the module's editor in a window of its own, driven by a script of clicks, drags and wheel",
                 defineEditCommand, runEditCommand);
#endif
    commands.add("check", "the checks a CLAP validator runs on a CLAP module, one line each", defineCheckCommand,
                 runCheck);
    commands.addHelp();
    // Only now: the commands would take it over as a footer of their own.
    tool.footer(kFooter);

    // CLI11 would only say that a command is required.
    if (argc > 1 && argv[1][0] != '-' && !commands.find(argv[1])) {
        printUsageError(commands, std::string("there is no command \"") + argv[1] + "\"");
        return kExitUsage;
    }
    try {
        tool.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        printHelp(commands.helpSubject());
        return kExitOk;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return kExitOk;
    } catch (const CLI::ParseError& error) {
        printUsageError(commands, error.what());
        return kExitUsage;
    }

    setQuiet(commands.quiet);
    try {
        const int code = commands.chosen()->run();
        // Results that never arrived are a failure, whatever the command thought.
        std::string error;
        if (!standardOutputComplete(error)) throw ToolError(error);
        return code;
    } catch (const UsageError& error) {
        printUsageError(commands, error.what());
        return kExitUsage;
    } catch (const std::exception& error) {
        // ToolError, and anything else that went wrong: never an abort.
        std::fprintf(stderr, "vexmora-host: %s\n", error.what());
        return kExitFailure;
    }
}
