/*
 * Turns command-line texts into program numbers, parameter settings and timed parameter changes,
 * checked against the loaded module. A short run of digits is an index; other text is a name,
 * compared without case or trailing blanks. The two find functions only read the module, and
 * applySettings and ParameterPoints resolve their texts through them before they hand it any
 * setting. Points are sorted once and then given out by a cursor that only moves forward, so
 * blocks have to be queued in rising order.
 */
#include "host/tool/module_names.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

// A whole number without sign or blanks; nullopt for anything else.
std::optional<long long> wholeNumber(const std::string& text)
{
    // At most 18 digits keep std::stoll from throwing: the largest such number is below the long
    // long limit of about 9.2e18. Longer text counts as no number.
    if (text.empty() || text.size() > 18) return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return std::stoll(text);
}

std::string rangeText(const char* what, VstInt32 count)
{
    // With no items the range would read "from 0 to -1".
    if (count <= 0) return std::string("the module has none");
    return std::string(what) + " run from 0 to " + std::to_string(count - 1);
}

}  // namespace

std::string comparableName(const std::string& name)
{
    // For an empty or all-blank name the search gives npos, and npos + 1 wraps to 0, so the result
    // is empty.
    std::string text = name.substr(0, name.find_last_not_of(" \t") + 1);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

VstInt32 findProgram(HostedPlugin& plugin, const std::string& text)
{
    const VstInt32 count = plugin.programCount();
    if (const auto number = wholeNumber(text)) {
        // Compared as long long, before the cast: 4294967296 would narrow to 0 and pass for a
        // valid index.
        if (*number >= count)
            throw UsageError("--program " + text + " is out of range: " + rangeText("programs", count) +
                             " (the editor's menu counts from 1)");
        return static_cast<VstInt32>(*number);
    }
    const std::string wanted = comparableName(text);
    // Of several programs with one name, the lowest index wins.
    for (VstInt32 program = 0; program < count; ++program)
        if (comparableName(plugin.programName(program)) == wanted) return program;
    throw UsageError("no program is named \"" + text + "\" (vexmora-host programs MODULE lists them)");
}

std::pair<VstInt32, float> findParameterSetting(HostedPlugin& plugin, const std::string& text)
{
    // The last '=' splits the text, since a name may hold one itself: "A=B=0.5" gives the key
    // "A=B" and the value 0.5.
    const auto equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0)
        throw UsageError("--param wants INDEX=VALUE or NAME=VALUE, not \"" + text + "\"");
    const std::string key = text.substr(0, equals);
    const std::string valueText = text.substr(equals + 1);
    const VstInt32 count = plugin.parameterCount();

    std::optional<VstInt32> index;
    if (const auto number = wholeNumber(key)) {
        if (*number >= count)
            throw UsageError("--param " + text + ": index " + key +
                             " is out of range: " + rangeText("parameter indices", count));
        index = static_cast<VstInt32>(*number);
    } else {
        const std::string wanted = comparableName(key);
        for (VstInt32 candidate = 0; candidate < count && !index; ++candidate)
            if (comparableName(plugin.parameterName(candidate)) == wanted) index = candidate;
        if (!index) throw UsageError("no parameter is named \"" + key + "\" (vexmora-host params MODULE lists them)");
    }

    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(valueText.c_str(), &end);
    // strtod stops at the first character it cannot use, so *end must be the terminator: "0.5x" is
    // refused. Empty text would pass that test as 0, and NaN would pass both range comparisons,
    // hence their own checks.
    if (valueText.empty() || *end != 0 || errno != 0 || !std::isfinite(value) || value < 0.0 || value > 1.0)
        throw UsageError("--param " + text + ": parameter values run from 0 to 1");
    return {*index, static_cast<float>(value)};
}

void applySettings(HostedPlugin& plugin, const ModuleSettings& settings)
{
    const std::optional<VstInt32> program =
        settings.program.empty() ? std::nullopt : std::optional<VstInt32>(findProgram(plugin, settings.program));
    std::vector<std::pair<VstInt32, float>> parameters;
    for (const std::string& text : settings.parameters) parameters.push_back(findParameterSetting(plugin, text));
    // The program goes first, because selecting one usually brings its own parameter values, which
    // would overwrite those set below.
    if (program) plugin.setProgram(*program);
    for (const auto& [index, value] : parameters) plugin.setParameter(index, value);
}

ParameterPoints::ParameterPoints(HostedPlugin& plugin, const ModuleSettings& settings) : plugin(plugin)
{
    if (!settings.points.empty() && !plugin.takesParameterPoints())
        throw UsageError("--param-at: only a VST 3 plug-in takes parameter changes within a block; use --param");
    for (const std::string& text : settings.points) {
        // The first colon ends the frame; later ones may belong to a parameter name.
        const auto colon = text.find(':');
        const auto frame = colon == std::string::npos ? std::nullopt : wholeNumber(text.substr(0, colon));
        if (!frame) throw UsageError("--param-at wants FRAME:INDEX=VALUE or FRAME:NAME=VALUE, not \"" + text + "\"");
        const auto [index, value] = findParameterSetting(plugin, text.substr(colon + 1));
        points.push_back({*frame, index, value});
    }
    // Stable, so that points at the same frame keep the order of the command line and the last one
    // given is handed over last.
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.frame < b.frame; });
}

void ParameterPoints::queue(std::int64_t blockStart, VstInt32 frames)
{
    // The block ends before blockStart + frames: from 512 with 256 frames, a point at 600 goes out
    // at offset 88, while one at 768 waits for the next call. A point left from before the block
    // is sent at offset 0.
    for (; cursor < points.size() && points[cursor].frame < blockStart + frames; ++cursor)
        plugin.setParameterAt(points[cursor].index, points[cursor].value,
                              static_cast<VstInt32>(std::max<std::int64_t>(points[cursor].frame - blockStart, 0)));
}

}  // namespace vsthost::tool
