#include "host/tool/chunk_command.h"

#include <cstdio>
#include <vector>

#include "host/tool/command_line.h"
#include "host/tool/file_bytes.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

// Whatever a module answers to a load, only its chunk afterwards shows what
// it did: the bytes loaded, something else that changed, or nothing at all.
enum class LoadVerdict { taken, partlyTaken, refused };

LoadVerdict judgeLoad(const std::vector<std::uint8_t>& before, const std::vector<std::uint8_t>& loaded,
                      const std::vector<std::uint8_t>& after)
{
    if (after == loaded) return LoadVerdict::taken;
    if (after != before) return LoadVerdict::partlyTaken;
    return LoadVerdict::refused;
}

const char* verdictName(LoadVerdict verdict)
{
    switch (verdict) {
    case LoadVerdict::taken: return "taken";
    case LoadVerdict::partlyTaken: return "partly taken";
    case LoadVerdict::refused: break;
    }
    return "refused";
}

}  // namespace

void defineChunkCommand(CLI::App& command, ChunkOptions& options)
{
    addModuleArgument(command, options.modulePath);
    CLI::Option* bank = command.add_flag("--bank", options.bank, "the bank chunk (every program)");
    CLI::Option* program =
        command
            .add_option("--program", options.program,
                        "the program chunk of this program: its index, counting from 0 (the editor's menu counts "
                        "from 1), or its name")
            ->type_name("N|NAME");
    bank->excludes(program);
    command.add_option("--load", options.loadPath, "hand the module this file as its chunk")->type_name("FILE");
    command.add_option("--save", options.savePath, "save the chunk the module hands out (after --load)")
        ->type_name("FILE");
    command.footer(
        "A load is judged by the chunk the module hands out after it: \"taken\" (the same bytes), \"partly taken\" "
        "(changed, but not to the bytes loaded) or \"refused\" (unchanged, exit 1). set_chunk_result is the "
        "module's own answer.");
}

int runChunk(const ChunkOptions& options)
{
    if (!options.bank && options.program.empty()) throw UsageError("give --bank or --program N");
    if (options.loadPath.empty() && options.savePath.empty()) throw UsageError("give --load FILE, --save FILE or both");
    const bool programChunk = !options.bank;
    const std::vector<std::uint8_t> loaded =
        options.loadPath.empty() ? std::vector<std::uint8_t>{} : readFileBytes(options.loadPath);

    PluginHost host;
    PluginInstance& instance = openModule(host, options.modulePath);
    if (programChunk) instance.setProgram(findProgram(instance, options.program));

    int exitCode = kExitOk;
    if (!options.loadPath.empty()) {
        const std::vector<std::uint8_t> before = instance.chunk(programChunk).bytes;
        const VstIntPtr result = instance.setChunk(loaded, programChunk);
        const std::vector<std::uint8_t> after = instance.chunk(programChunk).bytes;
        const LoadVerdict verdict = judgeLoad(before, loaded, after);
        std::printf("set_chunk_result: %lld\n", static_cast<long long>(result));
        std::printf("chunk_load: %s\n", verdictName(verdict));
        if (verdict == LoadVerdict::refused) {
            if (after.empty())
                std::fprintf(stderr,
                             "vexmora-host: the module hands out no chunk, so the load of %s cannot be told "
                             "from a refusal\n",
                             options.loadPath.c_str());
            else
                std::fprintf(stderr, "vexmora-host: the module refused the chunk in %s (its chunk is unchanged)\n",
                             options.loadPath.c_str());
            exitCode = kExitFailure;
        }
    }
    if (!options.savePath.empty() && exitCode == kExitOk) {
        const ChunkAnswer answer = instance.chunk(programChunk);
        if (answer.bytes.empty())
            throw ToolError("the module handed out no chunk (size " + std::to_string(answer.size) + ")");
        writeFileBytes(options.savePath, answer.bytes);
        std::printf("chunk_size: %lld\n", static_cast<long long>(answer.size));
    }
    host.unload(&instance);
    return exitCode;
}

}  // namespace vsthost::tool
