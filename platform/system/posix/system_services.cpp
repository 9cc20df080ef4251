// The services the Linux module runs on.
#include "platform/system/posix/posix_system.h"
#include "platform/system/posix/settings_location.h"

SystemServices& systemServices()
{
    static PosixSystem instance(userSettingsFilePath());
    return instance;
}
