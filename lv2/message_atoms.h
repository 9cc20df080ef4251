// Reading the properties of a message between the editor and the DSP. A
// message may come from anyone who can write to a port (another plug-in's
// UI, a host's test tool), so each reader checks the atom's type and that its
// stated size holds what is read: a property that fails either is absent.
// Neither side reads an atom before the message holding it was checked to
// lie within the buffer it came in. No allocation, no system call: the DSP
// reads its messages on the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

namespace lv2bundle {

// The object in an atom that claims to be one, checked to hold its own
// header; null otherwise.
inline const LV2_Atom_Object* objectOf(const LV2_Atom* atom, LV2_URID objectType)
{
    if (!atom || atom->type != objectType || atom->size < sizeof(LV2_Atom_Object_Body)) return nullptr;
    return reinterpret_cast<const LV2_Atom_Object*>(atom);
}

// The values of the keys asked for (null for a key the object lacks). Only
// properties that lie wholly within the object's size are read: the walk
// stops at one that runs past its end.
template <std::size_t N>
void propertiesOf(const LV2_Atom_Object& object, const LV2_URID (&keys)[N], const LV2_Atom* (&values)[N])
{
    for (const LV2_Atom*& value : values) value = nullptr;
    const auto* end = reinterpret_cast<const std::uint8_t*>(&object.body) + object.atom.size;
    const LV2_Atom_Property_Body* property = lv2_atom_object_begin(&object.body);
    while (reinterpret_cast<const std::uint8_t*>(property) + sizeof(LV2_Atom_Property_Body) <= end) {
        const auto* valueEnd = reinterpret_cast<const std::uint8_t*>(&property->value + 1);
        if (property->value.size > std::size_t(end - valueEnd)) return;
        for (std::size_t at = 0; at < N; ++at)
            if (property->key == keys[at] && !values[at]) values[at] = &property->value;
        property = lv2_atom_object_next(property);
    }
}

inline std::optional<std::int32_t> intOf(const LV2_Atom* atom, LV2_URID intType)
{
    if (!atom || atom->type != intType || atom->size < sizeof(std::int32_t)) return std::nullopt;
    return reinterpret_cast<const LV2_Atom_Int*>(atom)->body;
}

inline std::optional<float> floatOf(const LV2_Atom* atom, LV2_URID floatType)
{
    if (!atom || atom->type != floatType || atom->size < sizeof(float)) return std::nullopt;
    return reinterpret_cast<const LV2_Atom_Float*>(atom)->body;
}

inline bool boolOf(const LV2_Atom* atom, LV2_URID boolType)
{
    if (!atom || atom->type != boolType || atom->size < sizeof(std::int32_t)) return false;
    return reinterpret_cast<const LV2_Atom_Bool*>(atom)->body != 0;
}

// A string atom's text; null unless a terminator ends it within its size.
inline const char* stringOf(const LV2_Atom* atom, LV2_URID stringType)
{
    if (!atom || atom->type != stringType || atom->size == 0) return nullptr;
    const char* body = reinterpret_cast<const char*>(atom + 1);
    return body[atom->size - 1] == '\0' ? body : nullptr;
}

// The first count items of a vector of childType items of childSize bytes,
// copied into items; false (items untouched) unless the vector holds them.
inline bool vectorInto(const LV2_Atom* atom, LV2_URID vectorType, LV2_URID childType, std::uint32_t childSize,
                       std::uint32_t count, void* items)
{
    if (!atom || atom->type != vectorType || atom->size < sizeof(LV2_Atom_Vector_Body)) return false;
    const auto* vector = reinterpret_cast<const LV2_Atom_Vector*>(atom);
    const std::uint32_t bytes = atom->size - static_cast<std::uint32_t>(sizeof(LV2_Atom_Vector_Body));
    if (vector->body.child_type != childType || vector->body.child_size != childSize ||
        bytes / childSize < count)
        return false;
    std::memcpy(items, vector + 1, std::size_t(count) * childSize);
    return true;
}

}  // namespace lv2bundle
