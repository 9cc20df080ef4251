// What the effect tells its editor from any thread, kept until the
// user-interface thread applies it at the editor's next idle. The window's
// views may be deleted by close at any moment, so nothing here touches them:
// every entry is a lock-free atomic, and leaving news never waits.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

#include "interface/control_indices.h"

// One bit per kind of news besides the parameter values.
enum EditorNews : std::uint32_t {
    kProgramShown = 1 << 0,     // the effect's current program changed
    kNamesChanged = 1 << 1,     // programs-menu texts were rewritten
    kLearnViewsChanged = 1 << 2,  // controller assignments changed
    kAboutRequested = 1 << 3,   // "About" was chosen (index 15, value 0)
    kAboutDismissed = 1 << 4,   // the about view was clicked (index 14)
    kProgramChosen = 1 << 5,    // an entry of the programs menu was chosen (index 16)
};

// What the window's own controls ask of the editor through the effect.
inline constexpr std::uint32_t kWindowRequests = kAboutRequested | kAboutDismissed | kProgramChosen;

class EditorInbox {
public:
    // Any thread.
    void parameterChanged(int index);  // index 0..11
    void post(EditorNews news);
    // Any thread but the user-interface thread: a menu command whose
    // question must not block it.
    void deferCommand(float value);

    // User-interface thread. Each take hands over what arrived and clears it;
    // news that arrives meanwhile stays for the next take.
    std::uint32_t takeParameters();  // bit i: parameter i changed (the effect holds its value)
    std::uint32_t takeNews(std::uint32_t kinds = ~0u);  // only the kinds asked for
    std::optional<float> takeCommand();
    void clear();

private:
    std::atomic<std::uint32_t> changedParameters{0};
    std::atomic<std::uint32_t> news{0};
    // The waiting command's value; not a number while none waits (no
    // command has one).
    std::atomic<float> command{std::numeric_limits<float>::quiet_NaN()};
};
