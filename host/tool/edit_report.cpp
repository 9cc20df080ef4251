/*
 * Supports an editing session apart from its window: it opens and closes the plug-in, turns
 * recorded editor calls and script steps into text, places the pointer along a drag, and waits for
 * the editor's loop to end. openForEditing and closeAfterEditing bracket the session. The text
 * functions return strings for the caller to print, while warnOfClicksOutside reports through
 * warn. awaitEditorLoopEnd comes last and either returns or ends the process.
 */
#include "host/tool/edit_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/tool/command_line.h"
#include "host/tool/tool_messages.h"

namespace vsthost::tool {

namespace {

// How long the end of a script waits for the editor to leave its loops,
// before each Escape and after the last.
constexpr std::chrono::milliseconds kFinishWait{1500};
constexpr std::chrono::milliseconds kFinishLook{40};
// With three Escapes there are four waits of 1500 ms, so a stuck editor ends the process after
// about six seconds.
constexpr int kEscapesAtEnd = 3;

std::string valueText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

}  // namespace

std::unique_ptr<HostedPlugin> openForEditing(const EditOptions& options)
{
    std::unique_ptr<HostedPlugin> plugin = openPlugin(options.module);
    // Program and parameters go in before setActive, so the plug-in is switched on with them in
    // place. If this throws, the unique_ptr destroys the plug-in.
    applySettings(*plugin, options.settings);
    plugin->setActive(true);
    return plugin;
}

void closeAfterEditing(std::unique_ptr<HostedPlugin>& plugin)
{
    // The pointer must hold a plug-in; after the reset the caller's own pointer is null.
    plugin->setActive(false);
    plugin.reset();
}

std::vector<std::string> takeAutomationLines(HostedPlugin& plugin)
{
    std::vector<std::string> lines;
    for (const HostCall& call : plugin.takeEditorCalls()) {
        const std::string index = std::to_string(call.index);
        // Calls with other opcodes leave the record too, but yield no line.
        if (call.opcode == audioMasterAutomate)
            lines.push_back("automate " + index + " " + valueText(call.opt));
        else if (call.opcode == audioMasterBeginEdit)
            lines.push_back("begin-edit " + index);
        else if (call.opcode == audioMasterEndEdit)
            lines.push_back("end-edit " + index);
    }
    return lines;
}

std::string editorLine(int width, int height, const std::string& name)
{
    return "editor " + std::to_string(width) + "x" + std::to_string(height) + " \"" + name + "\"";
}

std::string stepText(const EditStep& step)
{
    // Indexed by step.button, which must lie between 0 and 3.
    static const char* const buttons[] = {"", "left", "middle", "right"};
    const auto point = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
    std::string text;
    switch (step.kind) {
    case EditStep::Kind::click: text = "click " + point(step.x, step.y) + " " + buttons[step.button]; break;
    case EditStep::Kind::drag: text = "drag " + point(step.x, step.y) + " to " + point(step.toX, step.toY); break;
    case EditStep::Kind::wheel: text = "wheel " + point(step.x, step.y) + " " + std::to_string(step.wheelSteps); break;
    case EditStep::Kind::key: text = "key " + step.text; break;
    case EditStep::Kind::wait: text = "wait " + std::to_string(step.milliseconds) + " ms"; break;
    case EditStep::Kind::shot: text = "shot " + step.text; break;
    }
    if (step.modifiers & kShiftHeld) text += " shift";
    if (step.modifiers & kControlHeld) text += " control";
    return text;
}

void warnOfClicksOutside(const EditOptions& options, int width, int height)
{
    for (std::size_t i = 0; i < options.steps.size(); ++i) {
        const EditStep& step = options.steps[i];
        if (step.kind != EditStep::Kind::click) continue;
        // Right and bottom edges are exclusive: in a window 400 wide, x = 399 is inside and 400 is
        // not.
        if (step.x >= 0 && step.y >= 0 && step.x < width && step.y < height) continue;
        warn("step " + std::to_string(i + 1) + " (" + stepText(step) + ") lies outside the editor's " +
             std::to_string(width) + "x" + std::to_string(height) + " window; only a pop-up there takes it");
    }
}

std::string stepPicturePath(const std::string& folder, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "/step-%02d.png", number);
    return folder + name;
}

// Multiplying before dividing makes the last move land exactly on the target: from 10 to 40, move
// 5 gives 10 + 150 / 12 = 22 and move 12 gives 40. Dividing first would stop at 34.
int dragStop(int from, int to, int move) { return from + (to - from) * move / kDragSteps; }

void awaitEditorLoopEnd(const std::function<bool()>& loopLeft, const std::function<void()>& pressEscape,
                        const std::function<void(const std::string&)>& print)
{
    using Clock = std::chrono::steady_clock;
    for (int escapes = 0;; ++escapes) {
        const Clock::time_point start = Clock::now();
        while (Clock::now() - start < kFinishWait) {
            if (loopLeft()) return;
            std::this_thread::sleep_for(kFinishLook);
        }
        // Tested after the wait, so the last Escape also gets its full time.
        if (escapes == kEscapesAtEnd) break;
        print("note: the editor is still busy at the end; pressing Escape");
        pressEscape();
    }
    // _Exit flushes no stdio buffers and runs no destructors, so lines already printed must be
    // pushed out here.
    std::fflush(stdout);
    std::fputs("vexmora-host: the editor does not return from effEditIdle\n", stderr);
    std::_Exit(1);
}

}  // namespace vsthost::tool
