// The editor's way to an effect it shares no memory with: parameter values
// are written to the control ports (with ui:touch around a drag), the
// editor's menus, learn requests and program choices go to the DSP as
// messages, and what the editor shows comes from the host's port events (the
// values the host set), the DSP's news (the values the effect changed by
// itself, the program, the learn table, the menu texts) and what the editor
// did itself (a program chosen shows at once). Every message from the DSP is
// checked against its size before it is read.
// A menu command asks its questions here, in the editor's process, and goes
// to the DSP only on Yes; the messages it shows there come back to be shown
// here.
//
// User-interface thread, every call (the host calls port_event and idle on it).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <lv2/atom/forge.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "interface/control_indices.h"
#include "interface/editor_listener.h"
#include "interface/effect_controller.h"
#include "lv2/ui_messages.h"

namespace lv2bundle {

class PortController final : public EffectController {
public:
    // bankFile: where the DSP keeps its bank file, for LoadFactory's second
    // question (asked only when that file opens).
    PortController(const LV2_URID_Map& map, LV2UI_Write_Function write, LV2UI_Controller controller,
                   const LV2UI_Touch* touch, std::string bankFile);

    // Who hears of what arrives: the editor.
    void setListener(EditorListener* editor) { listener = editor; }
    // Asks the DSP for everything the editor shows.
    void requestUpdate();
    // The host's news of a port: a control value, or a message on the notify port.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
    // Shows the messages the DSP's commands sent, oldest first (at idle,
    // outside the host's port events and the editor's views).
    void showMessages();

    float parameterValue(std::int32_t index) override;
    std::int32_t currentProgram() override { return program; }
    std::int32_t learnedController(std::int32_t index) override;
    bool processorHasSse() override;
    std::int32_t pendingLearnTarget() override { return pendingLearn; }
    float sampleRate() override { return rate; }

    void setParameterAutomated(std::int32_t index, float value) override;
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    void setProgram(std::int32_t program) override;
    // Asks the command's questions and on Yes sends it with the answers.
    void runMenuCommand(float value) override;
    void markUserInterfaceThread() override {}

private:
    void takeNews(const LV2_Atom_Object& object);
    void takeEffectValues(const std::array<float, kNumParameters>& effectValues, std::int32_t changed,
                          std::int32_t stale);
    void writeParameter(std::int32_t index, float value);
    void takeMessage(const LV2_Atom_Object& object);
    // Starts a message in the scratch buffer; send() hands it to the host.
    void begin(LV2_URID type, LV2_Atom_Forge_Frame& frame);
    void send(LV2_Atom_Forge_Frame& frame);

    MessageUrids urids;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    EditorListener* listener = nullptr;
    LV2_Atom_Forge forge{};
    std::string bankFile;
    std::deque<std::pair<std::string, std::string>> shown;  // text and caption, waiting for idle
    std::array<std::uint8_t, 256> scratch{};
    std::array<float, kNumParameters> values{};
    std::array<std::int32_t, kNumParameters> learned{};
    std::int32_t program = 0;
    std::int32_t pendingLearn = -1;
    float rate = 44100.0f;
};

}  // namespace lv2bundle
