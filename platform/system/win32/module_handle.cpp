#include "platform/system/module_handle.h"

namespace {
// Written once by the load hook, before any other code of the module runs.
void* storedModuleHandle = nullptr;
}  // namespace

void setModuleHandle(void* handle) { storedModuleHandle = handle; }
void* moduleHandle() { return storedModuleHandle; }
