// Messages on the plug-in's event input and the UI's notify port as anyone
// who can write to a port might forge them: each kind with values out of
// range, of the wrong type, and with sizes that lie. Shared by the run's
// real-time proof and the address-sanitized runs of both sides.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>

#include "interface/control_indices.h"
#include "lv2/ui_messages.h"

namespace forged {

// One atom object's body (after its LV2_Atom header), property by property,
// each value's size as stated, whatever the bytes that follow.
class ObjectBytes {
public:
    explicit ObjectBytes(std::uint32_t otype)
    {
        const LV2_Atom_Object_Body body{0, otype};
        append(&body, sizeof body);
    }
    ObjectBytes& property(std::uint32_t key, std::uint32_t type, std::uint32_t statedSize, const void* data,
                          std::uint32_t actualSize)
    {
        const LV2_Atom_Property_Body head{key, 0, {statedSize, type}};
        append(&head, sizeof head);
        append(data, actualSize);
        while (bytes.size() % 8) bytes.push_back(0);
        return *this;
    }
    template <class T>
    ObjectBytes& value(std::uint32_t key, std::uint32_t type, T item)
    {
        return property(key, type, sizeof item, &item, sizeof item);
    }
    std::vector<std::uint8_t> bytes;

private:
    void append(const void* data, std::size_t size)
    {
        if (size == 0) return;
        const std::size_t at = bytes.size();
        bytes.resize(at + size);
        std::memcpy(bytes.data() + at, data, size);
    }
};

// Every kind of message the DSP reads, with hostile values: each is the body
// of an atom:Object event.
inline std::vector<std::vector<std::uint8_t>> toTheDsp(const lv2bundle::MessageUrids& u)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<std::uint8_t>> out;
    // Control for every index the editor has and none it has, with values
    // that are no values; 15 would ask a command's question, 14 and 16 act on
    // an editor.
    for (const std::int32_t index : {-1, 12, 13, 14, 15, 16, 23, 25, 1000, std::numeric_limits<std::int32_t>::min()})
        for (const float value : {0.0f, 1.0f, 3.0f, 1011.0f, nan, inf, -inf, 1e30f})
            out.push_back(ObjectBytes(u.control).value(u.index, u.atomInt, index).value(u.value, u.atomFloat, value).bytes);
    for (const std::int32_t program : {-1, 128, std::numeric_limits<std::int32_t>::max()})
        out.push_back(ObjectBytes(u.program).value(u.index, u.atomInt, program).bytes);
    // Wrong types: a program as a float, an index as a float, a value as an int.
    out.push_back(ObjectBytes(u.program).value(u.index, u.atomFloat, 3.0f).bytes);
    out.push_back(ObjectBytes(u.control).value(u.index, u.atomFloat, 13.0f).value(u.value, u.atomFloat, 1.0f).bytes);
    out.push_back(ObjectBytes(u.control).value(u.index, u.atomInt, 13).value(u.value, u.atomInt, 1).bytes);
    for (const float value : {nan, inf, -1.0f, 0.0f, 5.0f, 2.5f, 1e9f})
        out.push_back(ObjectBytes(u.command).value(u.value, u.atomFloat, value).value(u.userBank, u.atomInt, 7).bytes);
    // Sizes that lie: an Int of no bytes, a value that runs past the object.
    out.push_back(ObjectBytes(u.program).property(u.index, u.atomInt, 0, nullptr, 0).bytes);
    const std::int32_t three = 3;
    out.push_back(ObjectBytes(u.program).property(u.index, u.atomInt, 4096, &three, sizeof three).bytes);
    out.push_back(ObjectBytes(u.update).bytes);
    out.push_back({1, 2, 3});  // shorter than an object's own header
    return out;
}

// Every kind of message the UI reads from the notify port, each a whole atom
// (header first) as a host hands it over.
inline std::vector<std::vector<std::uint8_t>> toTheUi(const lv2bundle::MessageUrids& u)
{
    const auto whole = [&](const ObjectBytes& object) {
        const LV2_Atom head{static_cast<std::uint32_t>(object.bytes.size()), u.atomObject};
        std::vector<std::uint8_t> atom(sizeof head);
        std::memcpy(atom.data(), &head, sizeof head);
        atom.insert(atom.end(), object.bytes.begin(), object.bytes.end());
        return atom;
    };
    std::vector<std::vector<std::uint8_t>> out;
    // Vectors shorter than 12 items, and shorter than their own header.
    for (const std::uint32_t items : {0u, 1u, 7u, 11u}) {
        std::vector<std::uint8_t> vector(sizeof(LV2_Atom_Vector_Body) + items * 4, 0);
        const LV2_Atom_Vector_Body floats{4, u.atomFloat};
        std::memcpy(vector.data(), &floats, sizeof floats);
        ObjectBytes news(u.news);
        news.property(u.values, u.atomVector, std::uint32_t(vector.size()), vector.data(), std::uint32_t(vector.size()));
        const LV2_Atom_Vector_Body ints{4, u.atomInt};
        std::memcpy(vector.data(), &ints, sizeof ints);
        news.property(u.learned, u.atomVector, std::uint32_t(vector.size()), vector.data(), std::uint32_t(vector.size()));
        out.push_back(whole(news));
    }
    const std::uint32_t tiny = 3;
    out.push_back(whole(ObjectBytes(u.news).property(u.values, u.atomVector, 4, &tiny, 4)));
    out.push_back(whole(ObjectBytes(u.news)
                            .value(u.programKey, u.atomInt, 999)
                            .value(u.changed, u.atomInt, -1)
                            .value(u.pending, u.atomInt, 77)
                            .value(u.rate, u.atomFloat, std::numeric_limits<float>::quiet_NaN())));
    // Texts without their terminator, an entry out of range.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    out.push_back(whole(ObjectBytes(u.entry).value(u.index, u.atomInt, 3).property(u.text, u.atomString, 4,
                                                                                       unterminated, 4)));
    out.push_back(whole(ObjectBytes(u.entry).value(u.index, u.atomInt, 128).property(u.text, u.atomString, 2, "x", 2)));
    out.push_back(whole(ObjectBytes(u.message).property(u.text, u.atomString, 4, unterminated, 4)));
    out.push_back(whole(ObjectBytes(u.message)
                            .property(u.text, u.atomString, 4096, unterminated, 4)
                            .property(u.caption, u.atomString, 2, "x", 2)));
    // A property that runs past the object, and an object cut short.
    out.push_back(whole(ObjectBytes(u.news).property(u.programKey, u.atomInt, 4096, &tiny, 4)));
    std::vector<std::uint8_t> cut = whole(ObjectBytes(u.news).value(u.programKey, u.atomInt, 5));
    cut.resize(cut.size() - 8);
    out.push_back(cut);
    return out;
}

}  // namespace forged
