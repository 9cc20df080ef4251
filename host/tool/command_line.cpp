#include "host/tool/command_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/tool/tool_errors.h"

namespace vsthost::tool {

void addModuleArgument(CLI::App& command, std::string& modulePath)
{
    command.add_option("MODULE", modulePath, "the VST 2 module (.so, or .dll under Windows)")
        ->required()
        ->type_name("");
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
    command
        .add_option("--param", parameters,
                    "set a parameter after the program: its index or name (trailing blanks and case do not "
                    "matter), and a value from 0 to 1; repeatable")
        ->type_name("KEY=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

CLI::Validator finiteRange(double low, double high)
{
    const auto shown = [](double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value);
        return std::string(text);
    };
    const std::string range = "a number from " + shown(low) + " to " + shown(high);
    return CLI::Validator(
        [low, high, range](std::string& text) -> std::string {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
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
