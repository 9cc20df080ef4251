// The words tests describe an editor's news in, shared by the real editor's
// (editor_news.h) and the core's stand-in listener (news_recorder.h).
#pragma once

#include <cstdint>
#include <string>

#include "interface/control_indices.h"

// Appends one part to a description, comma-separated.
inline void addNews(std::string& text, const std::string& part) { text += (text.empty() ? "" : ", ") + part; }

// Parameters by bit, "parameters 3 8" or "all parameters" for 0 to 11; "" for none.
inline std::string parameterNews(std::uint32_t parameters)
{
    if (parameters == (1u << kNumParameters) - 1) return "all parameters";
    if (parameters == 0) return "";
    std::string list = "parameters";
    for (int i = 0; i < kNumParameters; ++i)
        if (parameters & (1u << i)) list.append(" ").append(std::to_string(i));
    return list;
}
