// The module a benchmark measures through the binary interface, loaded and
// switched on as a host does; null (with the reason on standard error) when
// it does not load.
#pragma once

#include <cstdio>
#include <string>

#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"

inline vsthost::PluginInstance* startModule(vsthost::PluginHost& host, const char* path)
{
    host.setRecording(false);
    std::string error;
    vsthost::PluginInstance* instance = host.load(path, error);
    if (!instance) {
        std::fprintf(stderr, "cannot load %s: %s\n", path, error.c_str());
        return nullptr;
    }
    instance->open();
    instance->setMainsOn(true);
    return instance;
}
