// The bank file lives beside the module, named after it. Each platform has
// its own rule for the name; both are plain text operations, kept together
// so that one test can hold them side by side.
#pragma once

#include <string>

enum class BankNameRule {
    replaceExtension,    // Linux: X.so gives X.bnk; a name without extension gains one
    overwriteLastThree,  // Windows: the last three characters become "bnk", so X.dll gives X.bnk
};

// The bank file's path for the module's path; empty when the module's is.
std::string bankFileNameFor(const std::string& modulePath, BankNameRule rule);
