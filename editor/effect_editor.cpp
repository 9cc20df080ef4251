#include "editor/effect_editor.h"

#include <optional>
#include <utility>

#include "editor/about_view.h"
#include "editor/editor_layout.h"
#include "editor/midi_learn_view.h"
#include "editor/version_text.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/option_menu.h"
#include "platform/relaxed.h"
#include "platform/system/system_services.h"
#include "plugin/effect_plugin.h"

namespace {

constexpr VstInt32 kLinearKnobs = 2;

}  // namespace

// The effect's constructor, before any other thread knows the effect.
EffectEditor::EffectEditor(EffectPlugin& effect)
    : AEffGUIEditor(&effect), plugin(effect), background(new CBitmap(kBackgroundBitmap)),
      aboutBitmap(new CBitmap(kAboutBitmap))
{
    const bool sized = background->isLoaded();
    rect = {0, 0, VstInt16(sized ? background->getHeight() : kWindowHeight),
            VstInt16(sized ? background->getWidth() : kWindowWidth)};
    setKnobMode(kLinearKnobs);
}

// The effect's destructor.
EffectEditor::~EffectEditor()
{
    if (frame) close();
    closed = true;
    background->forget();
    aboutBitmap->forget();
}

// User-interface thread.
bool EffectEditor::open(void* window)
{
    plugin.markUserInterfaceThread();
    if (frame) close();
    closed = true;
    // Everything is read afresh below; news from before is stale.
    news.clear();
    frame = new CFrame({0, 0, rect.right - rect.left, rect.bottom - rect.top}, window, this);
    if (!frame->isOpen()) {
        delete frame;
        frame = nullptr;
        return false;
    }
    frame->setBackground(background);
    setKnobMode(kLinearKnobs);
    buildParameterControls();
    const std::string version = versionText(systemServices().processorHasSse());
    aboutView = new AboutView(kAboutRect, this, kAboutIndex, aboutBitmap->getHeight(), aboutBitmap, {0, 0},
                              version.c_str(), kVersionTextRect, kVersionTextColor);
    aboutView->setValue(0.0f);
    buildMenus();
    frame->addView(commandMenu);
    closed = false;
    AEffGUIEditor::open(window);
    applyControllers();
    return true;
}

// User-interface thread.
void EffectEditor::close()
{
    closed = true;
    const bool aboutHeld = frame && aboutView && frame->isChild(aboutView);
    AEffGUIEditor::close();  // deletes the frame and every view it holds
    if (aboutView && !aboutHeld) aboutView->forget();
    aboutView = nullptr;
    commandMenu = presetsMenu = volumeMenu = autoGlideMenu = nullptr;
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
    idling = true;
    applyNews();
    AEffGUIEditor::idle();
    idling = false;
}

// User-interface thread: the keyboard moves no control.
VstInt32 EffectEditor::onKeyDown(VstInt32, VstInt32, VstInt32) { return 0; }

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
    plugin.setParameterAutomated(VstInt32(control->getTag()), control->getValue());
    control->update(context);
    // What the control asked for through the effect (the about view shown or
    // hidden, a program chosen) happens at once: this is the thread the
    // views belong to.
    applyRequests(news.takeNews(kWindowRequests));
}

// Any thread.
void EffectEditor::setParameter(VstInt32 index, float value)
{
    if (isParameterIndex(index))
        news.parameterChanged(index);
    else if (index == kAboutIndex)
        news.post(kAboutDismissed);
    else if (index == kCommandIndex && value == 0.0f)
        news.post(kAboutRequested);
    else if (index == kPresetsIndex)
        news.post(kProgramChosen);
}

// Any thread.
void EffectEditor::showCurrentProgram() { news.post(kProgramShown); }

// Any thread but the audio thread.
void EffectEditor::setProgramEntry(VstInt32 index, const char* text)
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
        plugin.setParameterAutomated(kCommandIndex, *command);
        if (closed || !frame) return;
    }
    if (const std::optional<float> command = news.takeCommand()) {
        plugin.runMenuCommand(*command);
        // Its message box may have let the host close the window meanwhile.
        if (closed || !frame) return;
    }
    applyRequests(news.takeNews(kWindowRequests));
    // Taken after the requests: selecting a program brings news of its own.
    const std::uint32_t items = news.takeNews();
    applyParameterValues(news.takeParameters());
    if ((items & kProgramShown) && presetsMenu) presetsMenu->setCurrent(plugin.getProgram());
    if (items & kNamesChanged) applyProgramEntries();
    if (items & kLearnViewsChanged) applyControllers();
}

void EffectEditor::applyRequests(std::uint32_t requests)
{
    if (closed || !frame) return;
    if ((requests & kProgramChosen) && presetsMenu) plugin.setProgram(VstInt32(presetsMenu->getCurrent()));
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
        if ((changed & (1u << i)) && record.shown && record.control) record.control->setValue(plugin.getParameter(i));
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

void EffectEditor::applyControllers()
{
    const BankImage& bank = plugin.bankImage();
    for (int i = 0; i < kNumParameters; ++i)
        if (MidiLearnView* overlay = controls[std::size_t(i)].learnView)
            overlay->setController(loadRelaxed(bank.parameters[i].midiCc));
}
