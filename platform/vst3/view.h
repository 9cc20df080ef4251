// The VST 3 binary interface: the plug-in's view, the host's frame around it
// and, on Linux, the host's run loop that drives the view's timers and file
// descriptors (the view has no thread of its own).
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

inline constexpr const char* kEditor = "editor";
// Platform types are matched by their text, not by pointer, since host and plug-in each hold their
// own copy.
inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
inline constexpr const char* kPlatformTypeNSView = "NSView";

// Bits that combine in the modifiers argument of onKeyDown and onKeyUp: kShiftKey with kControlKey
// is 1 | 8 = 9.
enum KeyModifier : int16 {
    kShiftKey = 1 << 0,
    kAlternateKey = 1 << 1,
    kCommandKey = 1 << 2,  // Control on Windows
    kControlKey = 1 << 3,
};

class IPlugView;

class IPlugFrame : public FUnknown {
public:
    // The view asks here for a new size; the host resizes its window and answers through the
    // view's onSize.
    virtual tresult VST3_API resizeView(IPlugView* view, ViewRect* newSize) = 0;

    static constexpr Uid iid = makeUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};

class IPlugView : public FUnknown {
public:
    virtual tresult VST3_API isPlatformTypeSupported(FIDString type) = 0;
    // type says how to read parent: a window handle for HWND, a view pointer for NSView, and for
    // X11EmbedWindowID a window ID carried in the pointer value itself.
    virtual tresult VST3_API attached(void* parent, FIDString type) = 0;
    virtual tresult VST3_API removed() = 0;
    virtual tresult VST3_API onWheel(float distance) = 0;
    virtual tresult VST3_API onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult VST3_API onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult VST3_API getSize(ViewRect* size) = 0;
    virtual tresult VST3_API onSize(ViewRect* newSize) = 0;
    virtual tresult VST3_API onFocus(TBool state) = 0;
    virtual tresult VST3_API setFrame(IPlugFrame* frame) = 0;
    virtual tresult VST3_API canResize() = 0;
    virtual tresult VST3_API checkSizeConstraint(ViewRect* rect) = 0;

    static constexpr Uid iid = makeUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};

class IPlugViewContentScaleSupport : public FUnknown {
public:
    using ScaleFactor = float;

    // A factor of 1.0 is 100 percent; at 1.5 a view 400 pixels wide takes 600.
    virtual tresult VST3_API setContentScaleFactor(ScaleFactor factor) = 0;

    static constexpr Uid iid = makeUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
};

// The run loop's handlers and the loop itself (Linux hosts).
class IEventHandler : public FUnknown {
public:
    virtual void VST3_API onFDIsSet(int fd) = 0;

    static constexpr Uid iid = makeUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
};

class ITimerHandler : public FUnknown {
public:
    virtual void VST3_API onTimer() = 0;

    static constexpr Uid iid = makeUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
};

// A view obtains this by queryInterface on the frame given to setFrame. What it registers it must
// unregister before the handler goes away, or the loop would call a dead object.
class IRunLoop : public FUnknown {
public:
    virtual tresult VST3_API registerEventHandler(IEventHandler* handler, int fd) = 0;
    virtual tresult VST3_API unregisterEventHandler(IEventHandler* handler) = 0;
    // milliseconds is the period between onTimer calls, not a rate: 40 gives about 25 calls a
    // second.
    virtual tresult VST3_API registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult VST3_API unregisterTimer(ITimerHandler* handler) = 0;

    static constexpr Uid iid = makeUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
};

}  // namespace vst3
