/*
 * Queries the module's editor flag and rectangle, and turns unusable answers into an empty result
 * or an error text.
 */
#include "host/lib/editor_size.h"

namespace vsthost {

std::optional<EditorSize> reportedEditorSize(PluginInstance& instance)
{
    // Stays null if the module writes nothing. Edges 10 and 650 give a width of 640; a side of
    // 8192 still passes.
    ERect* rect = nullptr;
    instance.dispatch(effEditGetRect, 0, 0, &rect);
    if (!rect) return std::nullopt;
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > kLargestEditorSide || height > kLargestEditorSide) return std::nullopt;
    return EditorSize{width, height};
}

bool editorAvailable(PluginInstance& instance, std::string& error)
{
    const AEffect* effect = instance.effect();
    if (effect && (effect->flags & effFlagsHasEditor)) return true;
    error = "the module has no editor";
    return false;
}

}  // namespace vsthost
