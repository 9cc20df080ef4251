// How every edge makes its editor. The editor's construction may run out of
// memory (its skin, its caches); the edge then runs without an editor, as a
// host does with a plug-in that has none, instead of failing the instance.
//
// Instantiation: beside the effect's construction, before any other thread
// knows the effect.
#pragma once

#include <memory>

#include "editor/effect_editor.h"

// The editor over this controller, or nothing when memory ran out.
std::unique_ptr<EffectEditor> makeEffectEditor(EffectController& controller);
