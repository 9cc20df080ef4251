// Two channels a test rendered through a plug-in, and where two renderings
// part: the tests that hold one format's output against another's bit for
// bit compare these.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

struct Rendering {
    std::vector<float> left;
    std::vector<float> right;

    explicit Rendering(std::size_t frames = 0) : left(frames), right(frames) {}
};

// The first frame where two renderings differ in any bit, or -1.
inline long firstDifference(const Rendering& a, const Rendering& b)
{
    if (a.left.size() != b.left.size()) return 0;
    for (std::size_t frame = 0; frame < a.left.size(); ++frame)
        if (std::memcmp(&a.left[frame], &b.left[frame], sizeof(float)) != 0 ||
            std::memcmp(&a.right[frame], &b.right[frame], sizeof(float)) != 0)
            return static_cast<long>(frame);
    return -1;
}
