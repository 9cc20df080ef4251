// The Windows module's own handle, recorded by its load hook.
#pragma once

void setModuleHandle(void* handle);
void* moduleHandle();
