// A progress bar on standard error, drawn only when that is a terminal and
// the tool is not quiet.
#pragma once

#include <cstdint>

namespace vsthost::tool {

class ProgressBar {
public:
    explicit ProgressBar(std::int64_t totalWork);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(std::int64_t done);

private:
    std::int64_t total;
    bool enabled;
    int shownPercent = -1;
};

}  // namespace vsthost::tool
