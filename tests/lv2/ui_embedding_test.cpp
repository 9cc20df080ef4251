// The editor binary as a host that embeds it sees it: with ui:parent it puts
// its window into the host's, asks the DSP for everything at once, and turns
// port events and news into what it shows; without ui:parent it opens a
// window of its own, titled, only when shown, and hides it again, also when
// the window manager closes it.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/ui/ui.h>
#include <X11/Xlib.h>

#include "host/lib/lv2_urid_map.h"
#include "lv2/bundle_layout.h"
#include "lv2/ui_messages.h"
#include "tests/support/x_windows.h"

using namespace lv2bundle;

namespace {

// Loads the built editor library with dlopen and drives it through its LV2 UI descriptor, with the
// test playing the host. The editor's writes and touches land in HostSide through two callbacks,
// and a second X connection of the test's own inspects the windows that result. A test
// instantiates with or without a parent window, calls the show and idle interfaces, counts the
// update requests sent to the DSP, and must call cleanup before TearDown unloads the library. A
// Write keeps one call's port, protocol and a copy of its bytes, so it can be read after the call
// returns.
struct Write {
    std::uint32_t port;
    std::uint32_t protocol;
    std::vector<std::uint8_t> bytes;
};

// Reached through the controller and the touch handle. The editor and the tests share its one URID
// map, so a type the editor wrote can be compared with a URI mapped here.
struct HostSide {
    vsthost::Lv2UridMap map;
    std::vector<Write> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;
};

void recordWrite(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                 const void* buffer)
{
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Copies size bytes at once, because the buffer is the editor's and is promised only for the
    // length of the call.
    static_cast<HostSide*>(controller)->writes.push_back({port, protocol, {bytes, bytes + size}});
}

void recordTouch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed)
{
    static_cast<HostSide*>(handle)->touches.emplace_back(port, grabbed);
}

class EditorBinary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A connection apart from the editor's, so the tests see windows as another X client does.
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        library = ::dlopen(LV2_BUNDLE "/Vexmora_ui.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << ::dlerror();
        const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(::dlsym(library, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        // The descriptor at index 0 must be the editor. It lies in the library, so neither it nor
        // its functions may be used after dlclose.
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->URI, kUiUri);
    }
    void TearDown() override
    {
        // Both are checked because TearDown also runs when SetUp stopped early, with either still
        // null.
        if (library) ::dlclose(library);
        if (display) XCloseDisplay(display);
    }

    // A parent of 0 leaves the ui:parent feature out altogether, instead of passing it with a null
    // value.
    LV2UI_Handle instantiate(Window parent)
    {
        // A member rather than a local, so the pointer given to the editor stays valid for touches
        // reported after this function returns.
        touch = {&host, recordTouch};
        const LV2_Feature mapFeature{LV2_URID__map, host.map.mapFeature()};
        // The window id itself travels in the data pointer; it is not the address of a variable.
        const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
        const LV2_Feature touchFeature{LV2_UI__touch, &touch};
        const LV2_Feature* withParent[] = {&mapFeature, &parentFeature, &touchFeature, nullptr};
        const LV2_Feature* withoutParent[] = {&mapFeature, &touchFeature, nullptr};
        return descriptor->instantiate(descriptor, kPluginUri, LV2_BUNDLE, recordWrite, &host, &widget,
                                       parent ? withParent : withoutParent);
    }

    template <typename Interface>
    const Interface* extension(const char* uri)
    {
        // The cast is unchecked, so Interface has to be the type that belongs to the URI. The
        // result may be null, which callers assert against before use.
        return static_cast<const Interface*>(descriptor->extension_data(uri));
    }

    // The otypes of the objects the editor sent to the DSP's event input.
    std::vector<std::uint32_t> messagesSent()
    {
        // Keeps the order and any repeats, so the tests can count requests. Writes to other ports
        // or with another protocol are left out.
        std::vector<std::uint32_t> types;
        for (const Write& write : host.writes)
            if (write.port == kEventsIn && write.protocol == host.map.map(LV2_ATOM__eventTransfer))
                types.push_back(reinterpret_cast<const LV2_Atom_Object*>(write.bytes.data())->body.otype);
        return types;
    }

    Display* display = nullptr;
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    HostSide host;
    LV2UI_Touch touch{};
    LV2UI_Widget widget = nullptr;
};

TEST_F(EditorBinary, EmbedsItsWindowInTheHostsAndAsksTheDspForEverything)
{
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 500, 0, 0, 0);
    XMapWindow(display, parent);
    // Xlib buffers requests, so this makes sure the server has created the parent before the
    // editor is given its id.
    XSync(display, False);
    LV2UI_Handle ui = instantiate(parent);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(widget, nullptr);
    Window root = 0;
    Window widgetParent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // For an X11 UI the widget is the window id stored in a pointer, so it is converted back and
    // never dereferenced.
    const auto window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
    ASSERT_TRUE(XQueryTree(display, window, &root, &widgetParent, &children, &count));
    if (children) XFree(children);
    EXPECT_EQ(widgetParent, parent);
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    // The parent is 800 by 500, so 675 by 399 shows that the editor keeps its own size and does
    // not fill the host's window.
    EXPECT_EQ(attributes.width, 675);
    EXPECT_EQ(attributes.height, 399);
    EXPECT_EQ(messagesSent(), std::vector<std::uint32_t>{host.map.map(kUpdateMessage)});

    // A port event and the DSP's news are taken without a word back.
    const float tuning = 0.75f;
    // Protocol 0 means a plain float for a control port, here port 0.
    descriptor->port_event(ui, 0, sizeof tuning, 0, &tuning);
    // Atoms are laid out on 8-byte boundaries, and the buffer is later read in place as an atom.
    alignas(8) std::uint8_t buffer[512];
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, host.map.mapFeature());
    lv2_atom_forge_set_buffer(&forge, buffer, sizeof buffer);
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_object(&forge, &frame, 0, host.map.map(kEntryMessage));
    lv2_atom_forge_key(&forge, host.map.map(kIndexKey));
    lv2_atom_forge_int(&forge, 4);
    lv2_atom_forge_key(&forge, host.map.map(kTextKey));
    // The length leaves out the terminator: "5 Renamed" has 9 characters, and the forge adds the
    // zero itself.
    lv2_atom_forge_string(&forge, "5 Renamed", 9);
    lv2_atom_forge_pop(&forge, &frame);
    const auto* entry = reinterpret_cast<const LV2_Atom*>(buffer);
    descriptor->port_event(ui, kNotifyOut, lv2_atom_total_size(entry), host.map.map(LV2_ATOM__eventTransfer), entry);
    const auto* idle = extension<LV2UI_Idle_Interface>(LV2_UI__idleInterface);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->idle(ui), 0);
    // The one write is the update request from instantiation. A second would mean the editor
    // echoed the host's values back.
    EXPECT_EQ(host.writes.size(), 1u);
    EXPECT_TRUE(host.touches.empty());
    // The editor goes before the parent window, since destroying the parent first would take the
    // embedded window with it.
    descriptor->cleanup(ui);
    XDestroyWindow(display, parent);
}

TEST_F(EditorBinary, WithoutAParentOpensAWindowOfItsOwnOnlyWhenShown)
{
    LV2UI_Handle ui = instantiate(0);
    ASSERT_NE(ui, nullptr);
    // With no parent there is no window to hand over, so the widget stays as it was initialised.
    EXPECT_EQ(widget, nullptr);
    EXPECT_TRUE(messagesSent().empty());
    const auto* show = extension<LV2UI_Show_Interface>(LV2_UI__showInterface);
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->show(ui), 0);
    EXPECT_EQ(messagesSent(), std::vector<std::uint32_t>{host.map.map(kUpdateMessage)});
    EXPECT_EQ(show->show(ui), 0);  // already shown: no second request
    EXPECT_EQ(messagesSent().size(), 1u);
    // Hiding ends the shown state, so the next show asks the DSP again and the count goes from 1
    // to 2.
    EXPECT_EQ(show->hide(ui), 0);
    EXPECT_EQ(show->show(ui), 0);
    EXPECT_EQ(messagesSent().size(), 2u);
    descriptor->cleanup(ui);
}

// The window of its own is titled; the window manager's close hides it and
// idle answers non-zero once, so the host can end the UI or show it again.
TEST_F(EditorBinary, ItsOwnWindowIsTitledAndItsCloseReachesTheHostThroughIdle)
{
    LV2UI_Handle ui = instantiate(0);
    ASSERT_NE(ui, nullptr);
    const auto* show = extension<LV2UI_Show_Interface>(LV2_UI__showInterface);
    const auto* idle = extension<LV2UI_Idle_Interface>(LV2_UI__idleInterface);
    ASSERT_TRUE(show && idle);
    ASSERT_EQ(show->show(ui), 0);
    const Window own = findWindowTitled(display, "Vexmora", 5000);
    ASSERT_NE(own, 0u) << "no window titled Vexmora";
    EXPECT_EQ(idle->idle(ui), 0);

    requestClose(display, own);
    XSync(display, False);
    int answer = 0;
    // The close request arrives through the X server at no fixed time, so idle is polled up to 200
    // times and the loop stops at the first non-zero answer.
    for (int turn = 0; turn < 200 && !answer; ++turn) answer = idle->idle(ui);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(idle->idle(ui), 0) << "told once";
    XSync(display, False);
    EXPECT_TRUE(windowsTitled(display, "Vexmora").empty()) << "the window is hidden";

    // A close by the window manager leaves the instance usable: show brings the window back, and
    // idle must answer 0 again, not repeat the old close.
    ASSERT_EQ(show->show(ui), 0);
    EXPECT_NE(findWindowTitled(display, "Vexmora", 5000), 0u) << "shown again";
    EXPECT_EQ(idle->idle(ui), 0);
    descriptor->cleanup(ui);
}

}  // namespace
