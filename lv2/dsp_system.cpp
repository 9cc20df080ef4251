// The services the LV2 DSP binary runs on: the POSIX system without dialog
// windows, since this binary may link no window system (hosts run it in
// processes without a display). Its messages go to standard error.
#include "platform/system/posix/posix_system.h"
#include "platform/system/posix/settings_location.h"

SystemServices& systemServices()
{
    static PosixSystem instance(userSettingsFilePath());
    return instance;
}
