/*
 * Turns a text list of MIDI events into TimedMidiEvent records, stopping at the first line it
 * can't read. parseMidiText cuts the text into lines and numbers them; parseLine turns each into
 * at most one event and returns an empty string for success or a message for failure. Beneath it,
 * number does the strict conversion and field adds the range check.
 */
#include "host/lib/midi_text.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace vsthost {

namespace {

// The whole word must be consumed, so "12x" fails, as does "0x1F" in base 16, where reading stops
// at the x. Overflow fails too. A minus sign is accepted, so callers check the lower bound.
std::optional<long long> number(const std::string& word, int base = 10)
{
    long long value = 0;
    const char* end = word.data() + word.size();
    auto [stop, code] = std::from_chars(word.data(), end, value, base);
    if (code != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Reads the next word as a number within [low, high], or says what is wrong.
std::optional<std::uint8_t> field(std::istringstream& words, const char* what, long long low, long long high,
                                  std::string& error, int base = 10)
{
    std::string word;
    if (!(words >> word)) {
        error = std::string("missing ") + what;
        return std::nullopt;
    }
    const auto value = number(word, base);
    if (!value || *value < low || *value > high) {
        error = std::string("bad ") + what + " \"" + word + "\"";
        return std::nullopt;
    }
    // The cast loses nothing because the callers' ranges, 1 to 16 and 0 to 127, fit in a byte.
    return static_cast<std::uint8_t>(*value);
}

std::string parseLine(const std::string& line, std::vector<TimedMidiEvent>& events)
{
    std::istringstream words(line.substr(0, line.find('#')));
    std::string frameWord;
    if (!(words >> frameWord)) return {};  // blank or comment only
    const auto frame = number(frameWord);
    if (!frame || *frame < 0) return "bad frame \"" + frameWord + "\"";
    std::string kind;
    if (!(words >> kind)) return "missing event kind";

    TimedMidiEvent event{*frame, {}};
    std::string error;
    if (kind == "raw") {
        std::size_t count = 0;
        std::string word;
        // The count is tested first, so a fourth word stays in the stream and is reported below as
        // unexpected. Bytes not given stay zero.
        while (count < event.bytes.size() && words >> word) {
            const auto value = number(word, 16);
            if (!value || *value < 0 || *value > 0xFF) return "bad byte \"" + word + "\"";
            event.bytes[count++] = static_cast<std::uint8_t>(*value);
        }
        if (count == 0) return "missing bytes";
    } else {
        std::uint8_t status = 0;
        if (kind == "cc")
            status = 0xB0;
        else if (kind == "pc")
            status = 0xC0;
        else if (kind == "on")
            status = 0x90;
        else if (kind == "off")
            status = 0x80;
        else
            return "unknown event kind \"" + kind + "\"";
        const auto channel = field(words, "channel", 1, 16, error);
        if (!channel) return error;
        // The low four bits carry the channel from 0: "cc 10" gives 0xB0 | 9 = 0xB9.
        event.bytes[0] = static_cast<std::uint8_t>(status | (*channel - 1));
        const int dataCount = status == 0xC0 ? 1 : 2;
        static const char* const names[][2] = {{"controller", "value"}, {"key", "velocity"}};
        for (int i = 0; i < dataCount; ++i) {
            const char* what = status == 0xC0 ? "program" : names[status == 0xB0 ? 0 : 1][i];
            const auto data = field(words, what, 0, 127, error);
            if (!data) return error;
            event.bytes[static_cast<std::size_t>(i) + 1] = *data;
        }
    }
    std::string extra;
    if (words >> extra) return "unexpected \"" + extra + "\"";
    // The event is added only after the whole line has passed, so a bad line adds nothing.
    events.push_back(event);
    return {};
}

}  // namespace

MidiTextResult parseMidiText(std::string_view text)
{
    MidiTextResult result;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string error = parseLine(line, result.events);
        if (!error.empty()) {
            result.error = "line " + std::to_string(number) + ": " + error;
            // Events from the earlier good lines are dropped too, so a result with an error holds
            // no events.
            result.events.clear();
            return result;
        }
    }
    return result;
}

}  // namespace vsthost
