// chunk MODULE (--bank | --program N) [--load FILE] [--save FILE]: hands the
// module a chunk from a file and says whether it took it, and/or saves the
// chunk it hands out, the program chunk of program N or the bank chunk.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vsthost::tool {

struct ChunkOptions {
    std::string modulePath;
    bool bank = false;
    std::string program;
    std::string loadPath;
    std::string savePath;
};

void defineChunkCommand(CLI::App& command, ChunkOptions& options);
int runChunk(const ChunkOptions& options);

}  // namespace vsthost::tool
