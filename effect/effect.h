// The effect itself, free of any plug-in format: the parameter set, the sound
// engine, the program store with its chunks, bank file and commands, MIDI
// delivery and learn, and the settings store. A format edge (the VST 2
// module, the LV2 plug-in, the standalone program) owns one and forwards its
// host's calls; the effect reports back through EffectHost and tells its
// editor through EditorListener.
//
// It composes parts that each do one job and know nothing of the effect:
// the sound engine (engine/, Engine), the program store with its bank image,
// chunk copies and bank file (programs/, ProgramStore), and MIDI delivery,
// learn and the settings store (midi/, MidiCursor, MidiLearn). The effect
// holds them as members and is the one place they meet: the parameter set,
// the menu commands and what each change tells the host and the editor live
// here, in effect/.
//
// Thread classes, as each declaration below says:
//  - instantiation: construction and destruction, never beside any other call;
//  - audio: the host's processing thread (process, processReplacing,
//    processEvents and what MIDI delivery calls from inside a block);
//  - user interface: the thread the host shows windows on (chunks, commands,
//    the editor's calls, suspend and resume with the audio thread stopped);
//  - any: both of them, at the same time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "effect/user_interface_thread_mark.h"
#include "engine/engine.h"
#include "interface/control_indices.h"
#include "interface/editor_listener.h"
#include "interface/effect_host.h"
#include "interface/midi_event.h"
#include "midi/midi_cursor.h"
#include "midi/midi_learn.h"
#include "platform/message_answer.h"
#include "platform/relaxed.h"
#include "programs/bank_image.h"
#include "programs/menu_commands.h"
#include "programs/program_store.h"

// Who hears that the user ran a menu command in this process, whatever the
// answer to its question: an edge whose own state follows a command.
// User-interface thread.
class MenuCommandListener {
public:
    virtual void commandRan(MenuCommand command) = 0;

protected:
    ~MenuCommandListener() = default;
};

class Effect {
public:
    // Instantiation, on the host's user-interface thread. A null host is
    // nobody to tell. rate is the host's sample rate before it names one.
    explicit Effect(EffectHost* host, float rate = 44100.0f);
    ~Effect();

    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // False while the engine is built or torn down, and for good when its
    // memory could not be had: every entry point then does nothing.
    bool usable() const { return !engineBusy; }

    // Parameter set. Any thread.
    void setParameter(std::int32_t index, float value);
    float getParameter(std::int32_t index) const { return isParameterIndex(index) ? currentValue(index) : 0.0f; }
    // Index's name as the host shows it; empty for an index that is no parameter.
    void getParameterName(std::int32_t index, char* text) const;
    // Parameter index's value (0-11): in the current program, or in its
    // record when the parameter is not per program. Inline: the engine reads
    // it on every sample.
    float currentValue(std::int32_t index) const { return programs.value(index); }

    // Audio entry points (audio thread) and their configuration (user
    // interface, with the audio thread stopped).
    void process(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames);
    void processReplacing(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames);
    void setSampleRate(float rate) { storeRelaxed(sampleRate, rate); }
    float getSampleRate() const { return loadRelaxed(sampleRate); }
    void suspend();
    void resume();

    // Program store. setProgram runs on any thread (the audio thread for a
    // MIDI program change) and calls the host back through updateDisplay.
    void setProgram(std::int32_t program);
    std::int32_t getProgram() const { return programs.current(); }
    // User-interface thread.
    void setProgramName(const char* name);
    void getProgramName(char* name) const;
    bool getProgramNameIndexed(std::int32_t category, std::int32_t index, char* text) const;
    bool copyProgram(std::int32_t destination);
    // Any thread.
    void programNameAt(std::int32_t index, char* text) const;

    // Chunks, bank image and bank file. User-interface thread; getChunk may
    // run while the audio thread changes the image and hands out one state.
    std::int32_t getChunk(void** data, bool isPreset);
    std::int32_t setChunk(const void* data, std::int32_t byteSize, bool isPreset);
    void loadBankImage(const void* data, std::int32_t size);
    void writeBankBytes(std::size_t offset, std::span<const std::uint8_t> bytes);
    std::string bankFilePath() const;
    void loadFactoryPrograms();
    // Any thread: the image as it is now (readers load its fields relaxed).
    const BankImage& bankImage() const { return programs.image(); }

    // Menu commands (index 15) and learn requests (index 23). Any thread.
    void handleCommand(std::int32_t index, float value);
    // User-interface thread: asks the question of command value through the
    // system's message boxes and runs it on Yes; values that name no command
    // do nothing.
    void runMenuCommand(float value);
    // A command whose question was answered Yes elsewhere (an editor in
    // another process): runs it, asking any further question and showing its
    // messages through dialogs. Any thread but the audio thread, as it
    // touches the bank file and the settings store.
    void runConfirmedCommand(float value, CommandDialogs& dialogs);
    // LoadFactory's two halves, for an edge that reads the file on one thread
    // and changes the programs on another. readUserBank: any thread but the
    // audio thread; the bank file's leading bytes, nothing when it does not
    // open. reloadPrograms: any thread (the audio thread included: it touches
    // no file); the bank file's bytes over the image, or the factory programs
    // for none, then the current program applied again and the menu renamed.
    std::optional<std::vector<std::uint8_t>> readUserBank() const;
    void reloadPrograms(std::optional<std::span<const std::uint8_t>> userBank);
    // User-interface thread: the editor tells which thread the host shows
    // its window on (at open and idle).
    void markUserInterfaceThread() { uiThread.mark(); }
    // Any thread: the parameter waiting for a MIDI controller, -1 for none.
    std::int32_t pendingLearnTarget() const { return learn.target(); }

    // MIDI. Audio thread (most hosts) or user-interface thread, never during
    // a block: the list for the coming block, kept until the block ends.
    void processEvents(const MidiEventList* events);
    void dropPendingEvents();
    // Delivers the entries due at position (from 1); answers the position
    // the next one falls due at, kNoEventDue when none is left.
    static constexpr std::int32_t kNoEventDue = MidiCursor::kNoEventDue;
    static_assert(kNoEventDue == Engine::kNothingDue);
    std::int32_t dispatchDueEvents(std::int32_t position);
    void handleMidiEvent(const MidiEvent& event);

    // Settings store. User-interface thread.
    bool writeRegistryNumber(const char* subKey, const char* valueName, std::uint32_t number);
    std::uint32_t readRegistryNumber(const char* subKey, const char* valueName);
    void loadRegistrySettings();

    // Instantiation (before any other thread knows the effect, and before it
    // is destroyed): the editor to tell, or null for none. A new listener is
    // sent every programs-menu text and the current program.
    void setEditorListener(EditorListener* newListener);
    // Instantiation: who hears of the menu commands runMenuCommand ran, or null.
    void setMenuCommandListener(MenuCommandListener* newListener) { commandListener = newListener; }

private:
    friend class EffectTestPeer;

    // What the engine reads from the effect while it runs a block (an
    // EngineFeed, inline: the engine's block loop is compiled in here).
    class EngineLink {
    public:
        explicit EngineLink(Effect& effect) : effect(effect) {}
        float hostRate() { return effect.getSampleRate(); }
        float delayControl() { return effect.currentValue(kDelay); }
        float stereoControl() { return effect.currentValue(kStereo); }
        void rateAdopted() { effect.setProgram(effect.getProgram()); }
        float volumeControl() { return effect.currentValue(kVolume); }
        float dryControl() { return effect.currentValue(kDry); }
        std::int32_t deliverDue(std::int32_t position)
        {
            return effect.midiCursor.hasDue() ? effect.dispatchDueEvents(position) : Engine::kNothingDue;
        }
        EngineControls controls() { return effect.engineControls(); }
        const std::uint32_t& changeCount() { return effect.controlChanges; }

    private:
        Effect& effect;
    };

    // Construction steps.
    void defineParameter(std::int32_t index, const char* name, float defaultValue, bool perProgram,
                         bool unclamped, bool registryDefault);
    void defineParameterSet();
    void loadBankAtConstruction();
    void applyProgramValues();  // every value of the current program through setParameter
    void refreshCaches(std::int32_t index, float stored);

    // Commands.
    void runDefaultCommand(CommandDialogs& dialogs);
    void runMidiForgetCommand();
    void runLoadFactoryCommand(CommandDialogs& dialogs);
    void runSavePresetsCommand(CommandDialogs& dialogs);
    void handleLearnCommand(float value);
    void showError(const char* text);
    void renameProgramMenu();
    void renameProgramEntry(std::int32_t index);  // the programs-menu text of one program

    // Engine.
    void createEngine();
    void resetEngineState();
    EngineControls engineControls() const;
    // Any thread, after storing anything engineControls reads (a value, the
    // current program, a cache, the bank image).
    void countControlChange() { std::atomic_ref<std::uint32_t>(controlChanges).fetch_add(1, std::memory_order_release); }

    EffectHost* host;
    EditorListener* listener;               // never null: a listener that ignores all while no editor listens
    MenuCommandListener* commandListener = nullptr;
    bool engineBusy = false;                // shuts every caller out while the engine is built or torn down
    float sampleRate;                       // the host's, as last set
    ProgramStore programs;                  // the bank image and the current program
    BankImage chunkCopy{};                  // what getChunk hands out: the image at the call
    MidiLearn learn;                        // the parameter waiting for a MIDI controller
    MidiCursor midiCursor;                  // the host's list for the coming block
    Engine engine;
    float autoGlide = 0.0f;                 // last value received for index 13

    float rateCubed = 0.0f;
    float randomSquared = 0.0f;
    float feedbackSquared = 0.0f;
    float tuningCubed = 0.0f;
    std::uint32_t controlChanges = 0;       // counts the changes to what engineControls reads

    UserInterfaceThreadMark uiThread;       // menu commands arriving elsewhere go to the editor's idle
};
