// The LV2 editor: the format-free editor in an X11 window, inside the host's
// ui:parent window or, without one, a top-level window of its own (shown
// and hidden through ui:showInterface). The host drives it through
// ui:idleInterface. It reaches the DSP only through the PortController.
//
// User-interface thread, every call.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "editor/editor_creation.h"
#include "editor/effect_editor.h"
#include "lv2/bundle_layout.h"
#include "lv2/port_controller.h"
#include "platform/gui/frame.h"
#include "platform/gui/x11/x11_window_backend.h"
#include "platform/message_answer.h"
#include "platform/system/system_services.h"

namespace lv2bundle {
namespace {

class Ui {
public:
    Ui(const LV2_URID_Map& map, LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
       void* parentWindow, std::string bankFile)
        : ports(map, write, controller, touch, std::move(bankFile)), editor(makeEffectEditor(ports)),
          parent(parentWindow)
    {
        if (editor) ports.setListener(editor.get());
    }
    ~Ui()
    {
        if (editor) editor->close();
    }

    // False when memory ran out for the editor.
    bool hasEditor() const { return editor != nullptr; }

    bool open()
    {
        if (!editor->isClosed()) return true;
        if (!editor->open(parent)) return false;
        // The window shows what the DSP holds now.
        ports.requestUpdate();
        return true;
    }
    void close() { editor->close(); }
    void idle()
    {
        editor->idle();
        // Over the editor, as its questions are.
        const MessageOwner owner(reinterpret_cast<std::uintptr_t>(widget()));
        ports.showMessages();
    }
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
    {
        ports.portEvent(port, size, format, buffer);
    }

    // The editor's X window, which the host embeds.
    LV2UI_Widget widget() const
    {
        CFrame* frame = editor->getFrame();
        auto* x11 = frame ? dynamic_cast<X11WindowBackend*>(&frame->backend()) : nullptr;
        return x11 ? reinterpret_cast<LV2UI_Widget>(static_cast<std::uintptr_t>(x11->windowId())) : nullptr;
    }

private:
    PortController ports;
    std::unique_ptr<EffectEditor> editor;
    void* parent;
};

Ui* self(LV2UI_Handle handle) { return static_cast<Ui*>(handle); }

const void* featureData(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* feature = features; feature && *feature; ++feature)
        if (std::strcmp((*feature)->URI, uri) == 0) return (*feature)->data;
    return nullptr;
}

// The DSP binary's bank file, beside it in the bundle and named after it.
std::string dspBankFile(const char* bundlePath)
{
    if (!bundlePath || !*bundlePath) return {};
    std::string binary = bundlePath;
    if (binary.back() != '/') binary += '/';
    binary += kDspBinary;
    return bankFileNameFor(binary, systemServices().bankNameRule());
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                         LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features)
{
    if (!pluginUri || std::strcmp(pluginUri, kPluginUri) != 0 || !write) return nullptr;
    const auto* map = static_cast<const LV2_URID_Map*>(featureData(features, LV2_URID__map));
    if (!map) return nullptr;
    const auto* touch = static_cast<const LV2UI_Touch*>(featureData(features, LV2_UI__touch));
    void* parent = const_cast<void*>(featureData(features, LV2_UI__parent));
    std::unique_ptr<Ui> ui;
    try {
        ui.reset(new Ui(*map, write, controller, touch, parent, dspBankFile(bundlePath)));
    } catch (const std::bad_alloc&) {
        return nullptr;  // no memory for the port controller's buffers
    }
    if (!ui->hasEditor()) return nullptr;
    // Embedded in the host's window, it opens at once; a top-level window
    // waits for show.
    if (parent && !ui->open()) return nullptr;
    if (widget) *widget = ui->widget();
    return ui.release();
}

void cleanup(LV2UI_Handle handle) { delete self(handle); }

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer)
{
    self(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle)
{
    self(handle)->idle();
    return 0;
}

int show(LV2UI_Handle handle) { return self(handle)->open() ? 0 : 1; }

int hide(LV2UI_Handle handle)
{
    self(handle)->close();
    return 0;
}

const void* extensionData(const char* uri)
{
    static const LV2UI_Idle_Interface kIdle = {idle};
    static const LV2UI_Show_Interface kShow = {show, hide};
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &kIdle;
    if (std::strcmp(uri, LV2_UI__showInterface) == 0) return &kShow;
    return nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace
}  // namespace lv2bundle

// Discovery: the one editor of this binary.
extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index)
{
    return index == 0 ? &lv2bundle::kDescriptor : nullptr;
}
