/*
 * Joins the fixed version string with the suffix the flag picks.
 */
#include "editor/version_text.h"

std::string versionText(bool processorHasSse)
{
    return std::string("Version 1.0b") + (processorHasSse ? " With SSE" : " No SSE");
}
