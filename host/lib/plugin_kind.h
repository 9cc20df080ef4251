// Which kind of plug-in a command-line argument names, told from the
// argument alone as a user tells it. Plain functions: any thread.
#pragma once

#include <string>

namespace vsthost {

// A VST 3 plug-in: a name ending in ".vst3" (any case, a final slash
// aside), a bundle folder or a Windows module of the old single-file form.
bool namesVst3Plugin(const std::string& argument);

// An LV2 plug-in: a folder (a bundle, or what should be one) that names no
// VST 3 plug-in, or a URI with a scheme ("urn:...", "http://..."). Anything
// else is a VST 2 module's file.
bool namesLv2Plugin(const std::string& argument);

}  // namespace vsthost
