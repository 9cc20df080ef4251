// The effect the host sees. Its operations are spread over the subsystems'
// folders: the shell and parameter set in plugin/, the sound engine in
// engine/, programs, chunks, bank file and commands in programs/, MIDI
// delivery, learn and the settings store in midi/.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "engine/delay_line.h"
#include "engine/engine_state.h"
#include "platform/relaxed.h"
#include "platform/vst2/audio_effect_x.h"
#include "programs/bank_image.h"
#include "programs/image_changes.h"
#include "plugin/user_interface_thread_mark.h"

class EffectEditor;

// Indices beyond the parameters that travel through setParameter.
enum ControlIndex : VstInt32 {
    kAutoGlideIndex = 13,
    kAboutIndex = 14,
    kCommandIndex = 15,
    kPresetsIndex = 16,
    kLearnIndex = 23,
    kVolumeMenuIndex = 25,
};

enum ParameterIndex : VstInt32 {
    kTuning = 0,
    kRate,
    kRandom,
    kMix,
    kTimbre,
    kStereo,
    kDelay,
    kFeedback,
    kVolume,
    kDry,
    kFix,
    kGating,
};

inline constexpr char kEffectName[] = "Vexmora";
inline constexpr char kVendorName[] = "Orbanel";
inline constexpr VstInt32 kUniqueId = fourCharCode('3', '9', '3', '8');

class EffectPlugin : public AudioEffectX {
public:
    explicit EffectPlugin(audioMasterCallback audioMaster);
    ~EffectPlugin() override;

    EffectPlugin(const EffectPlugin&) = delete;
    EffectPlugin& operator=(const EffectPlugin&) = delete;

    // Parameter set.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    // Parameter index's value (0-11): in the current program, or in its
    // record when the parameter is not per program. Inline: the engine reads
    // it on every sample.
    float currentValue(VstInt32 index) const { return loadRelaxed(valueSlot(index)); }

    // Audio entry points and lifecycle.
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void suspend() override;
    void resume() override;

    // Program store.
    void setProgram(VstInt32 program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    bool copyProgram(VstInt32 destination) override;
    void programNameAt(VstInt32 index, char* text) const;

    // Chunks, bank image and bank file.
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    void loadBankImage(const void* data, VstInt32 size);
    void writeBankBytes(std::size_t offset, std::span<const std::uint8_t> bytes);
    std::string bankFilePath() const;
    void loadFactoryPrograms();

    // Menu commands (index 15) and learn requests (index 23).
    void handleCommand(VstInt32 index, float value);
    // User-interface thread: asks the question of command value and runs it
    // on Yes; values that name no command do nothing.
    void runMenuCommand(float value);
    // User-interface thread: the editor tells which thread the host shows
    // its window on (at open and idle).
    void markUserInterfaceThread() { uiThread.mark(); }

    // MIDI.
    VstInt32 processEvents(VstEvents* events) override;
    void dropPendingEvents();
    void dispatchDueEvents(VstInt32 position);
    void handleMidiEvent(const VstMidiEvent& event);

    // Settings store.
    bool writeRegistryNumber(const char* subKey, const char* valueName, std::uint32_t number);
    std::uint32_t readRegistryNumber(const char* subKey, const char* valueName);
    void loadRegistrySettings();

    // Identity and host queries.
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    VstInt32 canDo(char* text) override;

    // Read access for the editor and for tests.
    const BankImage& bankImage() const { return bank; }
    // The editor, or null when it could not be made: the base's editor, typed.
    EffectEditor* effectEditor() const;
    bool isEngineBusy() const { return engineBusy; }
    VstInt32 pendingLearnTarget() const;
    float autoGlideValue() const;
    float tuningCubedValue() const;
    float rateCubedValue() const;
    float randomSquaredValue() const;
    float feedbackSquaredValue() const;

protected:
    bool engineBusy = false;  // shuts the host out while the engine is built or torn down

private:
    // Construction steps.
    void defineParameter(VstInt32 index, const char* name, float defaultValue, bool perProgram, bool unclamped,
                         bool registryDefault);
    void defineParameterSet();
    void loadBankAtConstruction();
    void applyProgramValues();  // every value of the current program through setParameter

    // The parameter value's home: the current program or the record.
    const float& valueSlot(VstInt32 index) const
    {
        const ParameterRecord& record = bank.parameters[index];
        return loadRelaxed(record.perProgram) ? bank.programs[loadRelaxed(curProgram)].values[index] : record.value;
    }
    float& valueSlot(VstInt32 index) { return const_cast<float&>(std::as_const(*this).valueSlot(index)); }
    void refreshCaches(VstInt32 index, float stored);

    // Commands.
    void runDefaultCommand();
    void runMidiForgetCommand();
    void runLoadFactoryCommand();
    void runSavePresetsCommand();
    void handleLearnCommand(float value);
    bool confirm(const char* question);
    void showError(const char* text);
    void renameProgramMenu();
    void renameProgramEntry(VstInt32 index);  // the programs-menu text of one program

    // Engine.
    void createEngine();
    bool createEngineComponents();
    void resetEngineState();
    void destroyEngine();
    void processBlock(float** inputs, float** outputs, VstInt32 sampleFrames, bool replacing);
    void updateEnvelopeCoefficients(float rate);

    BankImage bank{};                       // parameters, then programs: one 9648-byte image
    ImageChanges imageChanges;              // counts the changes to bank, for copies taken meanwhile
    BankImage chunkCopy{};                  // what getChunk hands out: the image at the call
    VstInt32 learnTarget = -1;              // parameter waiting for a MIDI controller
    double cachedSampleRate = 44100.0;      // the rate the engine runs at
    std::unique_ptr<float[]> wetFrame;      // left and right wet signal of the current sample
    float autoGlide = 0.0f;                 // last value received for index 13
    VstEvents* pendingEvents = nullptr;     // the host's list for the coming block, not owned
    VstInt32 nextEventIndex = -1;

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

// Set by a construction whose editor could not be allocated; never cleared.
bool editorCreationFailedFlag();
