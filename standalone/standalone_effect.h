// The effect as the standalone program drives it: the one place that knows
// how the core is reached, so that the JACK side, the state file and the
// main loop stay the same whatever the core's own interface looks like.
//
// Threads: construction, destruction, setSampleRate, setBlockSize, start and
// stop run on the main thread or on JACK's notification thread while no
// process cycle runs; process runs on JACK's process thread; the bank image,
// program, name and editor calls run on the main thread (the effect's
// user-interface thread), beside the process thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "interface/midi_event.h"

class StandaloneEffect {
public:
    // The most events one block hands on; a busier block loses the rest.
    static constexpr std::int32_t kMaxEventsPerBlock = 512;

    StandaloneEffect();
    ~StandaloneEffect();
    StandaloneEffect(const StandaloneEffect&) = delete;
    StandaloneEffect& operator=(const StandaloneEffect&) = delete;

    // False when the engine could not be built (no memory): then nothing sounds.
    bool usable() const;

    void setSampleRate(float rate);
    void setBlockSize(std::int32_t frames);
    void start();  // before the first block and after every stop
    void stop();

    // Replaces the outputs with the effect of the inputs (two channels each);
    // the events, in frame order, are due inside this block. Allocates
    // nothing, locks nothing, makes no system call.
    void process(const float* const* inputs, float* const* outputs, std::int32_t frames, const MidiEvent* events,
                 std::int32_t count);

    // A steady copy of the bank image (parameter records with their learned
    // controllers, then the programs), valid until the next call.
    std::span<const std::uint8_t> bankImage();
    // False when the core refuses the image (it then keeps a usable bank).
    bool loadBankImage(std::span<const std::uint8_t> image);
    static constexpr std::size_t kBankImageSize = 9648;

    std::int32_t program();
    void setProgram(std::int32_t program);
    static constexpr std::int32_t kProgramCount = 128;
    std::string programName(std::int32_t program);

    // The editor, in a window the caller made (an X11 window id as a
    // pointer): its size, opening, the idle that draws it, closing.
    struct EditorSize {
        int width = 0;
        int height = 0;
    };
    EditorSize editorSize();
    bool openEditor(void* parentWindow);
    void idleEditor();
    void closeEditor();

    // True once after the user ran "Default" in the editor: the state is to
    // be saved then as well as at the end.
    bool takeDefaultChosen();

    struct Core;  // the implementation's, known to its callbacks

private:
    std::unique_ptr<Core> core;
};
