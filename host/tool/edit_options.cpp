// The edit command's options: a module, then steps in the order they run.
#include <cstddef>
#include <utility>

#include "host/tool/edit_command.h"

namespace vsthost::tool {

namespace {

constexpr long long kFarthest = 32767;  // X coordinates are 16-bit
constexpr long long kMostWheelSteps = 100;

// "X,Y,..." with between fewest and most whole numbers.
std::vector<long long> numbers(const std::string& text, const std::string& option, std::size_t fewest,
                               std::size_t most)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() < fewest || parts.size() > most)
        throw UsageError("bad " + option + " \"" + text + "\" (" + std::to_string(fewest) +
                         (fewest == most ? "" : " or " + std::to_string(most)) + " numbers separated by commas)");
    std::vector<long long> values;
    for (const std::string& part : parts)
        values.push_back(parseInteger(part, "number in " + option, -kFarthest, kFarthest));
    return values;
}

int coordinate(long long value) { return static_cast<int>(value); }

}  // namespace

EditOptions parseEditOptions(Arguments& arguments)
{
    EditOptions options;
    options.module = arguments.next("MODULE");
    unsigned held = 0;
    while (!arguments.empty()) {
        const std::string option = arguments.next("an option");
        if (option == "--shift" || option == "--control") {
            held |= option == "--shift" ? kShiftHeld : kControlHeld;
            continue;
        }
        if (option == "--shots") {
            if (!options.shotFolder.empty()) throw UsageError("--shots given twice");
            options.shotFolder = arguments.valueOf(option);
            continue;
        }
        EditStep step;
        if (option == "--click") {
            const auto values = numbers(arguments.valueOf(option), option, 2, 3);
            step.kind = EditStep::Kind::click;
            step.x = coordinate(values[0]);
            step.y = coordinate(values[1]);
            if (values.size() == 3) {
                if (values[2] < 1 || values[2] > 3)
                    throw UsageError("bad button in --click \"" + std::to_string(values[2]) +
                                     "\" (1 left, 2 middle, 3 right)");
                step.button = static_cast<unsigned>(values[2]);
            }
        } else if (option == "--drag") {
            const auto values = numbers(arguments.valueOf(option), option, 4, 4);
            step.kind = EditStep::Kind::drag;
            step.x = coordinate(values[0]);
            step.y = coordinate(values[1]);
            step.toX = coordinate(values[2]);
            step.toY = coordinate(values[3]);
        } else if (option == "--wheel") {
            const auto values = numbers(arguments.valueOf(option), option, 3, 3);
            step.kind = EditStep::Kind::wheel;
            step.x = coordinate(values[0]);
            step.y = coordinate(values[1]);
            if (values[2] == 0 || values[2] < -kMostWheelSteps || values[2] > kMostWheelSteps)
                throw UsageError("bad steps in --wheel \"" + std::to_string(values[2]) +
                                 "\" (1 to 100 away from the user, -1 to -100 towards)");
            step.wheelSteps = static_cast<int>(values[2]);
        } else if (option == "--key") {
            step.kind = EditStep::Kind::key;
            step.text = arguments.valueOf(option);
        } else if (option == "--shot") {
            step.kind = EditStep::Kind::shot;
            step.text = arguments.valueOf(option);
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
        if (held && (step.kind == EditStep::Kind::key || step.kind == EditStep::Kind::shot))
            throw UsageError("--shift and --control go just before --click, --drag or --wheel");
        step.modifiers = std::exchange(held, 0u);
        options.steps.push_back(step);
    }
    if (held) throw UsageError("--shift and --control go just before --click, --drag or --wheel");
    return options;
}

}  // namespace vsthost::tool
