// The messages between the LV2 editor and the DSP, as atom objects on the
// event ports (the editor may run in another process, so they carry values,
// never addresses). The editor sends on the input sequence:
//   Control {index: Int, value: Float}  a change of the auto-glide or
//                                       volume menu or a learn request (13,
//                                       25, 23; the DSP takes no other)
//   Program {index: Int}                an entry of the programs menu chosen
//   Update {}                           send me everything (the editor opened)
//   Command {value: Float, userBank: Bool}
//                                       a menu command whose question the
//                                       user answered Yes, and the answer to
//                                       LoadFactory's second question
// The DSP sends on the notify port:
//   News {program: Int, values: Vector of 12 Float,
//         changed: Int (bit i: the effect changed value i by itself, not
//         taken from its port),
//         stale: Int (bit i: value i's control port holds another value:
//         the host's control does not show what sounds),
//         learned: Vector of 12 Int,
//         pending: Int (the parameter waiting for a controller, -1 for none),
//         rate: Float (the sample rate the effect runs at)}
//   Entry {index: Int, text: String}    one programs-menu text
//   Message {text: String, caption: String}
//                                       a message a command shows (one OK
//                                       button), or why it could not run
// Constants and the URID table only; mapped once per instance (instantiation).
#pragma once

#include <cstdint>

#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include "interface/control_indices.h"

namespace lv2bundle {

// The indices a Control message carries: the editor's menus and learn
// requests. Parameters travel as port values; a menu command (15) as a
// Command, once its question was answered in the editor's process; the
// about view and the programs menu (14, 16) are the editor's own.
inline constexpr bool isControlMessageIndex(std::int32_t index)
{
    return index == kAutoGlideIndex || index == kLearnIndex || index == kVolumeMenuIndex;
}

inline constexpr char kControlMessage[] = "urn:orbanel:vexmora#Control";
inline constexpr char kProgramMessage[] = "urn:orbanel:vexmora#Program";
inline constexpr char kUpdateMessage[] = "urn:orbanel:vexmora#Update";
inline constexpr char kNewsMessage[] = "urn:orbanel:vexmora#News";
inline constexpr char kEntryMessage[] = "urn:orbanel:vexmora#Entry";
inline constexpr char kCommandMessage[] = "urn:orbanel:vexmora#Command";
inline constexpr char kShownMessage[] = "urn:orbanel:vexmora#Message";
inline constexpr char kIndexKey[] = "urn:orbanel:vexmora#index";
inline constexpr char kValueKey[] = "urn:orbanel:vexmora#value";
inline constexpr char kProgramKey[] = "urn:orbanel:vexmora#program";
inline constexpr char kValuesKey[] = "urn:orbanel:vexmora#values";
inline constexpr char kChangedKey[] = "urn:orbanel:vexmora#changed";
inline constexpr char kStaleKey[] = "urn:orbanel:vexmora#stale";
inline constexpr char kLearnedKey[] = "urn:orbanel:vexmora#learned";
inline constexpr char kTextKey[] = "urn:orbanel:vexmora#text";
inline constexpr char kPendingKey[] = "urn:orbanel:vexmora#pending";
inline constexpr char kRateKey[] = "urn:orbanel:vexmora#rate";
inline constexpr char kUserBankKey[] = "urn:orbanel:vexmora#userBank";
inline constexpr char kCaptionKey[] = "urn:orbanel:vexmora#caption";

struct MessageUrids {
    explicit MessageUrids(const LV2_URID_Map& map)
    {
        const auto id = [&](const char* uri) { return map.map(map.handle, uri); };
        atomObject = id(LV2_ATOM__Object);
        atomInt = id(LV2_ATOM__Int);
        atomBool = id(LV2_ATOM__Bool);
        atomFloat = id(LV2_ATOM__Float);
        atomString = id(LV2_ATOM__String);
        atomVector = id(LV2_ATOM__Vector);
        eventTransfer = id(LV2_ATOM__eventTransfer);
        control = id(kControlMessage);
        program = id(kProgramMessage);
        update = id(kUpdateMessage);
        news = id(kNewsMessage);
        entry = id(kEntryMessage);
        command = id(kCommandMessage);
        message = id(kShownMessage);
        index = id(kIndexKey);
        value = id(kValueKey);
        programKey = id(kProgramKey);
        values = id(kValuesKey);
        changed = id(kChangedKey);
        stale = id(kStaleKey);
        learned = id(kLearnedKey);
        text = id(kTextKey);
        pending = id(kPendingKey);
        rate = id(kRateKey);
        userBank = id(kUserBankKey);
        caption = id(kCaptionKey);
    }
    LV2_URID atomObject, atomInt, atomBool, atomFloat, atomString, atomVector, eventTransfer;
    LV2_URID control, program, update, news, entry, command, message;
    LV2_URID index, value, programKey, values, changed, stale, learned, text, pending, rate, userBank, caption;
};

}  // namespace lv2bundle
