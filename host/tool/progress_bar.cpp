/*
 * Draws a text bar on standard error and redraws it in place when the whole percentage changes;
 * the destructor ends the line.
 */
#include "host/tool/progress_bar.h"

#include <cstdio>

#include "host/tool/tool_messages.h"

#if defined(_WIN32)
#include <io.h>
#define VEXMORA_ISATTY(fd) _isatty(fd)
#define VEXMORA_FILENO(file) _fileno(file)
#else
#include <unistd.h>
#define VEXMORA_ISATTY(fd) isatty(fd)
#define VEXMORA_FILENO(file) fileno(file)
#endif

namespace vsthost::tool {

namespace {
constexpr int kWidth = 40;
}

// A total of zero or less becomes 1, so update never divides by zero.
ProgressBar::ProgressBar(std::int64_t totalWork)
    : total(totalWork > 0 ? totalWork : 1), enabled(!isQuiet() && VEXMORA_ISATTY(VEXMORA_FILENO(stderr)) != 0)
{
}

ProgressBar::~ProgressBar()
{
    // shownPercent is still -1 when nothing was drawn, and then no empty line appears.
    if (enabled && shownPercent >= 0) std::fputc('\n', stderr);
}

void ProgressBar::update(std::int64_t done)
{
    if (!enabled) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == shownPercent) return;
    shownPercent = percent;
    char bar[kWidth + 1];
    const int filled = percent * kWidth / 100;
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = 0;
    // The carriage return and the fixed-width percentage make each bar cover the last.
    std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
    std::fflush(stderr);
}

}  // namespace vsthost::tool
