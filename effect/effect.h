// The effect itself, free of any plug-in format: the parameter set, the sound
// engine, the program store with its chunks, bank file and commands, MIDI
// delivery and learn, and the settings store. A format edge (the VST 2
// module, the LV2 plug-in, the standalone program) owns one and forwards its
// host's calls; the effect reports back through EffectHost and tells its
// editor through EditorListener.
//
// Its operations are spread over the subsystems' folders: the parameter set
// here in effect/, the engine in engine/, programs, chunks, bank file and
// commands in programs/, MIDI delivery, learn and the settings store in midi/.
//
// Thread classes, as each declaration below says:
//  - instantiation: construction and destruction, never beside any other call;
//  - audio: the host's processing thread (process, processReplacing,
//    processEvents and what MIDI delivery calls from inside a block);
//  - user interface: the thread the host shows windows on (chunks, commands,
//    the editor's calls, suspend and resume with the audio thread stopped);
//  - any: both of them, at the same time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "engine/delay_line.h"
#include "engine/engine_state.h"
#include "interface/control_indices.h"
#include "interface/editor_listener.h"
#include "interface/effect_host.h"
#include "interface/midi_event.h"
#include "platform/relaxed.h"
#include "programs/bank_image.h"
#include "programs/image_changes.h"
#include "effect/user_interface_thread_mark.h"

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
    float currentValue(std::int32_t index) const { return loadRelaxed(valueSlot(index)); }
    // The last value received for index 13 ("AutoGlide").
    float autoGlideValue() const { return loadRelaxed(autoGlide); }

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
    std::int32_t getProgram() const { return loadRelaxed(curProgram); }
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
    const BankImage& bankImage() const { return bank; }

    // Menu commands (index 15) and learn requests (index 23). Any thread.
    void handleCommand(std::int32_t index, float value);
    // User-interface thread: asks the question of command value and runs it
    // on Yes; values that name no command do nothing.
    void runMenuCommand(float value);
    // User-interface thread: the editor tells which thread the host shows
    // its window on (at open and idle).
    void markUserInterfaceThread() { uiThread.mark(); }
    // Any thread: the parameter waiting for a MIDI controller, -1 for none.
    std::int32_t pendingLearnTarget() const { return loadRelaxed(learnTarget); }

    // MIDI. Audio thread (most hosts) or user-interface thread, never during
    // a block: the list for the coming block, kept until the block ends.
    void processEvents(const MidiEventList* events);
    void dropPendingEvents();
    void dispatchDueEvents(std::int32_t position);
    void handleMidiEvent(const MidiEvent& event);

    // Settings store. User-interface thread.
    bool writeRegistryNumber(const char* subKey, const char* valueName, std::uint32_t number);
    std::uint32_t readRegistryNumber(const char* subKey, const char* valueName);
    void loadRegistrySettings();

    // Instantiation (before any other thread knows the effect, and before it
    // is destroyed): the editor to tell, or null for none. A new listener is
    // sent every programs-menu text and the current program.
    void setEditorListener(EditorListener* newListener);

private:
    friend class EffectTestPeer;

    // Construction steps.
    void defineParameter(std::int32_t index, const char* name, float defaultValue, bool perProgram,
                         bool unclamped, bool registryDefault);
    void defineParameterSet();
    void loadBankAtConstruction();
    void applyProgramValues();  // every value of the current program through setParameter

    // The parameter value's home: the current program or the record.
    const float& valueSlot(std::int32_t index) const
    {
        const ParameterRecord& record = bank.parameters[index];
        return loadRelaxed(record.perProgram) ? bank.programs[loadRelaxed(curProgram)].values[index] : record.value;
    }
    float& valueSlot(std::int32_t index) { return const_cast<float&>(std::as_const(*this).valueSlot(index)); }
    void refreshCaches(std::int32_t index, float stored);

    // Commands.
    void runDefaultCommand();
    void runMidiForgetCommand();
    void runLoadFactoryCommand();
    void runSavePresetsCommand();
    void handleLearnCommand(float value);
    bool confirm(const char* question);
    void showError(const char* text);
    void renameProgramMenu();
    void renameProgramEntry(std::int32_t index);  // the programs-menu text of one program

    // Engine.
    void createEngine();
    bool createEngineComponents();
    void resetEngineState();
    void destroyEngine();
    void processBlock(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames, bool replacing);
    void prepareBlock();
    void updateEnvelopeCoefficients(float rate);

    EffectHost* host;
    EditorListener* listener;               // never null: a listener that ignores all while no editor listens
    bool engineBusy = false;                // shuts every caller out while the engine is built or torn down
    float sampleRate;                       // the host's, as last set
    std::int32_t curProgram = 0;
    BankImage bank{};                       // parameters, then programs: one 9648-byte image
    ImageChanges imageChanges;              // counts the changes to bank, for copies taken meanwhile
    BankImage chunkCopy{};                  // what getChunk hands out: the image at the call
    std::int32_t learnTarget = -1;          // parameter waiting for a MIDI controller
    double cachedSampleRate = 44100.0;      // the rate the engine runs at
    std::unique_ptr<float[]> wetFrame;      // left and right wet signal of the current sample
    float autoGlide = 0.0f;                 // last value received for index 13
    const MidiEventList* pendingEvents = nullptr;  // the host's list for the coming block, not owned
    std::int32_t pendingCount = 0;          // its size when it was handed over
    std::int32_t nextEventIndex = -1;

    std::unique_ptr<DelayLine> delayLeft;
    std::unique_ptr<DelayLine> delayRight;
    EngineState engineState;                // smoothers, generator, phases, offsets, feedback
    // The follower's coefficients depend on the rate alone, so they are formed
    // again only when it changes; 0 is never a rate in use.
    float coefficientRate = 0.0f;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;

    float rateCubed = 0.0f;
    float randomSquared = 0.0f;
    float feedbackSquared = 0.0f;
    float tuningCubed = 0.0f;

    UserInterfaceThreadMark uiThread;       // menu commands arriving elsewhere go to the editor's idle
};
