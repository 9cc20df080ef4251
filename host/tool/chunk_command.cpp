// chunk MODULE (--bank | --program N) [--load FILE] [--save FILE]: hands the
// module a chunk from a file and/or saves the chunk it hands out, the program
// chunk of program N or the bank chunk.
#include <cstdio>
#include <optional>
#include <string>

#include "host/tool/commands.h"
#include "host/tool/file_bytes.h"

namespace vsthost::tool {

int runChunk(Arguments& arguments)
{
    const std::string path = arguments.next("MODULE");
    std::optional<bool> programChunk;
    VstInt32 program = 0;
    std::string loadPath;
    std::string savePath;
    while (!arguments.empty()) {
        const std::string option = arguments.next("an option");
        if (option == "--bank" || option == "--program") {
            if (programChunk) throw UsageError("give one of --bank and --program");
            programChunk = option == "--program";
            if (*programChunk)
                program = static_cast<VstInt32>(parseInteger(arguments.valueOf(option), "program", 0, 0x7FFFFFFF));
        } else if (option == "--load") {
            loadPath = arguments.valueOf(option);
        } else if (option == "--save") {
            savePath = arguments.valueOf(option);
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    if (!programChunk) throw UsageError("give --bank or --program N");
    if (loadPath.empty() && savePath.empty()) throw UsageError("give --load FILE, --save FILE or both");
    const std::vector<std::uint8_t> loaded = loadPath.empty() ? std::vector<std::uint8_t>{} : readFileBytes(loadPath);

    PluginHost host;
    PluginInstance& instance = loadModule(host, path);
    instance.open();
    instance.setSampleRate(host.settings().sampleRate);
    instance.setBlockSize(host.settings().blockSize);
    if (*programChunk) instance.setProgram(program);

    if (!loadPath.empty())
        std::printf("set_chunk_result: %lld\n", static_cast<long long>(instance.setChunk(loaded, *programChunk)));
    if (!savePath.empty()) {
        const ChunkAnswer answer = instance.chunk(*programChunk);
        if (answer.bytes.empty())
            throw ToolError("the module handed out no chunk (size " + std::to_string(answer.size) + ")");
        writeFileBytes(savePath, answer.bytes);
        std::printf("chunk_size: %lld\n", static_cast<long long>(answer.size));
    }
    host.unload(&instance);
    return 0;
}

}  // namespace vsthost::tool
