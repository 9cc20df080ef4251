// What the edit command does alike on every platform: the module opened for
// its editor and closed again, the lines printed, the drag's path and the
// wait for the editor at the end of a script. The output reads the same on
// Linux and Windows so that the two can be compared line by line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/hosted_plugin.h"
#include "host/tool/edit_command.h"

namespace vsthost::tool {

inline constexpr int kDragSteps = 12;

// Loaded, prepared at the host's rate and block size, given the options'
// program and parameters, and switched on; throws a ToolError when the
// plug-in cannot be loaded, a UsageError for a setting it does not have.
std::unique_ptr<HostedPlugin> openForEditing(const EditOptions& options);
// Switched off and closed.
void closeAfterEditing(std::unique_ptr<HostedPlugin>& plugin);

// The automation, begin-edit and end-edit calls the plug-in's editor made
// since the last look, one line each; the record is emptied.
std::vector<std::string> takeAutomationLines(HostedPlugin& plugin);
std::string editorLine(int width, int height, const std::string& name);
// "click 19,65 left shift": what the step does, after "step N: ".
std::string stepText(const EditStep& step);
// A warning on standard error for every click outside the editor's window.
void warnOfClicksOutside(const EditOptions& options, int width, int height);
// The picture taken after input step `number` (from 1) when a folder is given.
std::string stepPicturePath(const std::string& folder, int number);
// Where the pointer is after `move` of the kDragSteps moves from `from` to `to`.
int dragStop(int from, int to, int move);

// Script thread, once the user-interface thread has been asked to leave its
// loop: waits until `loopLeft`, pressing Escape (`pressEscape`, with a note
// through `print`) a few times if the editor still sits in a menu or a drag
// of its own. If it never returns the process ends with status 1: the
// user-interface thread cannot be stopped, nor the editor closed under it.
void awaitEditorLoopEnd(const std::function<bool()>& loopLeft, const std::function<void()>& pressEscape,
                        const std::function<void(const std::string&)>& print);

}  // namespace vsthost::tool
