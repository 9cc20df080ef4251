// The tool's command line, read word by word, and the two ways a command
// fails: a bad command line (usage, exit 2) and a failure at run time (exit 1).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace vsthost::tool {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Arguments {
public:
    explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

    bool empty() const { return next_ >= words_.size(); }
    // The next word; a UsageError naming `what` when there is none.
    std::string next(const std::string& what);
    // The value that follows an option.
    std::string valueOf(const std::string& option) { return next("a value after " + option); }

private:
    std::vector<std::string> words_;
    std::size_t next_ = 0;
};

// Whole numbers and decimals within bounds, or a UsageError naming `what`.
long long parseInteger(const std::string& text, const std::string& what, long long low, long long high);
double parseReal(const std::string& text, const std::string& what, double low, double high);

}  // namespace vsthost::tool
