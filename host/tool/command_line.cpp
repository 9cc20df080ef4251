/*
 * Declares the options that commands share and turns the module argument into a loaded plug-in.
 * The add functions bind each option to a caller's variable, which CLI11 fills while parsing, so
 * those variables must outlive the parse. loadPlugin picks a loader by the kind of argument, and
 * openPlugin follows it with prepareOrFail at default settings. loadModule, openInstance and
 * openModule work on a bare VST 2 instance inside a host the caller owns. A failed load or a
 * refused prepare leaves as a ToolError.
 */
#include "host/tool/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/lib/clap_plugin.h"
#include "host/lib/plugin_kind.h"
#include "host/lib/vst2_plugin.h"
#include "host/lib/vst3_plugin.h"
#include "host/tool/file_argument.h"
#include "host/tool/tool_errors.h"
#if defined(VEXMORA_HOST_LV2)
#include "host/lib/lv2_plugin.h"
#endif

namespace vsthost::tool {

void addModuleArgument(CLI::App& command, std::string& modulePath)
{
    // The transform may rewrite the text, so modulePath receives its result rather than what was
    // typed.
    command.add_option("MODULE", modulePath, "the VST 2 module (.so, or .dll under Windows), a VST 3 plug-in (its .vst3 bundle), a CLAP module (.clap), or an LV2 plug-in: its URI or its bundle folder")
        ->required()
        ->type_name("")
        ->transform(toFileArgument);
}

void addProgramOption(CLI::App& command, std::string& program)
{
    command
        .add_option("--program", program,
                    "the program to choose first: its index, counting from 0 (the editor's menu counts from 1), "
                    "or its name")
        ->type_name("N|NAME");
}

void addParameterOption(CLI::App& command, std::vector<std::string>& parameters)
{
    // A vector option would otherwise swallow the words after it. With expected(1), "--param 3=0.5
    // synth.so" leaves synth.so for MODULE, and TakeAll gathers the repeats in the order given.
    command
        .add_option("--param", parameters,
                    "set a parameter after the program: its index or name (trailing blanks and case do not "
                    "matter), and a value from 0 to 1; repeatable")
        ->type_name("KEY=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

void addParameterPointOption(CLI::App& command, std::vector<std::string>& points)
{
    command
        .add_option("--param-at", points,
                    "change a parameter at a frame of the run, counting from 0 (VST 3 plug-ins, whose blocks "
                    "carry the change at its offset); repeatable")
        ->type_name("FRAME:KEY=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

CLI::Validator finiteRange(double low, double high)
{
    const auto shown = [](double value) {
        char text[32];
        // Fifteen significant digits keep decimal bounds readable: 0.1 prints as 0.1, where 17
        // digits would give 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.15g", value);
        return std::string(text);
    };
    const std::string range = "a number from " + shown(low) + " to " + shown(high);
    // A CLI11 validator returns an empty string to accept and a message to refuse. The bounds and
    // the range text are captured by copy because the validator runs after this function has
    // returned.
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            // strtod gives 0 for empty text and stops at the first character it cannot use, so
            // both cases are tested: "" and "5x" are refused. Both bounds are included.
            if (!text.empty() && *end == 0 && std::isfinite(value) && value >= low && value <= high) return "";
            return range + ", not \"" + text + "\"";
        },
        "");
}

PluginInstance& loadModule(PluginHost& host, const std::string& path)
{
    std::string error;
    PluginInstance* instance = host.load(path, error);
    if (!instance) throw ToolError("cannot load the module: " + error);
    return *instance;
}

void openInstance(PluginInstance& instance, double sampleRate, VstInt32 blockSize)
{
    // The rate is narrowed to float and, like the block size, set after open.
    instance.open();
    instance.setSampleRate(static_cast<float>(sampleRate));
    instance.setBlockSize(blockSize);
}

PluginInstance& openModule(PluginHost& host, const std::string& path)
{
    PluginInstance& instance = loadModule(host, path);
    openInstance(instance, host.settings().sampleRate, host.settings().blockSize);
    return instance;
}

}  // namespace vsthost::tool

namespace vsthost::tool {

std::unique_ptr<HostedPlugin> loadPlugin(const std::string& argument)
{
    // The order of the tests decides when an argument could fit more than one kind. Whatever none
    // of them claims is tried as a VST 2 module.
    if (namesVst3Plugin(argument)) {
        std::string error;
        std::unique_ptr<Vst3Plugin> plugin = Vst3Plugin::load(argument, error);
        if (!plugin) throw ToolError("cannot load the VST 3 plug-in: " + error);
        return plugin;
    }
    if (namesLv2Plugin(argument)) {
#if defined(VEXMORA_HOST_LV2)
        std::string error;
        std::unique_ptr<Lv2Plugin> plugin = Lv2Plugin::load(argument, error);
        if (!plugin) throw ToolError("cannot load the LV2 plug-in: " + error);
        return plugin;
#else
        throw ToolError("cannot load " + argument + ": this build of vexmora-host hosts VST 2 modules only, not LV2 "
                        "plug-ins");
#endif
    }
    if (namesClapModule(argument)) {
        std::string error;
        std::unique_ptr<ClapPlugin> plugin = ClapPlugin::load(argument, error);
        if (!plugin) throw ToolError("cannot load the CLAP plug-in: " + error);
        return plugin;
    }
    // The instance is a reference obtained from the host, so both go to the Vst2Plugin together.
    // Moving the unique_ptr leaves the PluginHost at its address, which keeps the reference valid.
    // If loadModule throws, the host is freed here.
    auto host = std::make_unique<PluginHost>();
    PluginInstance& instance = loadModule(*host, argument);
    return std::make_unique<Vst2Plugin>(std::move(host), instance);
}

std::unique_ptr<HostedPlugin> openPlugin(const std::string& argument)
{
    std::unique_ptr<HostedPlugin> plugin = loadPlugin(argument);
    const HostSettings defaults;
    prepareOrFail(*plugin, defaults.sampleRate, defaults.blockSize);
    return plugin;
}

void prepareOrFail(HostedPlugin& plugin, double sampleRate, VstInt32 blockSize)
{
    try {
        // Just std::runtime_error and types derived from it become a ToolError with the same
        // message; other exceptions pass through unchanged.
        plugin.prepare(sampleRate, blockSize);
    } catch (const std::runtime_error& error) {
        throw ToolError(error.what());
    }
}

}  // namespace vsthost::tool
