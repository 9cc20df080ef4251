// What every command's command line shares: the module argument, programs
// and parameters by index or name, and the module loaded into a host.
#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/hosted_plugin.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "host/tool/module_names.h"

namespace vsthost::tool {

void addModuleArgument(CLI::App& command, std::string& modulePath);
// --program N|NAME and, where given, --param KEY=VALUE (repeatable).
void addProgramOption(CLI::App& command, std::string& program);
void addParameterOption(CLI::App& command, std::vector<std::string>& parameters);
// --param-at FRAME:KEY=VALUE (repeatable): a change within the run.
void addParameterPointOption(CLI::App& command, std::vector<std::string>& points);
// A check for a number option: finite, from `low` to `high`; the message
// names the range. CLI11's own range lets NaN through.
CLI::Validator finiteRange(double low, double high);

// Loads the module into the host, or throws a ToolError that says why not.
PluginInstance& loadModule(PluginHost& host, const std::string& path);
// Opens the instance and tells it the rate and block size.
void openInstance(PluginInstance& instance, double sampleRate, VstInt32 blockSize);
// Loads the module and opens it at the host's own rate and block size, for
// the commands that only ask it questions.
PluginInstance& openModule(PluginHost& host, const std::string& path);

// The plug-in the argument names: an LV2 plug-in for a folder or a URI with
// a scheme, otherwise a VST 2 module in a host of its own. Throws a ToolError
// that says why it cannot be loaded.
std::unique_ptr<HostedPlugin> loadPlugin(const std::string& argument);
// Loaded and prepared at the host's own rate and block size, for the
// commands that only ask it questions.
std::unique_ptr<HostedPlugin> openPlugin(const std::string& argument);
// prepare, with a plug-in's refusal as a ToolError.
void prepareOrFail(HostedPlugin& plugin, double sampleRate, VstInt32 blockSize);

}  // namespace vsthost::tool
