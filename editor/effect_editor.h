// The plug-in's editor window: ten sliders and two switches over the skin,
// each under a learn overlay, one menu button with the command, programs,
// volume and auto-glide menus, and the about view. The effect creates one
// editor in its constructor and keeps it for its whole life; the host opens
// and closes the window any number of times through the dispatcher.
//
// The effect reaches the editor from any thread, but the window's views
// belong to the user-interface thread, which deletes them in close: the
// notifications only leave news in state the editor owns for its whole life
// (its inbox and the programs-menu texts), and idle applies it on the
// user-interface thread. What the user sees is the same.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "editor/bitmap_cache.h"
#include "editor/editor_inbox.h"
#include "editor/program_entries.h"
#include "platform/gui/control.h"
#include "platform/gui/gui_editor.h"

class AboutView;
class CBitmap;
class COptionMenu;
class EffectPlugin;
class MidiLearnView;

// One parameter's control and learn overlay while the window is open.
struct ParameterControlRecord {
    MidiLearnView* learnView = nullptr;
    CControl* control = nullptr;  // CHorizontalSlider or COnOffButton
    bool shown = false;           // placed in the frame, which then owns both
};

class EffectEditor : public AEffGUIEditor, public CControlListener {
public:
    explicit EffectEditor(EffectPlugin& effect);
    ~EffectEditor() override;

    // User-interface thread. open answers false when no window can be made
    // (no display): the editor then stays closed.
    bool open(void* window) override;
    void close() override;
    void idle() override;
    VstInt32 onKeyDown(VstInt32 character, VstInt32 virtualKey, VstInt32 modifiers) override;
    void valueChanged(CDrawContext* context, CControl* control) override;

    // Any thread: after the effect stored and acted on a value (0-11 move
    // their control; 14, 15 with 0.0 and 16 act on the about view and the
    // programs menu).
    void setParameter(VstInt32 index, float value);
    // Any thread: the effect's current program changed.
    void showCurrentProgram();
    // Any thread but the audio thread: the programs-menu text of one entry.
    void setProgramEntry(VstInt32 index, const char* text);
    // Any thread: controller assignments changed.
    void refreshLearnViews();
    // Any thread but the user-interface thread: a menu command that the next
    // idle runs (dropped when the window is closed until then).
    void deferCommand(float value);

    // Read access for tests and the benchmark.
    EditorInbox& inbox() { return news; }
    const ProgramEntries& programEntries() const { return entries; }
    bool isClosed() const { return closed; }
    const ParameterControlRecord& controlRecord(int index) const { return controls[std::size_t(index)]; }
    COptionMenu* getCommandMenu() const { return commandMenu; }
    COptionMenu* getPresetsMenu() const { return presetsMenu; }
    COptionMenu* getVolumeMenu() const { return volumeMenu; }
    COptionMenu* getAutoGlideMenu() const { return autoGlideMenu; }
    AboutView* getAboutView() const { return aboutView; }
    const BitmapCache& getBitmapCache() const { return bitmapCache; }

private:
    // Building the window's views (open).
    void buildParameterControls();
    void addSlider(int x, int y, int width, int height, int index, int handleBitmap, bool show, int minPos,
                   int maxPos, long style, int backgroundBitmap, int offsetX, int offsetY);
    void addSwitch(int x, int y, int width, int height, int index, int bitmap, bool show);
    void placeControl(int index, CControl* control, bool show);
    void buildMenus();
    void releaseControls();

    // Applying news (idle).
    void applyNews();
    void applyRequests(std::uint32_t requests);
    void showAbout();
    void hideAbout();
    void applyParameterValues(std::uint32_t changed);
    void applyProgramEntries();
    void applyControllers();

    EffectPlugin& plugin;
    CBitmap* background;
    CBitmap* aboutBitmap;
    bool closed = true;
    bool idling = false;  // a message box of a command run by idle may let the host idle us again
    std::optional<float> chosenCommand;  // a command chosen in the menu, carried out by the next idle
    AboutView* aboutView = nullptr;
    COptionMenu* commandMenu = nullptr;
    COptionMenu* presetsMenu = nullptr;
    COptionMenu* volumeMenu = nullptr;
    COptionMenu* autoGlideMenu = nullptr;
    std::array<ParameterControlRecord, kNumParameters> controls{};
    BitmapCache bitmapCache;
    EditorInbox news;
    ProgramEntries entries;
};
