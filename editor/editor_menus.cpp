// The menu button's menus, built by open: the command menu in the frame,
// with the volume, auto-glide and programs submenus it owns.
#include <cstdio>

#include "editor/editor_layout.h"
#include "editor/effect_editor.h"
#include "platform/gui/frame.h"
#include "platform/gui/option_menu.h"

namespace {

constexpr long kCheckedMenuStyle = kPopupStyle | kCheckStyle | kNoTextStyle | kNoDrawStyle;  // 0x1E00
constexpr long kCommandMenuStyle = kPopupStyle | kNoTextStyle | kNoDrawStyle;                 // 0x1A00
constexpr long kProgramsPerColumn = 32;

// The entry that the effect's value for a menu's index names, truncated;
// the first entry for a value no entry could have (tested before the
// conversion, which is undefined for those).
long entryOf(float value) { return value >= 0.0f && value < 1024.0f ? long(value) : 0; }

}  // namespace

void EffectEditor::buildMenus()
{
    volumeMenu = new COptionMenu(scaled(kMenuRect, scale), this, kVolumeMenuIndex, nullptr, nullptr, kCheckedMenuStyle);
    for (const char* entry : {"High", "Normal", "Soft"}) volumeMenu->addEntry(entry);
    volumeMenu->setCurrent(entryOf(plugin.parameterValue(kVolumeMenuIndex)));

    presetsMenu = new COptionMenu(scaled(kMenuRect, scale), this, kPresetsIndex, nullptr, nullptr, kCheckedMenuStyle);
    char text[ProgramEntries::kTextSize];
    for (int i = 0; i < kNumPrograms; ++i) {
        entries.read(i, text);
        presetsMenu->addEntry(text);
    }
    presetsMenu->setCurrent(plugin.currentProgram());
    presetsMenu->setNbItemsPerColumn(kProgramsPerColumn);

    autoGlideMenu =
        new COptionMenu(scaled(kMenuRect, scale), this, kAutoGlideIndex, nullptr, nullptr, kCheckedMenuStyle);
    for (const char* entry : {"Off", "On"}) autoGlideMenu->addEntry(entry);
    autoGlideMenu->setCurrent(entryOf(plugin.parameterValue(kAutoGlideIndex)));

    commandMenu = new COptionMenu(scaled(kMenuRect, scale), this, kCommandIndex, nullptr, nullptr, kCommandMenuStyle);
    for (const char* entry : {"About", "Default", "MidiForget", "LoadFactory", "SavePresets"})
        commandMenu->addEntry(entry);
    // The command menu takes a reference to each submenu; dropping ours
    // leaves it the owner.
    commandMenu->addEntry(volumeMenu, "Volume");
    volumeMenu->forget();
    commandMenu->addEntry(autoGlideMenu, "AutoGlide");
    autoGlideMenu->forget();
    commandMenu->addEntry("-");
    commandMenu->addEntry(presetsMenu, "Presets");
    presetsMenu->forget();
}
