/*
 * Turns the bytes of a settings file into a SettingsDocument and back into text. The parser goes
 * line by line: a bracketed line selects the current key, and the value lines below it are stored
 * in that key. A line it does not understand clears the complete flag but does not stop the
 * parsing, so the caller gets what could be read and learns that a rewrite would lose something.
 * The formatter writes keys and values in document order, in a form the parser takes back.
 */
#include "platform/system/posix/settings_text.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::string_view kFileHeader = "REGEDIT4";
constexpr std::string_view kVersionFiveHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kUtf16Mark = "\xFF\xFE";
constexpr std::string_view kKeyLineStart = "[HKEY_CURRENT_USER\\";
constexpr std::string_view kNumberMark = "=dword:";
constexpr char kHexDigits[] = "0123456789abcdef";

// Folds ASCII letters only, so matching does not depend on the locale.
char foldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return foldCase(x) == foldCase(y); });
}

// The value of that name in a key's values, const or not.
auto valueNamed(auto& values, std::string_view name)
{
    return std::ranges::find_if(values, [&](const SettingsValue& value) { return sameName(value.name, name); });
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
// unsigned, they fail the second.
bool isPrintable(char c) { return c >= 0x20 && c <= 0x7e; }

// A byte outside printable ASCII becomes \x and exactly two digits, so 0xE9 is written as \xe9 and
// a digit that follows in the name cannot be taken for part of it.
std::string quotedName(std::string_view name)
{
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
            quoted += c;
        } else if (isPrintable(c)) {
            quoted += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            quoted += "\\x";
            quoted += kHexDigits[byte >> 4];
            quoted += kHexDigits[byte & 15];
        }
    }
    return quoted + '"';
}

// The name of a value line, and the rest of the line behind its closing quote.
std::optional<std::string> unquotedName(std::string_view& line)
{
    if (line.empty() || line.front() != '"') return std::nullopt;
    std::string name;
    std::size_t i = 1;
    for (;;) {
        // Checked before the closing quote is read, so a name of exactly the maximum length still
        // passes and one character more fails on the next round.
        if (i >= line.size() || name.size() > kMaxValueNameLength) return std::nullopt;
        const char c = line[i++];
        if (c == '"') break;
        if (c != '\\') {
            name += c;
            continue;
        }
        if (i >= line.size()) return std::nullopt;
        const char escaped = line[i++];
        if (escaped == '\\' || escaped == '"') {
            name += escaped;
        } else if (escaped == 'x' && i + 2 <= line.size() && hexValue(line[i]) >= 0 && hexValue(line[i + 1]) >= 0) {
            name += char(hexValue(line[i]) * 16 + hexValue(line[i + 1]));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    // The caller's view moves only on success; every failure above leaves it untouched.
    line.remove_prefix(i);
    return name;
}

std::optional<std::uint32_t> parseNumber(std::string_view text)
{
    if (!text.starts_with(kNumberMark)) return std::nullopt;
    text.remove_prefix(kNumberMark.size());
    // Exactly eight digits fill 32 bits, so the shifts below never push a digit out.
    if (text.size() != 8) return std::nullopt;
    std::uint32_t number = 0;
    for (char c : text) {
        const int digit = hexValue(c);
        if (digit < 0) return std::nullopt;
        number = number << 4 | std::uint32_t(digit);
    }
    return number;
}

// UTF-16 text as 8-bit text. A character beyond 8 bits becomes a control
// character, which no well-formed line holds.
std::string narrowed(std::string_view utf16)
{
    std::string text;
    text.reserve(utf16.size() / 2);
    for (std::size_t i = 0; i + 1 < utf16.size(); i += 2) {
        // The low byte comes first: 41 00 gives 'A', while 41 01 is 0x0141 and becomes the control
        // character.
        const unsigned unit = static_cast<unsigned char>(utf16[i]) | static_cast<unsigned char>(utf16[i + 1]) << 8;
        text += unit <= 0xFF ? char(unit) : '\x01';
    }
    // An odd byte at the end is half a character, so it is marked as damage too.
    if (utf16.size() % 2 != 0) text += '\x01';
    return text;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && (isBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

std::string formatNumber(std::uint32_t number)
{
    std::string text(kNumberMark);
    // Highest digit first, with leading zeros kept: 200 becomes =dword:000000c8.
    for (int shift = 28; shift >= 0; shift -= 4) text += kHexDigits[(number >> shift) & 15];
    return text;
}

}  // namespace

const SettingsValue* SettingsKey::findValue(std::string_view name) const
{
    auto found = valueNamed(values, name);
    return found == values.end() ? nullptr : &*found;
}

// An existing value keeps its place and the spelling of its name; only the number changes. When a
// file repeats a name, the last line therefore wins.
void SettingsKey::setValue(std::string_view name, std::uint32_t number)
{
    auto found = valueNamed(values, name);
    if (found != values.end())
        found->number = number;
    else
        values.push_back({std::string(name), number});
}

SettingsKey* SettingsDocument::findKey(std::string_view path)
{
    auto found = std::ranges::find_if(keys, [&](const SettingsKey& key) { return sameName(key.path, path); });
    return found == keys.end() ? nullptr : &*found;
}

// Paths that differ only in ASCII case share one key, so a key line repeated in a file adds to the
// first one.
SettingsKey& SettingsDocument::addKey(std::string_view path)
{
    if (SettingsKey* existing = findKey(path)) return *existing;
    return keys.emplace_back(SettingsKey{std::string(path), {}});
}

// Paths are written without escapes, so a bracket or a line break in one would spoil its key line.
bool isValidKeyPath(std::string_view path)
{
    return !path.empty() && std::ranges::all_of(path, [](char c) { return isPrintable(c) && c != '[' && c != ']'; });
}

// Any bytes will do, even none, because quotedName escapes what a line cannot hold.
bool isValidValueName(std::string_view name) { return name.size() <= kMaxValueNameLength; }

ParsedSettings parseSettings(std::string_view bytes)
{
    // Has to outlive the loop, as text may be a view into it.
    const std::string decoded = bytes.starts_with(kUtf16Mark) ? narrowed(bytes.substr(kUtf16Mark.size())) : std::string();
    std::string_view text = bytes.starts_with(kUtf16Mark) ? std::string_view(decoded) : bytes;

    ParsedSettings parsed{{}, true};
    SettingsKey* current = nullptr;
    bool headerSeen = false;
    while (!text.empty()) {
        // Without a newline find gives npos, and the minimum turns that into the end of the text,
        // so an unfinished last line is parsed as well.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty()) continue;
        // Value names escape every byte outside printable ASCII, so a raw one
        // is damage, even inside quotes.
        bool understood = std::ranges::all_of(line, isPrintable);
        // Only the first line that is not blank may be a header. Any other first line is parsed
        // like the rest, so a missing header alone does not make the store incomplete.
        if (!headerSeen) {
            headerSeen = true;
            if (line == kFileHeader || line == kVersionFiveHeader) continue;
        }

        if (line.starts_with('[')) {
            // Cleared first, so that values under a rejected key line are not filed under the key
            // before it.
            current = nullptr;
            if (line.starts_with(kKeyLineStart) && line.ends_with(']')) {
                const std::string_view path = line.substr(kKeyLineStart.size(), line.size() - kKeyLineStart.size() - 1);
                if (isValidKeyPath(path)) current = &parsed.document.addKey(path);
            }
            understood = understood && current;
        } else {
            // The order matters: unquotedName cuts the name off the line and leaves parseNumber
            // the rest. From "Rate"=dword:0000000a it leaves =dword:0000000a, which is stored as
            // 10.
            std::optional<std::string> name = current ? unquotedName(line) : std::nullopt;
            std::optional<std::uint32_t> number = name ? parseNumber(line) : std::nullopt;
            if (number) current->setValue(*name, *number);
            understood = understood && number;
        }
        parsed.complete = parsed.complete && understood;
    }
    return parsed;
}

std::string formatSettings(const SettingsDocument& document)
{
    std::string text(kFileHeader);
    text += "\n\n";
    // A key without values still gets its line, so an empty key survives the next load.
    for (const SettingsKey& key : document.keys) {
        text += kKeyLineStart;
        text += key.path;
        text += "]\n";
        for (const SettingsValue& value : key.values) text += quotedName(value.name) + formatNumber(value.number) + '\n';
        text += '\n';
    }
    return text;
}
