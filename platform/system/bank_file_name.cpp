/*
 * Derives the bank file's path from the module's by changing its ending, as text alone.
 */
#include "platform/system/bank_file_name.h"

namespace {
constexpr char kBankExtension[] = "bnk";
}

std::string bankFileNameFor(const std::string& modulePath, BankNameRule rule)
{
    std::string path = modulePath;
    if (path.empty()) return {};
    if (rule == BankNameRule::overwriteLastThree) {
        // A path shorter than three characters is replaced whole.
        path.replace(path.size() >= 3 ? path.size() - 3 : 0, 3, kBankExtension);
        return path;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    // A dot in a folder's name does not count: /a.b/synth gives /a.b/synth.bnk.
    if (dot == std::string::npos || dot < nameStart)
        path += '.';
    else
        path.erase(dot + 1);
    return path + kBankExtension;
}
