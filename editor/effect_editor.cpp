#include "editor/effect_editor.h"

#include <new>
#include <optional>
#include <utility>

#include "editor/about_view.h"
#include "editor/editor_layout.h"
#include "editor/midi_learn_view.h"
#include "editor/panel_text.h"
#include "editor/version_text.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/option_menu.h"
#include "platform/message_answer.h"

namespace {

constexpr std::int32_t kLinearKnobs = 2;

}  // namespace

// Beside the effect's construction, before any other thread knows the effect.
EffectEditor::EffectEditor(EffectController& effect) : plugin(effect) { setKnobMode(kLinearKnobs); }

void EffectEditor::settleScale()
{
    if (scale == 0) loadSkin(desktopScale());
}

bool EffectEditor::setScale(int newScale)
{
    if ((newScale != 1 && newScale != 2) || !closed) return false;
    if (newScale == scale) return true;
    // A frame retired inside an own call keeps its own hold on the old pictures.
    if (background) background->forget();
    if (aboutBitmap) aboutBitmap->forget();
    background = aboutBitmap = nullptr;
    loadSkin(newScale);
    return true;
}

void EffectEditor::loadSkin(int newScale)
{
    scale = newScale;
    try {
        background = new CBitmap(bitmapFor(kBackgroundBitmap, scale));
        aboutBitmap = new CBitmap(bitmapFor(kAboutBitmap, scale));
    } catch (const std::bad_alloc&) {
        // Out of memory for the skin: the window never opens, and the host
        // is told the size the skin would have had.
        if (background) background->forget();
        background = nullptr;
    }
    const bool sized = background && background->isLoaded();
    rect = {0, 0, sized ? background->getWidth() : kWindowWidth * scale,
            sized ? background->getHeight() : kWindowHeight * scale};
}

CRect EffectEditor::size()
{
    settleScale();
    return rect;
}

int EffectEditor::getScale()
{
    settleScale();
    return scale;
}

EffectEditor::OwnCall::~OwnCall()
{
    if (--editor.callDepth > 0) return;
    for (CFrame* retired : editor.retiredFrames) delete retired;
    editor.retiredFrames.clear();
}

// The effect's destructor.
EffectEditor::~EffectEditor()
{
    if (frame) close();
    for (CFrame* retired : retiredFrames) delete retired;
    closed = true;
    if (background) background->forget();
    if (aboutBitmap) aboutBitmap->forget();
}

// User-interface thread.
bool EffectEditor::open(void* parentWindow)
{
    plugin.markUserInterfaceThread();
    settleScale();
    if (!background || !aboutBitmap) return false;
    if (frame) close();
    closed = true;
    // Everything is read afresh below; news from before is stale.
    news.clear();
    // Without the host's window, a window of its own named after the effect.
    frame = new CFrame(rect, parentWindow, this, kEffectName);
    if (!frame->isOpen()) {
        delete frame;
        frame = nullptr;
        return false;
    }
    frame->setScale(scale);
    frame->setBackground(background);
    setKnobMode(kLinearKnobs);
    buildParameterControls();
    const std::string version = versionText(plugin.processorHasSse());
    aboutView = new AboutView(scaled(kAboutRect, scale), this, kAboutIndex, aboutBitmap->getHeight(), aboutBitmap,
                              {0, 0}, version.c_str(), scaled(kVersionTextRect, scale), kVersionTextColor);
    aboutView->setValue(0.0f);
    buildMenus();
    frame->addView(commandMenu);
    closed = false;
    applyControllers();
    applyProgramName();
    return true;
}

// User-interface thread.
void EffectEditor::close()
{
    closed = true;
    const bool aboutHeld = frame && aboutView && frame->isChild(aboutView);
    if (frame && callDepth > 0) {
        // Still on the call stack: shut now, deleted with its views once it unwinds.
        frame->shutDown();
        retiredFrames.push_back(frame);
    } else {
        delete frame;  // and every view it holds
    }
    frame = nullptr;
    if (aboutView && !aboutHeld) aboutView->forget();
    aboutView = nullptr;
    commandMenu = presetsMenu = volumeMenu = autoGlideMenu = nullptr;
    switchCaptions = {};
    programName = nullptr;
    releaseControls();
}

void EffectEditor::releaseControls()
{
    for (ParameterControlRecord& record : controls) {
        if (!record.shown) {
            if (record.learnView) record.learnView->forget();
            if (record.control) record.control->forget();
        }
        record = {};
    }
}

// User-interface thread.
void EffectEditor::idle()
{
    if (closed || !frame || idling) return;
    const OwnCall call(*this);
    idling = true;
    applyNews();
    if (frame) frame->idle();
    idling = false;
}

// User-interface thread: the keyboard moves no control.
bool EffectEditor::onKeyDown(std::int32_t, std::int32_t, std::int32_t) { return false; }

// User-interface thread: the host's wheel step goes to the view under the pointer.
bool EffectEditor::onWheel(float distance)
{
    if (!frame || !frame->isOpen()) return false;
    const OwnCall call(*this);
    const PointerState pointer = frame->pointer();
    CDrawContext context(frame, frame->framebuffer());
    return frame->onWheel(&context, pointer.where, distance);
}

// User-interface thread: kept per editor; sliders follow the mouse linearly whatever it is.
bool EffectEditor::setKnobMode(std::int32_t mode)
{
    knobMode = mode;
    return true;
}

// User-interface thread.
void EffectEditor::beginEdit(std::int32_t tag) { plugin.beginEdit(tag); }
void EffectEditor::endEdit(std::int32_t tag) { plugin.endEdit(tag); }

// User-interface thread.
void EffectEditor::valueChanged(CDrawContext* context, CControl* control)
{
    if (closed) return;
    if (control->getTag() == kCommandIndex && control->getValue() != 0.0f) {
        // A command asks first, and its message box may let the host close
        // the window under the menu that chose it: the next idle hands it to
        // the effect, outside every view.
        chosenCommand = control->getValue();
        return;
    }
    const std::uint32_t own = ownRequest(std::int32_t(control->getTag()), control->getValue());
    plugin.setParameterAutomated(std::int32_t(control->getTag()), control->getValue());
    control->update(context);
    // What is the editor's own to show (the about view shown or hidden, a
    // program chosen) it shows at once, on the thread the views belong to,
    // without waiting for the effect to hand the change back: an effect in
    // another process may take it only at its next block. An effect in this
    // process hands it back at once, and that echo is the same request.
    news.takeNews(kWindowRequests);
    applyRequests(own);
}

// The request a value at tag makes of the editor itself (the about view
// shown or hidden, a program chosen), whoever sets it; none (0) for others.
EditorNews EffectEditor::ownRequest(std::int32_t tag, float value)
{
    if (tag == kPresetsIndex) return kProgramChosen;
    if (tag == kAboutIndex) return kAboutDismissed;
    if (tag == kCommandIndex && value == 0.0f) return kAboutRequested;
    return {};
}

// Any thread.
void EffectEditor::setParameter(std::int32_t index, float value)
{
    if (isParameterIndex(index))
        news.parameterChanged(index);
    else if (const EditorNews request = ownRequest(index, value))
        news.post(request);
}

// Any thread.
void EffectEditor::showCurrentProgram() { news.post(kProgramShown); }

// Any thread but the audio thread.
void EffectEditor::setProgramEntry(std::int32_t index, const char* text)
{
    if (!isProgramIndex(index)) return;
    entries.write(index, text);
    news.post(kNamesChanged);
}

// Any thread.
void EffectEditor::refreshLearnViews() { news.post(kLearnViewsChanged); }

// Any thread but the user-interface thread.
void EffectEditor::deferCommand(float value) { news.deferCommand(value); }

void EffectEditor::applyNews()
{
    // Commands from other threads wait for this one.
    plugin.markUserInterfaceThread();
    if (const std::optional<float> command = std::exchange(chosenCommand, std::nullopt)) {
        // Its question opens over this window.
        const MessageOwner owner(frame->backend().nativeWindow());
        plugin.setParameterAutomated(kCommandIndex, *command);
        if (closed || !frame) return;
    }
    if (const std::optional<float> command = news.takeCommand()) {
        const MessageOwner owner(frame->backend().nativeWindow());
        plugin.runMenuCommand(*command);
        // Its message box may have let the host close the window meanwhile.
        if (closed || !frame) return;
    }
    applyRequests(news.takeNews(kWindowRequests));
    // Taken after the requests: selecting a program brings news of its own.
    const std::uint32_t items = news.takeNews();
    applyParameterValues(news.takeParameters());
    if ((items & kProgramShown) && presetsMenu) presetsMenu->setCurrent(plugin.currentProgram());
    if (items & kNamesChanged) applyProgramEntries();
    if (items & (kProgramShown | kNamesChanged)) applyProgramName();
    if (items & kLearnViewsChanged) applyControllers();
    applySampleRate();
}

void EffectEditor::applyRequests(std::uint32_t requests)
{
    if (closed || !frame) return;
    if ((requests & kProgramChosen) && presetsMenu) {
        plugin.setProgram(std::int32_t(presetsMenu->getCurrent()));
        presetsMenu->setCurrent(plugin.currentProgram());
        applyProgramName();
    }
    if (requests & kAboutDismissed) hideAbout();
    if (requests & kAboutRequested) showAbout();
}

void EffectEditor::showAbout()
{
    if (!aboutView || frame->isChild(aboutView)) return;
    frame->addView(aboutView);
    aboutView->setValue(0.0f);
    aboutView->setDirty(true);
    frame->setModalView(aboutView);
}

void EffectEditor::hideAbout()
{
    if (!aboutView || frame->getModalView() != aboutView) return;
    frame->setModalView(nullptr);
    frame->removeView(aboutView, false);
    aboutView->setValue(1.0f);
    frame->setDirty(true);
}

void EffectEditor::applyParameterValues(std::uint32_t changed)
{
    for (int i = 0; i < kNumParameters; ++i) {
        const ParameterControlRecord& record = controls[std::size_t(i)];
        if ((changed & (1u << i)) && record.shown && record.control) record.control->setValue(plugin.parameterValue(i));
    }
}

void EffectEditor::applyProgramEntries()
{
    if (!presetsMenu) return;
    char text[ProgramEntries::kTextSize];
    for (int i = 0; i < kNumPrograms; ++i) {
        entries.read(i, text);
        presetsMenu->setEntry(i, text);
    }
}

void EffectEditor::applyProgramName()
{
    if (!programName) return;
    char text[ProgramEntries::kTextSize];
    entries.read(plugin.currentProgram(), text);
    programName->setText(text);
}
