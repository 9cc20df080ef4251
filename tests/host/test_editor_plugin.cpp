// A tiny VST 2 effect with an X11 editor, built on the binary interface
// alone, for testing the host's edit command. It behaves the way real
// toolkits do where that is hard on a host: it opens its own X connection,
// follows a press in a loop of its own inside effEditIdle until the button
// is let go, and shows a pop-up that reaches past the editor's edges and
// takes the pointer and the keyboard until it is closed.
//
// Editor 200 x 100, white with a black bar as wide as parameter 0 is high.
// Every change is reported through audioMasterAutomate:
//   0 Position: a left press or drag at x sets x / 200, between begin- and
//     end-edit;
//   1 Keys: at each left press, 0.25 with Shift held, 0.5 with Control, 0.75
//     with both, else 0;
//   2 Wheel: starts at 0.5, plus or minus 0.1 a wheel step away from or
//     towards the user;
//   3 Pop-up: a right press opens a pure blue 120 x 80 pop-up at editor
//     position 150, 40; it closes with 1 for a click inside it, 0.5 for a
//     click outside, 0.25 for Escape.
//
// Variants, chosen at compile time: TEST_EDITOR_LATE_SIZE knows its size
// only once open, as some plug-ins do; TEST_EDITOR_REFUSES never opens.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <time.h>

#include <algorithm>

#include "platform/vst2/aeffect.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr int kPopupX = 150;
constexpr int kPopupY = 40;
constexpr int kPopupWidth = 120;
constexpr int kPopupHeight = 80;
constexpr VstInt32 kParameters = 4;
#if defined(TEST_EDITOR_REFUSES)
constexpr bool kRefusesToOpen = true;
#else
constexpr bool kRefusesToOpen = false;
#endif
// No loop of ours outlives a broken host: ten seconds at 10 ms a turn.
constexpr int kLongestLoop = 1000;

struct TestEditorEffect {
    AEffect effect{};
    audioMasterCallback host = nullptr;
    float parameters[kParameters] = {0.0f, 0.0f, 0.5f, 0.0f};
    ERect rect{0, 0, kHeight, kWidth};
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    unsigned long blue = 0;
};

TestEditorEffect& self(AEffect* effect) { return *static_cast<TestEditorEffect*>(effect->object); }

void pause10ms()
{
    const timespec time{0, 10'000'000};
    nanosleep(&time, nullptr);
}

void automate(TestEditorEffect& test, VstInt32 index, float value)
{
    test.parameters[index] = value;
    test.host(&test.effect, audioMasterAutomate, index, 0, nullptr, value);
}

void draw(TestEditorEffect& test)
{
    const int bar = static_cast<int>(test.parameters[0] * kWidth + 0.5f);
    const int screen = DefaultScreen(test.display);
    XSetForeground(test.display, test.gc, WhitePixel(test.display, screen));
    XFillRectangle(test.display, test.window, test.gc, 0, 0, kWidth, kHeight);
    XSetForeground(test.display, test.gc, BlackPixel(test.display, screen));
    if (bar > 0) XFillRectangle(test.display, test.window, test.gc, 0, 0, static_cast<unsigned>(bar), kHeight);
    XFlush(test.display);
}

float positionAt(int x) { return std::clamp(static_cast<float>(x) / kWidth, 0.0f, 1.0f); }

// Follows the pointer until the left button is let go, as slider toolkits do.
void track(TestEditorEffect& test, const XButtonEvent& press)
{
    const unsigned held = press.state & (ShiftMask | ControlMask);
    automate(test, 1, held == (ShiftMask | ControlMask) ? 0.75f : held == ShiftMask ? 0.25f : held ? 0.5f : 0.0f);
    test.host(&test.effect, audioMasterBeginEdit, 0, 0, nullptr, 0.0f);
    automate(test, 0, positionAt(press.x));
    draw(test);
    for (int turn = 0; turn < kLongestLoop; ++turn) {
        Window root = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int x = 0;
        int y = 0;
        unsigned buttons = 0;
        XQueryPointer(test.display, test.window, &root, &child, &rootX, &rootY, &x, &y, &buttons);
        if (!(buttons & Button1Mask)) break;
        if (positionAt(x) != test.parameters[0]) {
            automate(test, 0, positionAt(x));
            draw(test);
        }
        pause10ms();
    }
    test.host(&test.effect, audioMasterEndEdit, 0, 0, nullptr, 0.0f);
}

// A menu-like pop-up with its own loop; the host sees nothing until it closes.
void popup(TestEditorEffect& test)
{
    const int screen = DefaultScreen(test.display);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(test.display, test.window, RootWindow(test.display, screen), kPopupX, kPopupY, &rootX,
                          &rootY, &child);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = test.blue;
    attributes.event_mask = ButtonPressMask | KeyPressMask;
    const Window window =
        XCreateWindow(test.display, RootWindow(test.display, screen), rootX, rootY, kPopupWidth, kPopupHeight, 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                      &attributes);
    XMapRaised(test.display, window);
    XSync(test.display, False);
    for (int turn = 0; turn < 100; ++turn) {
        if (XGrabPointer(test.display, window, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                         CurrentTime) == GrabSuccess)
            break;
        pause10ms();
    }
    XGrabKeyboard(test.display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);

    float result = 0.0f;
    for (int turn = 0; turn < kLongestLoop && result == 0.0f; ++turn) {
        while (result == 0.0f && XPending(test.display)) {
            XEvent event;
            XNextEvent(test.display, &event);
            if (event.type == ButtonPress && event.xbutton.window == window) {
                const bool inside = event.xbutton.x >= 0 && event.xbutton.x < kPopupWidth && event.xbutton.y >= 0 &&
                                    event.xbutton.y < kPopupHeight;
                result = inside ? 1.0f : 0.5f;
            } else if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape) {
                result = 0.25f;
            }
        }
        pause10ms();
    }
    XUngrabKeyboard(test.display, CurrentTime);
    XUngrabPointer(test.display, CurrentTime);
    XDestroyWindow(test.display, window);
    XSync(test.display, False);
    automate(test, 3, result);
}

VstIntPtr openEditor(TestEditorEffect& test, void* parent)
{
    if (test.display || !parent || kRefusesToOpen) return 0;
    test.display = XOpenDisplay(nullptr);
    if (!test.display) return 0;
    const int screen = DefaultScreen(test.display);
    XColor blue{};
    blue.blue = 0xFFFF;
    XAllocColor(test.display, DefaultColormap(test.display, screen), &blue);
    test.blue = blue.pixel;
    test.window = XCreateSimpleWindow(test.display, reinterpret_cast<Window>(parent), 0, 0, kWidth, kHeight, 0, 0,
                                      WhitePixel(test.display, screen));
    XSelectInput(test.display, test.window, ExposureMask | ButtonPressMask);
    test.gc = XCreateGC(test.display, test.window, 0, nullptr);
    XMapWindow(test.display, test.window);
    XFlush(test.display);
    return 1;
}

void idleEditor(TestEditorEffect& test)
{
    if (!test.display) return;
    while (XPending(test.display)) {
        XEvent event;
        XNextEvent(test.display, &event);
        if (event.type == Expose) draw(test);
        if (event.type != ButtonPress) continue;
        switch (event.xbutton.button) {
        case Button1: track(test, event.xbutton); break;
        case Button3: popup(test); break;
        case Button4:
        case Button5: {
            const float step = event.xbutton.button == Button4 ? 0.1f : -0.1f;
            automate(test, 2, std::clamp(test.parameters[2] + step, 0.0f, 1.0f));
            break;
        }
        default: break;
        }
    }
}

void closeEditor(TestEditorEffect& test)
{
    if (!test.display) return;
    XFreeGC(test.display, test.gc);
    XDestroyWindow(test.display, test.window);
    XCloseDisplay(test.display);
    test.display = nullptr;
}

VstIntPtr VSTCALLBACK dispatcher(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    TestEditorEffect& test = self(effect);
    switch (opcode) {
    case effClose:
        closeEditor(test);
        delete &test;
        return 0;
    case effGetEffectName: {
        static const char name[] = "Editor Probe";
        std::copy(name, name + sizeof name, static_cast<char*>(ptr));
        return 1;
    }
    case effEditGetRect:
#if defined(TEST_EDITOR_LATE_SIZE)
        if (!test.display) {
            *static_cast<ERect**>(ptr) = nullptr;
            return 0;
        }
#endif
        *static_cast<ERect**>(ptr) = &test.rect;
        return 1;
    case effEditOpen: return openEditor(test, ptr);
    case effEditIdle: idleEditor(test); return 0;
    case effEditClose: closeEditor(test); return 0;
    default: return 0;
    }
}

void VSTCALLBACK setParameter(AEffect* effect, VstInt32 index, float value)
{
    if (index >= 0 && index < kParameters) self(effect).parameters[index] = value;
}

float VSTCALLBACK getParameter(AEffect* effect, VstInt32 index)
{
    return index >= 0 && index < kParameters ? self(effect).parameters[index] : 0.0f;
}

void VSTCALLBACK processReplacing(AEffect*, float** inputs, float** outputs, VstInt32 frames)
{
    for (VstInt32 i = 0; i < frames; ++i) {
        outputs[0][i] = inputs[0][i];
        outputs[1][i] = inputs[1][i];
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    if (!host) return nullptr;
    auto* test = new TestEditorEffect;
    test->host = host;
    AEffect& effect = test->effect;
    effect.magic = kEffectMagic;
    effect.dispatcher = dispatcher;
    effect.setParameter = setParameter;
    effect.getParameter = getParameter;
    effect.processReplacing = processReplacing;
    effect.numParams = kParameters;
    effect.numInputs = 2;
    effect.numOutputs = 2;
    effect.flags = effFlagsCanReplacing | effFlagsHasEditor;
    effect.ioRatio = 1.0f;
    effect.object = test;
    effect.uniqueID = fourCharCode('t', 'E', 'd', 't');
    return &effect;
}
