/*
 * Hands out the command's words front to back and turns words into numbers. A number counts only
 * when the text parses to its end and lies within the caller's bounds; every failure leaves as a
 * UsageError.
 */
#include "host/tool/arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vsthost::tool {

std::string Arguments::next(const std::string& what)
{
    if (empty()) throw UsageError("missing " + what);
    return words_[next_++];
}

long long parseInteger(const std::string& text, const std::string& what, long long low, long long high)
{
    char* end = nullptr;
    // strtoll reports overflow through errno but never clears it, so an older error would
    // otherwise reject a good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != 0 || errno != 0 || value < low || value > high)
        throw UsageError("bad " + what + " \"" + text + "\" (a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ")");
    return value;
}

double parseReal(const std::string& text, const std::string& what, double low, double high)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || !std::isfinite(value) || value < low || value > high)
        throw UsageError("bad " + what + " \"" + text + "\"");
    return value;
}

}  // namespace vsthost::tool
