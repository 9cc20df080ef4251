// render MODULE -o OUT ...: a sound file, or silence, run through the module
// block by block, with MIDI events at their frames, into a sound file.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "host/lib/block_runner.h"
#include "host/tool/module_names.h"

namespace vsthost::tool {

struct RenderOptions {
    std::string modulePath;
    std::string outputPath;
    std::string inputPath;
    double silenceSeconds = -1.0;  // below 0: not given
    double rate = 0.0;             // 0: the input's, or 44100 Hz
    VstInt32 block = 512;
    ModuleSettings settings;
    std::string midiTextPath;
    std::string midiFilePath;
    BlockOptions blockOptions;
    std::string format;  // empty: float, or pcm24 where the file type holds no floats
    std::string tail;    // empty: none; SECONDS or "auto"
};

void defineRenderCommand(CLI::App& command, RenderOptions& options);
int runRender(const RenderOptions& options);

}  // namespace vsthost::tool
