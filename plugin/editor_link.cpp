/*
 * Keeps one factory pointer for the module, null until set.
 */
#include "plugin/editor_link.h"

namespace {
EditorFactory currentFactory = nullptr;
}

EditorFactory editorFactory() { return currentFactory; }
void setEditorFactory(EditorFactory factory) { currentFactory = factory; }
