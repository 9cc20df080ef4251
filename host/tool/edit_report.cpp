#include "host/tool/edit_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/tool/command_line.h"

namespace vsthost::tool {

namespace {

// How long the end of a script waits for the editor to leave its loops,
// before each Escape and after the last.
constexpr std::chrono::milliseconds kFinishWait{1500};
constexpr std::chrono::milliseconds kFinishLook{40};
constexpr int kEscapesAtEnd = 3;

std::string valueText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

}  // namespace

PluginInstance& openForEditing(PluginHost& host, const std::string& modulePath)
{
    PluginInstance& instance = openModule(host, modulePath);
    instance.setMainsOn(true);
    return instance;
}

void closeAfterEditing(PluginHost& host, PluginInstance& instance)
{
    instance.setMainsOn(false);
    host.unload(&instance);
}

std::vector<std::string> takeAutomationLines(PluginHost& host)
{
    std::vector<std::string> lines;
    for (const HostCall& call : host.calls()) {
        const std::string index = std::to_string(call.index);
        if (call.opcode == audioMasterAutomate)
            lines.push_back("automate " + index + " " + valueText(call.opt));
        else if (call.opcode == audioMasterBeginEdit)
            lines.push_back("begin-edit " + index);
        else if (call.opcode == audioMasterEndEdit)
            lines.push_back("end-edit " + index);
    }
    host.clearCalls();
    return lines;
}

std::string editorLine(int width, int height, const std::string& name)
{
    return "editor " + std::to_string(width) + "x" + std::to_string(height) + " \"" + name + "\"";
}

std::string stepPicturePath(const std::string& folder, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "/step-%02d.png", number);
    return folder + name;
}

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
        if (escapes == kEscapesAtEnd) break;
        print("note: the editor is still busy at the end; pressing Escape");
        pressEscape();
    }
    std::fflush(stdout);
    std::fputs("vexmora-host: the editor does not return from effEditIdle\n", stderr);
    std::_Exit(1);
}

}  // namespace vsthost::tool
