#include "platform/system/posix/settings_text.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::string_view fileHeader = "REGEDIT4";
constexpr std::string_view keyLineStart = "[HKEY_CURRENT_USER\\";
constexpr std::string_view numberMark = "=dword:";
constexpr char hexDigits[] = "0123456789abcdef";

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

bool isPrintable(char c) { return c >= 0x20 && c <= 0x7e; }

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
            quoted += hexDigits[byte >> 4];
            quoted += hexDigits[byte & 15];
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
        if (i >= line.size() || name.size() > maxValueNameLength) return std::nullopt;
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
    line.remove_prefix(i);
    return name;
}

std::optional<std::uint32_t> parseNumber(std::string_view text)
{
    if (!text.starts_with(numberMark)) return std::nullopt;
    text.remove_prefix(numberMark.size());
    if (text.size() != 8) return std::nullopt;
    std::uint32_t number = 0;
    for (char c : text) {
        const int digit = hexValue(c);
        if (digit < 0) return std::nullopt;
        number = number << 4 | std::uint32_t(digit);
    }
    return number;
}

std::string formatNumber(std::uint32_t number)
{
    std::string text(numberMark);
    for (int shift = 28; shift >= 0; shift -= 4) text += hexDigits[(number >> shift) & 15];
    return text;
}

}  // namespace

const SettingsValue* SettingsKey::findValue(std::string_view name) const
{
    auto found = valueNamed(values, name);
    return found == values.end() ? nullptr : &*found;
}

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

SettingsKey& SettingsDocument::addKey(std::string_view path)
{
    if (SettingsKey* existing = findKey(path)) return *existing;
    return keys.emplace_back(SettingsKey{std::string(path), {}});
}

bool isValidKeyPath(std::string_view path)
{
    return !path.empty() && std::ranges::all_of(path, [](char c) { return isPrintable(c) && c != '[' && c != ']'; });
}

bool isValidValueName(std::string_view name) { return name.size() <= maxValueNameLength; }

SettingsDocument parseSettings(std::string_view text)
{
    SettingsDocument document;
    SettingsKey* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);

        if (line.starts_with('[')) {
            current = nullptr;
            if (line.starts_with(keyLineStart) && line.ends_with(']')) {
                const std::string_view path = line.substr(keyLineStart.size(), line.size() - keyLineStart.size() - 1);
                if (isValidKeyPath(path)) current = &document.addKey(path);
            }
        } else if (current) {
            std::optional<std::string> name = unquotedName(line);
            std::optional<std::uint32_t> number = name ? parseNumber(line) : std::nullopt;
            if (number) current->setValue(*name, *number);
        }
    }
    return document;
}

std::string formatSettings(const SettingsDocument& document)
{
    std::string text(fileHeader);
    text += "\n\n";
    for (const SettingsKey& key : document.keys) {
        text += keyLineStart;
        text += key.path;
        text += "]\n";
        for (const SettingsValue& value : key.values) text += quotedName(value.name) + formatNumber(value.number) + '\n';
        text += '\n';
    }
    return text;
}
