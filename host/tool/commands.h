// The tool's commands. Each reads its own options and returns the exit code.
#pragma once

#include <string>

#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "host/tool/arguments.h"

namespace vsthost::tool {

int runInfo(Arguments& arguments);
int runChunk(Arguments& arguments);
int runRender(Arguments& arguments);
int runBench(Arguments& arguments);
int runDigest(Arguments& arguments);

// Loads the module into the host, or throws a ToolError that says why not.
PluginInstance& loadModule(PluginHost& host, const std::string& path);

}  // namespace vsthost::tool
