// The size a module's editor reports through effEditGetRect, which the host's
// window follows on every platform.
#pragma once

#include <optional>
#include <string>

#include "host/lib/plugin_instance.h"

namespace vsthost {

// Larger than any screen: a size beyond it is a plug-in's mistake.
inline constexpr int kLargestEditorSide = 8192;

struct EditorSize {
    int width = 0;
    int height = 0;
};

// The size as the editor reports it now, if it reports a usable one: none
// for a null rectangle, an empty one or one larger than any screen.
std::optional<EditorSize> reportedEditorSize(PluginInstance& instance);

// Whether the module says it has an editor; if not, error says so.
bool editorAvailable(PluginInstance& instance, std::string& error);

}  // namespace vsthost
