// The services the Linux module runs on: message boxes are dialog windows.
#include "platform/gui/message_dialog.h"
#include "platform/system/posix/posix_system.h"
#include "platform/system/posix/settings_location.h"

SystemServices& systemServices()
{
    static PosixSystem instance(userSettingsFilePath(), &showMessageDialog);
    return instance;
}
