// vexmora-host: loads a VST 2 module and reports on it, moves its chunks,
// renders audio through it or measures its cost.
#include <cstdio>
#include <string>
#include <vector>

#include "host/tool/commands.h"
#if defined(VEXMORA_HOST_EDIT)
#include "host/tool/edit_command.h"
#endif

namespace vsthost::tool {

namespace {

const char kUsage[] =
    "usage:\n"
    "  vexmora-host info MODULE\n"
    "  vexmora-host chunk MODULE (--bank | --program N) [--load FILE] [--save FILE]\n"
#if defined(VEXMORA_HOST_RENDER)
    "  vexmora-host render MODULE -o OUT.wav [-i IN.wav | --silence SECONDS] [--rate HZ] [--block N]\n"
    "               [--program N] [--param INDEX=VALUE ...] [--midi EVENTS.txt | --smf FILE.mid]\n"
    "               [--accumulate] [--in-place] [--format float|pcm24]\n"
#endif
    "  vexmora-host bench MODULE [--instances N] [--block N] [--seconds S] [--rate HZ]\n"
    "               [--program N] [--input silence|noise]\n"
    "  vexmora-host digest MODULE [--block N] [--seconds S] [--rate HZ] [--program N]\n"
    "               [--input silence|noise]\n"
#if defined(VEXMORA_HOST_EDIT)
    "  vexmora-host edit MODULE [--shots FOLDER] [STEP ...]   (the editor in a window; no steps:\n"
    "               until the window is closed)\n"
    "    steps, in order: --click X,Y[,BUTTON] (1 left, 2 middle, 3 right) | --drag X1,Y1,X2,Y2 |\n"
    "               --wheel X,Y,STEPS (> 0 away from the user) | --key NAME (X key name) |\n"
    "               --shot FILE.png; --shift and --control hold the key during the next\n"
    "               click, drag or wheel; --shots writes FOLDER/step-NN.png after every step\n"
#endif
#if defined(VEXMORA_HOST_RENDER)
    "\n"
    "MIDI event lists have one event a line (channels 1 to 16, '#' starts a comment):\n"
    "  FRAME cc CHANNEL CONTROLLER VALUE    FRAME pc CHANNEL PROGRAM\n"
    "  FRAME on CHANNEL KEY VELOCITY        FRAME off CHANNEL KEY VELOCITY\n"
    "  FRAME raw HH [HH [HH]]               (bytes in hexadecimal)\n"
#endif
    ;

int runCommand(const std::string& command, Arguments& arguments)
{
    if (command == "info") return runInfo(arguments);
    if (command == "chunk") return runChunk(arguments);
#if defined(VEXMORA_HOST_RENDER)
    if (command == "render") return runRender(arguments);
#endif
    if (command == "bench") return runBench(arguments);
    if (command == "digest") return runDigest(arguments);
#if defined(VEXMORA_HOST_EDIT)
    if (command == "edit") return runEdit(parseEditOptions(arguments));
#endif
    throw UsageError("unknown command \"" + command + "\"");
}

}  // namespace

PluginInstance& loadModule(PluginHost& host, const std::string& path)
{
    std::string error;
    PluginInstance* instance = host.load(path, error);
    if (!instance) throw ToolError("cannot load the module: " + error);
    return *instance;
}

}  // namespace vsthost::tool

int main(int argc, char** argv)
{
    using namespace vsthost::tool;
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.size() == 1 && (words[0] == "--help" || words[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    Arguments arguments(words);
    try {
        const std::string command = arguments.next("a command");
        return runCommand(command, arguments);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "vexmora-host: %s\n%s", error.what(), kUsage);
        return 2;
    } catch (const ToolError& error) {
        std::fprintf(stderr, "vexmora-host: %s\n", error.what());
        return 1;
    }
}
