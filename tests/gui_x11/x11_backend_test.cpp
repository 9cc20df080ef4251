// The X11 back-end against a real server: where its windows go, what reaches
// the screen, and the input it delivers, driven with XTest like a user.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>
#include <unistd.h>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/gui/x11/x11_window_backend.h"
#include "platform/gui/x11/x_error_trap.h"
#include "platform/gui/x11/xlib_functions.h"
#include "tests/gui_x11/x_test_client.h"
#include "tests/support/private_display.h"
#include "tests/support/x_windows.h"

namespace {

// Drives X11WindowBackend on an X server and checks it from outside, through the separate
// connection of an XTestClient. The fixture makes an 800 by 600 host window, and most tests open
// the editor at its top left corner, so a window point plus kHostOrigin is a root point. Pictures
// are presented and read back from the server; synthetic input is gathered by pumpUntil into
// RecordedEvents. The two connections are not ordered against each other, so a round trip such as
// backend.pointer() comes before the other side looks. The last tests cover a lost server, shared
// error handlers and library loading.
constexpr int kWidth = 675;
constexpr int kHeight = 399;
// Away from the root's corner and with x unlike y, so a point left in root coordinates, or with
// its axes swapped, fails the comparison.
constexpr CPoint kHostOrigin {100, 80};

void* handleOf(Window window) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

// Pixel (0, 0) is the seed itself, and (1, 0) with seed 0x123456 is 0x3779b1 ^ 0x123456 =
// 0x254de7. The products wrap modulo 2^32, and the mask clears the top byte. The seed is mixed in
// by exclusive or, so two seeds that differ in their low 24 bits differ at every pixel, and a
// pixel tells which picture it came from.
Framebuffer pattern(int width, int height, std::uint32_t seed)
{
    Framebuffer pixels(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.row(y)[x] = (std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u ^ seed) & 0xffffff;
    return pixels;
}

std::vector<std::uint32_t> pixelsOf(const Framebuffer& pixels, const CRect& area)
{
    std::vector<std::uint32_t> result;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) result.push_back(pixels.pixel(x, y));
    return result;
}

// Gives the names of the atoms in a property, or an empty list when the property is absent or
// cannot be read. The length of 16 counts 32-bit units, so at most 16 atoms are fetched.
std::vector<std::string> atomProperty(Display* display, Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 16, False, XA_ATOM, &type, &format,
                           &count, &remaining, &data) != Success || !data)
        return names;
    for (unsigned long i = 0; i < count; ++i) {
        // Xlib hands out format 32 data as an array of long, also where long has 64 bits, so the
        // data can be indexed as Atom. Name and data are each released with XFree.
        char* atomName = XGetAtomName(display, reinterpret_cast<Atom*>(data)[i]);
        names.push_back(atomName ? atomName : "");
        XFree(atomName);
    }
    XFree(data);
    return names;
}

class X11Backend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(client.display(), nullptr);
        host = client.createWindow({kHostOrigin.x, kHostOrigin.y, kHostOrigin.x + 800, kHostOrigin.y + 600});
    }

    void openInHost(X11WindowBackend& backend)
    {
        ASSERT_TRUE(backend.open(handleOf(host), kWidth, kHeight, nullptr));
    }

    // Holds because the editor lies at 0, 0 in a host window at kHostOrigin. Points outside the
    // window work too: {-20, 500} becomes {80, 580}.
    static CPoint onScreen(CPoint windowPoint) { return {kHostOrigin.x + windowPoint.x, kHostOrigin.y + windowPoint.y}; }

    XTestClient client;
    Window host = 0;
};

TEST_F(X11Backend, OpensAMappedChildOfTheHostWindow)
{
    X11WindowBackend backend;
    openInHost(backend);
    EXPECT_EQ(client.parentOf(backend.windowId()), host);
    XWindowAttributes attributes {};
    ASSERT_TRUE(XGetWindowAttributes(client.display(), backend.windowId(), &attributes));
    EXPECT_EQ(attributes.x, 0);
    EXPECT_EQ(attributes.y, 0);
    EXPECT_EQ(attributes.width, kWidth);
    EXPECT_EQ(attributes.height, kHeight);
    EXPECT_EQ(attributes.map_state, IsViewable);

    backend.close();
    EXPECT_EQ(client.parentOf(backend.windowId()), 0u);
    EXPECT_EQ(client.parentOf(host), client.root());  // the host's window stays
}

// The parameter says whether shared memory is allowed, so each check of the picture runs over both
// ways of sending it.
class X11Presenting : public X11Backend, public ::testing::WithParamInterface<bool> {};

TEST_P(X11Presenting, ShowsTheFramebufferAndOnlyTheDirtyPartOfALaterOne)
{
    const bool sharedMemory = GetParam();
    X11WindowBackend backend({.allowSharedMemory = sharedMemory});
    openInHost(backend);
    // A local server takes shared memory: a fault that always falls back shows here.
    EXPECT_EQ(backend.usesSharedMemory(), sharedMemory);

    const Framebuffer first = pattern(kWidth, kHeight, 0x123456);
    backend.present(first, first.bounds());
    backend.pointer();  // a round trip: the server has drawn everything sent before
    EXPECT_EQ(client.pixels(backend.windowId(), first.bounds()), first.data());

    const Framebuffer second = pattern(kWidth, kHeight, 0xabcdef);
    // Lies inside the window on all sides. Right and bottom are excluded, so column 301 and row
    // 120 must still show the first picture, which the strips below would catch if the copy were
    // one pixel too large.
    const CRect dirty {100, 50, 301, 120};
    backend.present(second, dirty);
    backend.pointer();
    const CRect all = first.bounds();
    EXPECT_EQ(client.pixels(backend.windowId(), dirty), pixelsOf(second, dirty));
    EXPECT_EQ(client.pixels(backend.windowId(), {0, 0, kWidth, dirty.top}), pixelsOf(first, {0, 0, kWidth, dirty.top}));
    EXPECT_EQ(client.pixels(backend.windowId(), {dirty.right, dirty.top, kWidth, dirty.bottom}),
              pixelsOf(first, {dirty.right, dirty.top, kWidth, dirty.bottom}));
    EXPECT_EQ(client.pixels(backend.windowId(), {0, dirty.bottom, kWidth, kHeight}),
              pixelsOf(first, {0, dirty.bottom, kWidth, kHeight}));

    // A dirty rectangle reaching past the window is cut to it.
    backend.present(second, {-50, -50, kWidth + 50, kHeight + 50});
    backend.pointer();
    EXPECT_EQ(client.pixels(backend.windowId(), all), second.data());
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryOrNot, X11Presenting, ::testing::Values(true, false));

TEST_F(X11Backend, RefusesToOpenWithoutDisplayOrWithAWindowIdThatIsNoWindow)
{
    // Created and destroyed first, so the number is a well-formed window id that no longer names a
    // window.
    const Window gone = client.createWindow({0, 0, 10, 10});
    client.destroyWindow(gone);
    X11WindowBackend backend;
    // The X error of the bad parent must not end the process (Xlib's default handler would).
    EXPECT_FALSE(backend.open(handleOf(gone), kWidth, kHeight, nullptr));
    EXPECT_FALSE(backend.open(handleOf(host), 0, kHeight, nullptr));

    const std::string display = std::getenv("DISPLAY");
    ::unsetenv("DISPLAY");
    EXPECT_FALSE(backend.open(handleOf(host), kWidth, kHeight, nullptr));
    ::setenv("DISPLAY", display.c_str(), 1);

    // Failed opens leave nothing behind.
    openInHost(backend);
}

TEST_F(X11Backend, OutlivesTheHostDestroyingItsWindowFirst)
{
    X11WindowBackend backend;
    openInHost(backend);
    // The server destroys the editor's window along with its parent, while the back-end has not
    // been told to close. The calls below then work on a window that is gone, and none of them may
    // end the process.
    client.destroyWindow(host);
    const Framebuffer pixels = pattern(kWidth, kHeight, 1);
    RecordedEvents events;
    backend.present(pixels, pixels.bounds());
    backend.pumpEvents(events);
    auto popup = backend.openPopup({0, 0, 50, 50});
    EXPECT_EQ(backend.pointer().buttons, 0);
    popup.reset();
    backend.close();

    host = client.createWindow({kHostOrigin.x, kHostOrigin.y, kHostOrigin.x + 800, kHostOrigin.y + 600});
    openInHost(backend);
}

TEST_F(X11Backend, DeliversPressesAndWheelStepsWithButtonsAndModifiers)
{
    struct Case {
        unsigned button;
        unsigned long heldKey;  // 0: none
        CPoint where;
        long expectedButtons;  // for a press
        float expectedWheel;   // for a wheel step, else 0
    };
    // X reports the wheel as buttons 4 and 5, up and down, so these must come out as wheel steps
    // and not as presses. {674, 398} is the last pixel of a 675 by 399 window.
    const Case cases[] = {
        {Button1, 0, {10, 20}, kLButton, 0},
        {Button1, XK_Shift_L, {300, 200}, kLButton | kShift, 0},
        {Button1, XK_Control_L, {674, 398}, kLButton | kControl, 0},
        {Button2, 0, {50, 60}, kMButton, 0},
        {Button3, 0, {61, 12}, kRButton, 0},
        {Button4, 0, {400, 100}, 0, 1.0f},
        {Button5, 0, {400, 101}, 0, -1.0f},
        {Button4, XK_Shift_L, {400, 102}, kShift, 1.0f},
    };
    X11WindowBackend backend;
    openInHost(backend);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << " at " << c.where.x << "," << c.where.y);
        RecordedEvents events;
        if (c.heldKey) client.key(c.heldKey, true);
        client.click(onScreen(c.where), c.button);
        // The key is up again before the back-end pumps, so the modifier has to come from the
        // event itself and not from the keyboard's present state.
        if (c.heldKey) client.key(c.heldKey, false);
        ASSERT_TRUE(pumpUntil(backend, events, [&] { return events.presses.size() + events.wheels.size() == 1; }));
        if (c.expectedWheel != 0) {
            ASSERT_EQ(events.wheels.size(), 1u);
            EXPECT_EQ(events.wheels[0].distance, c.expectedWheel);
            EXPECT_EQ(events.wheels[0].pointer.where, c.where);
            EXPECT_EQ(events.wheels[0].pointer.buttons, c.expectedButtons);
        } else {
            ASSERT_EQ(events.presses.size(), 1u);
            EXPECT_EQ(events.presses[0].where, c.where);
            EXPECT_EQ(events.presses[0].buttons, c.expectedButtons);
        }
    }
}

TEST_F(X11Backend, LeavesKeysToTheHostButTakesThemInItsOwnTopLevelWindow)
{
    X11WindowBackend editor;
    openInHost(editor);
    // An X key event climbs to the parent when the window under the pointer does not ask for it.
    // It gets here only if the editor's window leaves keys unselected.
    XSelectInput(client.display(), host, KeyPressMask);
    // Without a window manager the keyboard follows the pointer.
    client.moveTo(onScreen({100, 100}));
    client.tap(XK_space);
    XEvent received {};
    bool reachedHost = false;
    for (int i = 0; i < 150 && !reachedHost; ++i, ::usleep(20000))
        reachedHost = XCheckWindowEvent(client.display(), host, KeyPressMask, &received);
    ASSERT_TRUE(reachedHost);
    EXPECT_EQ(XLookupKeysym(&received.xkey, 0), XK_space);
    RecordedEvents editorEvents;
    editor.pumpEvents(editorEvents);
    EXPECT_TRUE(editorEvents.keys.empty());

    X11WindowBackend dialog;
    ASSERT_TRUE(dialog.open(nullptr, 200, 100, "Ok!"));
    client.moveTo({client.rootPosition(dialog.windowId()).x + 20, client.rootPosition(dialog.windowId()).y + 20});
    RecordedEvents events;
    client.tap(XK_Escape);
    client.tap(XK_Return);
    client.tap(XK_a);
    client.key(XK_Shift_L, true);
    client.tap(XK_y);
    client.key(XK_Shift_L, false);
    // Five keys go down, but Shift alone reports nothing: it only turns y into Y.
    ASSERT_TRUE(pumpUntil(dialog, events, [&] { return events.keys.size() == 4; }));
    EXPECT_EQ(events.keys, (std::vector<int> {kEscapeKey, 13, 'a', 'Y'}));
}

TEST_F(X11Backend, PointerTellsPositionButtonsAndModifiersHeldNow)
{
    X11WindowBackend backend;
    openInHost(backend);
    client.moveTo(onScreen({30, 40}));
    client.key(XK_Control_L, true);
    client.button(Button1, true);
    PointerState held = backend.pointer();
    EXPECT_EQ(held.where, (CPoint {30, 40}));
    EXPECT_EQ(held.buttons, kLButton | kControl);

    // A drag goes on past the window's edge.
    client.moveTo(onScreen({-20, 500}));
    // The window ends at 675 by 399, so this position lies outside it on both axes and must
    // neither be cut to the edge nor lose the button.
    held = backend.pointer();
    EXPECT_EQ(held.where, (CPoint {-20, 500}));
    EXPECT_EQ(held.buttons, kLButton | kControl);

    client.button(Button1, false);
    client.key(XK_Control_L, false);
    EXPECT_EQ(backend.pointer().buttons, 0);
}

TEST_F(X11Backend, RepaintsAnUncoveredAreaAndReportsIt)
{
    X11WindowBackend backend;
    openInHost(backend);
    const Framebuffer pixels = pattern(kWidth, kHeight, 77);
    backend.present(pixels, pixels.bounds());
    RecordedEvents events;
    backend.pumpEvents(events);  // the first exposure
    events = {};

    const CRect covered {50, 40, 250, 140};
    const Window cover = client.createWindow(covered.offset(kHostOrigin.x, kHostOrigin.y), 0xff0000);
    client.destroyWindow(cover);
    // The server may report one uncovered area as several rectangles, so their union is compared.
    // It must equal the cover exactly: reporting too much fails as well.
    ASSERT_TRUE(pumpUntil(backend, events, [&] {
        CRect united;
        for (const CRect& area : events.exposures) united = united.united(area);
        return united == covered;
    }));
    backend.pointer();
    // present is not called again after the cover is gone, so these pixels must come from a
    // picture the back-end kept.
    EXPECT_EQ(client.pixels(backend.windowId(), covered), pixelsOf(pixels, covered));
}

TEST_F(X11Backend, ShowsWhatWasPresentedBeforeTheHostMappedItsWindow)
{
    // Hosts often open the editor in a window that they show only afterwards.
    const Window hidden = XCreateSimpleWindow(client.display(), client.root(), 300, 200, 700, 420, 0, 0, 0xff0000);
    client.sync();
    X11WindowBackend backend;
    ASSERT_TRUE(backend.open(handleOf(hidden), kWidth, kHeight, nullptr));
    const Framebuffer pixels = pattern(kWidth, kHeight, 99);
    // The server discards what is drawn into a window that is not viewable, so this picture can
    // appear later only because the back-end paints it again on the exposure.
    backend.present(pixels, pixels.bounds());
    backend.pointer();

    XMapRaised(client.display(), hidden);
    client.sync();
    RecordedEvents events;
    ASSERT_TRUE(pumpUntil(backend, events, [&] { return !events.exposures.empty(); }));
    backend.pointer();
    EXPECT_EQ(client.pixels(backend.windowId(), pixels.bounds()), pixels.data());
    backend.close();
    client.destroyWindow(hidden);
}

TEST_F(X11Backend, TwoEditorsOpenAtOnceKeepTheirPicturesAndInputApart)
{
    // The first host ends at y = 680, so the second window at 700 does not cover it and each click
    // has one clear target.
    const CPoint otherOrigin {100, 700};
    const Window otherHost = client.createWindow({otherOrigin.x, otherOrigin.y, otherOrigin.x + 700, otherOrigin.y + 300});
    X11WindowBackend first, second;
    openInHost(first);
    ASSERT_TRUE(second.open(handleOf(otherHost), kWidth, 300, nullptr));
    const Framebuffer firstPixels = pattern(kWidth, kHeight, 1), secondPixels = pattern(kWidth, 300, 2);
    first.present(firstPixels, firstPixels.bounds());
    second.present(secondPixels, secondPixels.bounds());

    client.click(onScreen({40, 50}), Button1);
    client.click({otherOrigin.x + 60, otherOrigin.y + 70}, Button3);
    RecordedEvents firstEvents, secondEvents;
    ASSERT_TRUE(pumpUntil(first, firstEvents, [&] { return firstEvents.presses.size() == 1; }));
    ASSERT_TRUE(pumpUntil(second, secondEvents, [&] { return secondEvents.presses.size() == 1; }));
    // Pumped once more after the second editor's events came, so a click delivered to the wrong
    // editor would raise the count.
    first.pumpEvents(firstEvents);
    EXPECT_EQ(firstEvents.presses.size(), 1u);
    EXPECT_EQ(firstEvents.presses[0].where, (CPoint {40, 50}));
    EXPECT_EQ(secondEvents.presses[0].where, (CPoint {60, 70}));
    EXPECT_EQ(secondEvents.presses[0].buttons, kRButton);
    EXPECT_EQ(client.pixels(first.windowId(), firstPixels.bounds()), firstPixels.data());
    EXPECT_EQ(client.pixels(second.windowId(), secondPixels.bounds()), secondPixels.data());
}

TEST_F(X11Backend, InputThatArrivedWhileAModalDialogWasOpenIsDropped)
{
    X11WindowBackend backend;
    openInHost(backend);
    RecordedEvents events;
    backend.pumpEvents(events);
    events = {};

    // While the question is open the editor is not pumped: clicks and a
    // wheel step wait in its queue, and a window passing over it leaves an exposure.
    client.click(onScreen({30, 30}), Button1);
    client.click(onScreen({50, 30}), Button3);
    client.click(onScreen({70, 30}), Button4);
    const Window passing = client.createWindow({kHostOrigin.x + 10, kHostOrigin.y + 10, kHostOrigin.x + 60, kHostOrigin.y + 60});
    client.destroyWindow(passing);
    // Called on the class, so the code that ran the dialog needs no reference to the editor's
    // back-end. It comes after the input and before the pump, which then has to tell the old
    // clicks from the exposures in the same queue.
    X11WindowBackend::modalDialogEnded();

    backend.pumpEvents(events);
    EXPECT_TRUE(events.presses.empty());
    EXPECT_TRUE(events.wheels.empty());
    EXPECT_FALSE(events.exposures.empty());  // the picture is still mended

    // Only input from before the call is dropped; a later click has to arrive as usual.
    client.click(onScreen({40, 40}), Button1);
    ASSERT_TRUE(pumpUntil(backend, events, [&] { return !events.presses.empty(); }));
    EXPECT_EQ(events.presses[0].where, (CPoint {40, 40}));
}

TEST_F(X11Backend, PopupLiesAboveEverythingAndTakesPointerAndKeyboard)
{
    X11WindowBackend backend;
    openInHost(backend);
    // Reaching past the editor's window, as the programs menu does.
    const CRect area {500, 300, 720, 520};
    auto popup = backend.openPopup(area);
    ASSERT_NE(popup, nullptr);
    const Window popupWindow = dynamic_cast<X11Popup&>(*popup).windowId();

    XWindowAttributes attributes {};
    ASSERT_TRUE(XGetWindowAttributes(client.display(), popupWindow, &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(client.parentOf(popupWindow), client.root());
    // openPopup takes window coordinates, so the popup's corner at {500, 300} is at {600, 380} on
    // the root.
    EXPECT_EQ(client.rootPosition(popupWindow), onScreen({area.left, area.top}));
    EXPECT_EQ(attributes.width, area.width());

    const Framebuffer pixels = pattern(area.width(), area.height(), 5);
    popup->present(pixels, pixels.bounds());
    backend.pointer();
    EXPECT_EQ(client.pixels(popupWindow, pixels.bounds()), pixels.data());

    // Presses anywhere reach us, in main-window coordinates.
    const CPoint places[] = {{510, 315}, {20, 30}, {-90, -70}, {1000, 800}};
    RecordedEvents events;
    // The four points lie on the popup, on the editor, at root {10, 10} outside the host, and at
    // root {1100, 880} beyond it. Only a pointer grab brings in the last two.
    for (CPoint where : places) client.click(onScreen(where), Button1);
    client.moveTo({5, 5});  // the keyboard is grabbed too: the pointer's place does not matter
    client.tap(XK_Escape);
    ASSERT_TRUE(pumpUntil(backend, events, [&] { return events.presses.size() == 4 && events.keys.size() == 1; }));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(events.presses[i].where, places[i]) << i;
    EXPECT_EQ(events.keys[0], kEscapeKey);

    // While it is open no other client gets the pointer.
    EXPECT_EQ(XGrabPointer(client.display(), client.root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              AlreadyGrabbed);

    // A submenu takes the grabs over and hands them back when it closes.
    auto submenu = backend.openPopup({720, 300, 800, 340});
    ASSERT_NE(submenu, nullptr);
    submenu.reset();
    events = {};
    // Outside the host window again, at root {70, 50}, so the press arrives only if the first
    // popup has its grab back.
    client.click(onScreen({-30, -30}), Button1);
    ASSERT_TRUE(pumpUntil(backend, events, [&] { return events.presses.size() == 1; }));
    EXPECT_EQ(events.presses[0].where, (CPoint {-30, -30}));

    popup.reset();
    EXPECT_EQ(client.parentOf(popupWindow), 0u);
    EXPECT_EQ(XGrabPointer(client.display(), client.root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                           None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(client.display(), CurrentTime);
}

TEST_F(X11Backend, TopLevelWindowCarriesTheTitleAndAnswersCloseLikeEscape)
{
    X11WindowBackend backend;
    ASSERT_TRUE(backend.open(nullptr, 300, 120, "Warning!"));
    EXPECT_EQ(client.parentOf(backend.windowId()), client.root());
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(client.display(), backend.windowId(), &name));
    EXPECT_STREQ(name, "Warning!");
    XFree(name);

    // A dialog that stays above the host, whose thread waits for it.
    EXPECT_EQ(atomProperty(client.display(), backend.windowId(), "_NET_WM_WINDOW_TYPE"),
              (std::vector<std::string> {"_NET_WM_WINDOW_TYPE_DIALOG"}));
    EXPECT_EQ(atomProperty(client.display(), backend.windowId(), "_NET_WM_STATE"),
              (std::vector<std::string> {"_NET_WM_STATE_ABOVE"}));

    XSizeHints hints {};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(client.display(), backend.windowId(), &hints, &supplied));
    // Equal smallest and largest sizes tell the window manager that the window cannot be resized.
    EXPECT_EQ(hints.min_width, 300);
    EXPECT_EQ(hints.max_width, 300);
    EXPECT_EQ(hints.max_height, 120);

    // What a window manager sends when the user closes the window.
    requestClose(client.display(), backend.windowId());
    client.sync();
    RecordedEvents events;
    ASSERT_TRUE(pumpUntil(backend, events, [&] { return !events.keys.empty(); }));
    // Closing is reported as Escape, so the dialog code needs no separate path: it gives the
    // answer it has for that key.
    EXPECT_EQ(events.keys, (std::vector<int> {kEscapeKey}));
}

// The X server going away under an open editor: the back-end closes itself
// and says so once, and the host's process lives on.
TEST_F(X11Backend, ClosesItselfWhenItsXServerGoesAway)
{
    XvfbServer doomed;
    const std::string doomedDisplay = doomed.start();
    ASSERT_FALSE(doomedDisplay.empty());
    const std::string ownDisplay = std::getenv("DISPLAY");
    ::setenv("DISPLAY", doomedDisplay.c_str(), 1);
    X11WindowBackend backend;
    // Kept in a variable and asserted only after DISPLAY is back, because a failed ASSERT leaves
    // the test at once and would hand the wrong display to the next one.
    const bool opened = backend.open(nullptr, 200, 100, "Doomed");
    ::setenv("DISPLAY", ownDisplay.c_str(), 1);
    ASSERT_TRUE(opened);
    const Framebuffer pixels = pattern(200, 100, 3);
    backend.present(pixels, pixels.bounds());
    backend.pointer();

    testing::internal::CaptureStderr();
    doomed.stop();
    RecordedEvents events;
    for (int idle = 0; idle < 3; ++idle) {  // what an editor does at every idle
        backend.pumpEvents(events);
        backend.present(pixels, pixels.bounds());
        backend.pointer();
        EXPECT_EQ(backend.openPopup({0, 0, 20, 20}), nullptr);
        backend.wait(1);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(backend.isOpen());
    // An exact match over three rounds: the message must come once, with nothing from Xlib beside
    // it.
    EXPECT_EQ(said, "Vexmora: the connection to the X server is lost; the editor closes itself\n");
    backend.close();

    // The host's connection is untouched, and the back-end opens again where there is a server.
    EXPECT_EQ(client.parentOf(host), client.root());
    openInHost(backend);
}

int hostErrors = 0;
int countHostError(Display*, XErrorEvent*)
{
    ++hostErrors;
    return 0;
}

// A request that fails with BadWindow, its error collected.
void failOn(Display* display)
{
    XDestroyWindow(display, 0x1ffffff0);
    // Errors arrive asynchronously; the sync makes this one reach its handler before the function
    // returns, so the counts can be checked right after.
    XSync(display, False);
}

// Editors on two user-interface threads whose traps overlap, the first
// closing before the second: errors of the host's connection reach the
// host's handler throughout, ours never do, and the host's handler is the
// process's again once both are closed.
TEST_F(X11Backend, TheHostsErrorHandlerGetsItsErrorsAndComesBack)
{
    // Xlib keeps one error handler for the whole process, shared by all connections. That is why
    // two overlapping traps have to cooperate and pass the errors of other connections on.
    const XErrorHandler before = XSetErrorHandler(&countHostError);
    hostErrors = 0;
    Display* const firstEditor = XOpenDisplay(nullptr);
    Display* const secondEditor = XOpenDisplay(nullptr);
    ASSERT_TRUE(firstEditor && secondEditor);
    // The promises force one order: the first trap opens, the second opens, the first closes, the
    // host's error is raised, then the second editor's. If each trap simply put back the handler
    // it found, the second would bring back the first one's handler after that trap is gone.
    std::promise<void> firstOpen, secondOpen, firstClosed, secondMayGo;
    bool secondCaught = false;
    std::thread first([&] {
        {
            XErrorTrap trap(*xlib(), firstEditor);
            firstOpen.set_value();
            secondOpen.get_future().wait();
        }
        // Set after the inner block, so the first trap is already destroyed when the main thread
        // goes on.
        firstClosed.set_value();
    });
    std::thread second([&] {
        firstOpen.get_future().wait();
        XErrorTrap trap(*xlib(), secondEditor);
        secondOpen.set_value();
        secondMayGo.get_future().wait();
        failOn(secondEditor);
        secondCaught = trap.caughtError();
    });
    firstClosed.get_future().wait();
    // Raised while only the second trap is open, and on a connection it does not watch, so it must
    // pass through to countHostError.
    failOn(client.display());
    secondMayGo.set_value();
    first.join();
    second.join();
    EXPECT_TRUE(secondCaught);
    EXPECT_EQ(hostErrors, 1);

    failOn(client.display());
    EXPECT_EQ(hostErrors, 2) << "the host's handler was not put back";
    // XSetErrorHandler returns the handler it replaces, so one call puts the old one back and
    // proves which was installed.
    EXPECT_EQ(XSetErrorHandler(before), &countHostError);
    XCloseDisplay(firstEditor);
    XCloseDisplay(secondEditor);
}

TEST(XlibFunctions, AMissingLibraryLoadsNothing)
{
    XlibFunctions functions;
    EXPECT_FALSE(loadXlibFunctions(functions, "libX11-not-here.so.6", nullptr));
    EXPECT_EQ(functions.XOpenDisplay, nullptr);

    // The same object is filled after the failed attempt. Only libX11 is required: without the
    // other two libraries the load succeeds and their features report themselves absent.
    ASSERT_TRUE(loadXlibFunctions(functions, "libX11.so.6", "libXext-not-here.so.6", "libXrandr-not-here.so.2"));
    EXPECT_NE(functions.XOpenDisplay, nullptr);
    EXPECT_FALSE(functions.hasSharedMemory());
    EXPECT_FALSE(functions.hasMonitors()) << "the whole screen is then the one monitor";

    XlibFunctions complete;
    ASSERT_TRUE(loadXlibFunctions(complete, "libX11.so.6", "libXext.so.6", "libXrandr.so.2"));
    EXPECT_TRUE(complete.hasSharedMemory());
    EXPECT_TRUE(complete.hasMonitors());
}

// Xvfb's screen is one monitor: the area pop-ups must keep to is all of it,
// told in the editor window's coordinates.
TEST_F(X11Backend, TheScreenAreaIsTheMonitorUnderThePointInWindowCoordinates)
{
    X11WindowBackend backend;
    openInHost(backend);
    XWindowAttributes root {};
    ASSERT_TRUE(XGetWindowAttributes(client.display(), client.root(), &root));
    // The root's corner as seen from the editor lies at minus the host's origin. On a 1024 by 768
    // screen this is {-100, -80, 924, 688}.
    const CRect screen {-kHostOrigin.x, -kHostOrigin.y, root.width - kHostOrigin.x, root.height - kHostOrigin.y};
    EXPECT_EQ(backend.screenArea({10, 10}), screen);
    EXPECT_EQ(backend.screenArea({5000, -5000}), screen) << "off every monitor: the nearest";
    backend.close();
    EXPECT_TRUE(backend.screenArea({10, 10}).isEmpty()) << "closed: nothing known";
}

}  // namespace
