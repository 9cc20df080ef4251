// The plug-in's editor window: ten sliders and two switches over the skin,
// each under a learn overlay, one menu button with the command, programs,
// volume and auto-glide menus, and the about view. A format edge creates one
// editor beside its effect and keeps it for the effect's whole life; the host
// opens and closes the window any number of times. It knows no plug-in
// format: it reaches the effect only through an EffectController, and the
// effect tells it of changes through EditorListener.
//
// The effect reaches the editor from any thread, but the window's views
// belong to the user-interface thread, which deletes them in close: the
// notifications only leave news in state the editor owns for its whole life
// (its inbox and the programs-menu texts), and idle applies it on the
// user-interface thread. What the user sees is the same.
//
// Thread classes: construction and destruction with the effect's
// (instantiation); the EditorListener calls as that interface says; every
// other call on the user-interface thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/bitmap_cache.h"
#include "editor/editor_inbox.h"
#include "editor/program_entries.h"
#include "interface/control_indices.h"
#include "interface/editor_listener.h"
#include "interface/effect_controller.h"
#include "platform/gui/control.h"
#include "platform/gui/frame_editor.h"
#include "platform/gui/geometry.h"

class AboutView;
class CBitmap;
class CFrame;
class COptionMenu;
class MidiLearnView;
class PanelText;

// One parameter's control and learn overlay while the window is open.
struct ParameterControlRecord {
    MidiLearnView* learnView = nullptr;
    CControl* control = nullptr;  // CHorizontalSlider or COnOffButton
    bool shown = false;           // placed in the frame, which then owns both
};

class EffectEditor : public EditorListener, public CControlListener, public FrameEditor {
public:
    explicit EffectEditor(EffectController& effect);
    ~EffectEditor() override;

    EffectEditor(const EffectEditor&) = delete;
    EffectEditor& operator=(const EffectEditor&) = delete;

    // The window's size: the background picture's (1350 x 798 when the
    // desktop asks for twice the size, chosen at construction).
    // The desktop is asked for its scale the first time either is needed, so
    // that a host's scan, which never opens the editor, never reaches the
    // display. User-interface thread.
    CRect size();
    int getScale();
    // User-interface thread, while the window is closed: draws at scale (1
    // or 2) from now on, as a host that names its scale asks, instead of at
    // the desktop's. False for any other scale or while the window is open.
    bool setScale(int newScale);

    // User-interface thread. open answers false when no window can be made
    // in the parent window (no display): the editor then stays closed.
    bool open(void* parentWindow);
    void close();
    // Applies the news, then takes the window's events and draws.
    void idle();
    // The keyboard moves no control: false, the key is the host's.
    bool onKeyDown(std::int32_t character, std::int32_t virtualKey, std::int32_t modifiers);
    // The host's wheel step goes to the view under the pointer.
    bool onWheel(float distance);
    bool setKnobMode(std::int32_t mode);
    void valueChanged(CDrawContext* context, CControl* control) override;

    // FrameEditor: gestures go to the host through the effect's interface.
    void beginEdit(std::int32_t tag) override;
    void endEdit(std::int32_t tag) override;

    // EditorListener.
    void setParameter(std::int32_t index, float value) override;
    void showCurrentProgram() override;
    void setProgramEntry(std::int32_t index, const char* text) override;
    void refreshLearnViews() override;
    void deferCommand(float value) override;

    // The window's frame, null while it is closed; whether it is closed.
    CFrame* getFrame() const { return frame; }
    bool isClosed() const { return closed; }

private:
    friend class EditorTestPeer;

    // Building the window's views (open).
    void buildParameterControls();
    void addSlider(int x, int y, int width, int height, int index, int handleBitmap, bool show, int minPos,
                   int maxPos, long style, int backgroundBitmap, int offsetX, int offsetY);
    void addSwitch(int x, int y, int width, int height, int index, int bitmap, bool show);
    void placeControl(int index, CControl* control, bool show);
    void buildMenus();
    void releaseControls();

    // The host may close the window from inside a callback that one of the
    // editor's own calls (idle, a wheel step) makes. The frame and its views
    // then stay, shut, until the outermost call has unwound.
    class OwnCall {
    public:
        explicit OwnCall(EffectEditor& editor) : editor(editor) { ++editor.callDepth; }
        ~OwnCall();
        OwnCall(const OwnCall&) = delete;
        OwnCall& operator=(const OwnCall&) = delete;

    private:
        EffectEditor& editor;
    };

    // Applying news (idle).
    void applyNews();
    void applyRequests(std::uint32_t requests);
    static EditorNews ownRequest(std::int32_t tag, float value);
    void showAbout();
    void hideAbout();
    void applyParameterValues(std::uint32_t changed);
    void applyProgramEntries();
    void applyControllers();
    void applyProgramName();
    void applySampleRate();

    EffectController& plugin;
    void settleScale();
    void loadSkin(int newScale);  // the pictures at newScale, and the window's size

    int scale = 0;  // device pixels per layout pixel: 1 or 2; 0 until asked
    CRect rect;
    CFrame* frame = nullptr;
    std::vector<CFrame*> retiredFrames;  // closed inside an own call, deleted once it unwinds
    int callDepth = 0;
    std::int32_t knobMode = 0;  // the host's choice, kept as it sets it; sliders ignore it
    CBitmap* background = nullptr;
    CBitmap* aboutBitmap = nullptr;
    bool closed = true;
    bool idling = false;  // a message box of a command run by idle may let the host idle us again
    std::optional<float> chosenCommand;  // a command chosen in the menu, carried out by the next idle
    AboutView* aboutView = nullptr;
    COptionMenu* commandMenu = nullptr;
    COptionMenu* presetsMenu = nullptr;
    COptionMenu* volumeMenu = nullptr;
    COptionMenu* autoGlideMenu = nullptr;
    std::array<PanelText*, 2> switchCaptions{};  // learn lines of Fix and Gating
    PanelText* programName = nullptr;
    std::array<ParameterControlRecord, kNumParameters> controls{};
    BitmapCache bitmapCache;
    EditorInbox news;
    ProgramEntries entries;
};
