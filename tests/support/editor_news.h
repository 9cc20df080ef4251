// The real editor of an effect as tests see it with its window closed: the
// news the effect left for the editor's next idle, and the programs-menu
// texts it keeps.
#pragma once

#include <string>

class EffectPlugin;

// Takes the news and describes it, for example "parameters 3 8, program
// shown, names, learn views"; "all parameters" stands for 0 to 11; "" when
// nothing arrived.
std::string takeEditorNews(const EffectPlugin& effect);

std::string programEntry(const EffectPlugin& effect, int index);
