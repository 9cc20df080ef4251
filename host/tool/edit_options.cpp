// The edit command's options: a module, then steps in the order they run.
#include <cctype>
#include <charconv>
#include <filesystem>
#include <cstddef>
#include <utility>

#include "host/tool/command_line.h"
#include "host/tool/edit_command.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

// Bounds both ends, so -32768 is refused although 16 bits could hold it. Every number of a click,
// drag or wheel step passes this limit before any tighter one.
constexpr long long kFarthest = 32767;  // X coordinates are 16-bit
constexpr long long kMostWheelSteps = 100;
// Larger than kFarthest, which is why --wait reads its number itself instead of through
// wholeNumber.
constexpr long long kLongestWait = 600000;  // ten minutes, in milliseconds

// Accepts the text only if all of it is one number in range; `what` goes into the error message.
long long wholeNumber(const std::string& text, const std::string& what)
{
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that doesn't fit, so "12a" leaves stop short of end
    // and is refused. A leading space or plus sign fails too, and a number too big for long long
    // comes back as an error.
    if (text.empty() || error != std::errc() || stop != end || value < -kFarthest || value > kFarthest)
        throw UsageError("bad " + what + " \"" + text + "\" (a whole number from " + std::to_string(-kFarthest) +
                         " to " + std::to_string(kFarthest) + ")");
    return value;
}

// "X,Y,..." with between fewest and most whole numbers.
std::vector<long long> numbers(const std::string& text, const std::string& option, std::size_t fewest,
                               std::size_t most)
{
    // Starting with one empty part makes n commas give n + 1 parts. "10,,3" becomes three parts,
    // and wholeNumber then refuses the empty middle one.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    // Callers index the result without looking at its size beyond `fewest`, so the count must be
    // settled here. The message's "or" suits a `most` just one above `fewest`, as in "2 or 3".
    if (parts.size() < fewest || parts.size() > most)
        throw UsageError("bad " + option + " \"" + text + "\" (" + std::to_string(fewest) +
                         (fewest == most ? "" : " or " + std::to_string(most)) + " numbers separated by commas)");
    std::vector<long long> values;
    for (const std::string& part : parts)
        values.push_back(wholeNumber(part, "number in " + option));
    return values;
}

// The cast loses nothing as long as the value came through wholeNumber, which keeps it within
// 32767 either way.
int coordinate(long long value) { return static_cast<int>(value); }

bool isPngName(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // Folds case so that "A.PNG" passes. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF, which a plain char may hold.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".png";
}

}  // namespace

// Step values are stored as raw text and checked later by editOptions. The callbacks hold a
// reference to `line`, so it must outlive the parse.
void defineEditCommand(CLI::App& command, EditCommandLine& line)
{
    addModuleArgument(command, line.modulePath);
    addProgramOption(command, line.settings.program);
    addParameterOption(command, line.settings.parameters);
    command.add_option("--shots", line.shotFolder, "write FOLDER/step-NN.png after every step")
        ->type_name("FOLDER");
    // Steps run in the order they are given, so each occurrence is kept as it is read.
    const auto keep = [&line](const char* name) {
        // Captures the pointer, not the text; that works because the names are string literals,
        // which outlive this function.
        return [&line, name](const std::string& value) { line.words.emplace_back(name, value); };
    };
    const struct {
        const char* name;
        const char* type;
        const char* help;
    } kSteps[] = {
        {"--click", "X,Y[,BUTTON]", "a click at X,Y in the editor (button 1 left, 2 middle, 3 right)"},
        {"--drag", "X1,Y1,X2,Y2", "a left-button drag from X1,Y1 to X2,Y2"},
        {"--wheel", "X,Y,STEPS", "wheel steps over X,Y (> 0 away from the user)"},
        {"--key", "NAME", "a key press, by its X key name (Escape, Return, a)"},
        {"--wait", "MS", "a pause of MS milliseconds (at most 600000), the editor idling meanwhile"},
        {"--shot", "FILE.png", "a picture of the editor and its open pop-ups, as PNG"},
    };
    // trigger_on_parse runs each callback as its option is read. Otherwise callbacks wait for the
    // end of the parse and go by order of definition, so "--wait 5 --click 1,2" would record the
    // click first.
    for (const auto& step : kSteps)
        command.add_option_function<std::string>(step.name, keep(step.name), step.help)
            ->type_name(step.type)
            ->trigger_on_parse();
    // Modifiers join the same list as the steps, since their position decides which step they
    // belong to. The help text tells the two apart by the letter after the dashes, so a third
    // modifier would need more than that test.
    for (const char* modifier : {"--shift", "--control"})
        command
            .add_flag_callback(
                modifier, [&line, modifier] { line.words.emplace_back(modifier, std::string()); },
                std::string("hold ") + (modifier[2] == 's' ? "Shift" : "Control") +
                    " during the next click, drag or wheel")
            ->trigger_on_parse();
    command.footer(
        "Steps run in the order given; without steps the editor stays until its window is closed. The program\n"
        "and parameters are set before the editor opens. Coordinates are the editor window's: a click outside\n"
        "it gets a warning (pop-up menus may reach past it).");
}

// The steps are all converted before runEdit starts, so a bad one throws before a plug-in is
// opened.
int runEditCommand(const EditCommandLine& line) { return runEdit(editOptions(line)); }

// Walks the words once, gathering modifiers in `held` until a step takes them. "--shift --control
// --click 10,20 --click 5,5" gives the first click modifiers 1 | 2 = 3 and the second 0.
EditOptions editOptions(const EditCommandLine& line)
{
    EditOptions options;
    options.module = line.modulePath;
    options.settings = line.settings;
    options.shotFolder = line.shotFolder;
    unsigned held = 0;
    for (const auto& [option, value] : line.words) {
        if (option == "--shift" || option == "--control") {
            held |= option == "--shift" ? kShiftHeld : kControlHeld;
            continue;
        }
        EditStep step;
        if (option == "--click") {
            const auto values = numbers(value, option, 2, 3);
            step.kind = EditStep::Kind::click;
            step.x = coordinate(values[0]);
            step.y = coordinate(values[1]);
            // With two numbers the button keeps EditStep's default, 1.
            if (values.size() == 3) {
                if (values[2] < 1 || values[2] > 3)
                    throw UsageError("bad button in --click \"" + std::to_string(values[2]) +
                                     "\" (1 left, 2 middle, 3 right)");
                step.button = static_cast<unsigned>(values[2]);
            }
        } else if (option == "--drag") {
            const auto values = numbers(value, option, 4, 4);
            step.kind = EditStep::Kind::drag;
            step.x = coordinate(values[0]);
            step.y = coordinate(values[1]);
            step.toX = coordinate(values[2]);
            step.toY = coordinate(values[3]);
        } else if (option == "--wheel") {
            const auto values = numbers(value, option, 3, 3);
            step.kind = EditStep::Kind::wheel;
            step.x = coordinate(values[0]);
            step.y = coordinate(values[1]);
            // Zero is refused because the sign carries the direction of the turn.
            if (values[2] == 0 || values[2] < -kMostWheelSteps || values[2] > kMostWheelSteps)
                throw UsageError("bad steps in --wheel \"" + std::to_string(values[2]) +
                                 "\" (1 to 100 away from the user, -1 to -100 towards)");
            step.wheelSteps = static_cast<int>(values[2]);
        } else if (option == "--key") {
            // The name isn't checked here because the known keys differ by platform; each runEdit
            // checks it before opening the plug-in.
            step.kind = EditStep::Kind::key;
            step.text = value;
        } else if (option == "--wait") {
            long long milliseconds = 0;
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, milliseconds);
            if (value.empty() || error != std::errc() || stop != end || milliseconds < 0 || milliseconds > kLongestWait)
                throw UsageError("bad --wait \"" + value + "\" (milliseconds from 0 to " +
                                 std::to_string(kLongestWait) + ")");
            step.kind = EditStep::Kind::wait;
            step.milliseconds = static_cast<int>(milliseconds);
        } else {
            // This branch takes whatever the earlier ones did not, which is only --shot among the
            // options defined above. A new option needs its own branch, or its value would be
            // taken for a file name.
            if (!isPngName(value))
                throw UsageError("--shot writes PNG pictures: give FILE.png, not \"" + value + "\"");
            step.kind = EditStep::Kind::shot;
            step.text = value;
        }
        // A held modifier isn't carried past another kind of step: "--shift --wait 500 --click
        // 1,2" fails at the wait.
        if (held && step.kind != EditStep::Kind::click && step.kind != EditStep::Kind::drag &&
            step.kind != EditStep::Kind::wheel)
            throw UsageError("--shift and --control go just before --click, --drag or --wheel");
        // Hands over the mask and clears it in one go, so a modifier covers a single step.
        step.modifiers = std::exchange(held, 0u);
        options.steps.push_back(step);
    }
    // Catches a modifier at the end of the command line, which no step followed.
    if (held) throw UsageError("--shift and --control go just before --click, --drag or --wheel");
    return options;
}

}  // namespace vsthost::tool
