// Reading what vexmora-host edit leaves: its output, step by step, the
// automation in it, the pop-ups it saw, and its PNG pictures.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/png_picture.h"

// The output's lines under each "step N: ..." heading, by N (0: before the first step).
inline std::map<int, std::vector<std::string>> linesByStep(const std::string& output)
{
    std::map<int, std::vector<std::string>> steps;
    int step = 0;
    std::size_t start = 0;
    while (start < output.size()) {
        const std::size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        start = end == std::string::npos ? output.size() : end + 1;
        if (line.rfind("step ", 0) == 0)
            step = std::stoi(line.substr(5));
        else
            steps[step].push_back(line);
    }
    return steps;
}

inline std::vector<std::string> lines(std::initializer_list<std::string> texts) { return texts; }

// The (index, value) pairs of the "automate" lines.
inline std::vector<std::pair<int, float>> automation(const std::vector<std::string>& lines)
{
    std::vector<std::pair<int, float>> pairs;
    for (const std::string& line : lines) {
        int index = 0;
        float value = 0.0f;
        if (std::sscanf(line.c_str(), "automate %d %f", &index, &value) == 2) pairs.emplace_back(index, value);
    }
    return pairs;
}

struct PopupArea {
    int x = 0;  // editor window coordinates
    int y = 0;
    int width = 0;
    int height = 0;
};

// The "popup WxH+X+Y" lines.
inline std::vector<PopupArea> popups(const std::vector<std::string>& lines)
{
    std::vector<PopupArea> areas;
    for (const std::string& line : lines) {
        PopupArea area;
        if (std::sscanf(line.c_str(), "popup %dx%d%d%d", &area.width, &area.height, &area.x, &area.y) == 4)
            areas.push_back(area);
    }
    return areas;
}
