// The about view's version line.
#pragma once

#include <string>

// "Version 1.0b" with " With SSE" or " No SSE".
std::string versionText(bool processorHasSse);
