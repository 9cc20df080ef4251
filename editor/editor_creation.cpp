/*
 * Builds an editor, turning exhausted memory into an empty pointer.
 */
#include "editor/editor_creation.h"

#include <new>

std::unique_ptr<EffectEditor> makeEffectEditor(EffectController& controller)
{
    // The nothrow form covers only the object's own storage; its constructor can still throw.
    try {
        return std::unique_ptr<EffectEditor>(new (std::nothrow) EffectEditor(controller));
    } catch (const std::bad_alloc&) {
        // Out of memory inside its constructor.
        return nullptr;
    }
}
