/*
 * Sorts a plug-in argument by kind. The VST 3 test reads the text alone; the LV2 test runs it
 * first and only then asks the file system, so a folder ending in ".vst3" is not taken for LV2.
 */
#include "host/lib/plugin_kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vsthost {

bool namesVst3Plugin(const std::string& argument)
{
    std::string name = argument;
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    constexpr char kExtension[] = ".vst3";
    const std::size_t length = sizeof kExtension - 1;
    // A bare ".vst3" has no name before its extension and is refused. The check also keeps the
    // iterator below from starting before the text.
    if (name.size() <= length) return false;
    return std::equal(name.end() - static_cast<std::ptrdiff_t>(length), name.end(), kExtension,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool namesLv2Plugin(const std::string& argument)
{
    if (namesVst3Plugin(argument)) return false;
    std::error_code failure;
    if (std::filesystem::is_directory(argument, failure)) return true;
    // A scheme: a letter, then letters, digits, '+', '-' or '.', then ':';
    // two characters at least, so that a Windows drive ("C:") stays a file.
    const auto colon = argument.find(':');
    // In "urn:x" the colon is at 3, so the three characters before it are tested.
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(argument[0]))) return false;
    return std::all_of(argument.begin(), argument.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace vsthost
