// Which kind of plug-in a command-line argument names, told from the
// argument alone as a user tells it. Plain functions: any thread.
#pragma once

#include <string>

namespace vsthost {

// An LV2 plug-in: a folder (a bundle, or what should be one) or a URI with a
// scheme ("urn:...", "http://..."). Anything else is a VST 2 module's file.
bool namesLv2Plugin(const std::string& argument);

}  // namespace vsthost
