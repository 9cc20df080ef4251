#include "host/lib/plugin_kind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vsthost {

bool namesLv2Plugin(const std::string& argument)
{
    std::error_code failure;
    if (std::filesystem::is_directory(argument, failure)) return true;
    // A scheme: a letter, then letters, digits, '+', '-' or '.', then ':';
    // two characters at least, so that a Windows drive ("C:") stays a file.
    const auto colon = argument.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    if (!std::isalpha(static_cast<unsigned char>(argument[0]))) return false;
    return std::all_of(argument.begin(), argument.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace vsthost
