// The text form of the per-user settings, in the style of a registry export:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Orbanel\Vexmora]
//   "MidiCC-Tuning"=dword:00000001
//
// One key line per key path, then one line per 32-bit value. Value names are
// quoted; inside the quotes a backslash, a quote and every byte outside
// printable ASCII are escaped (\\, \", \xhh), so that no name, whatever a
// loaded bank calls its parameters, can end its line, reach into another
// value or break the file. Key paths are printable ASCII without brackets.
// Names and key paths compare without regard to ASCII case, as in the
// registry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The registry's own limit; longer names are refused, which keeps lines bounded.
constexpr std::size_t kMaxValueNameLength = 16383;

struct SettingsValue {
    std::string name;
    std::uint32_t number;
};

struct SettingsKey {
    std::string path;
    std::vector<SettingsValue> values;

    const SettingsValue* findValue(std::string_view name) const;
    void setValue(std::string_view name, std::uint32_t number);
};

struct SettingsDocument {
    std::vector<SettingsKey> keys;

    SettingsKey* findKey(std::string_view path);
    SettingsKey& addKey(std::string_view path);
};

bool isValidKeyPath(std::string_view path);
bool isValidValueName(std::string_view name);

struct ParsedSettings {
    SettingsDocument document;
    // False when the file holds anything the document cannot carry: a line
    // that is not a header, key or number line, or a value of another type.
    // Rewriting such a file would lose what it holds.
    bool complete;
};

// Reads what it can: a line that is not a well-formed key or value line is
// skipped, and so are the values under a key line that is not well formed.
// Accepts what registry editors write besides our own form: blanks around a
// line, CRLF line ends, the version 5 header, and UTF-16 with a byte-order
// mark (little-endian).
ParsedSettings parseSettings(std::string_view bytes);
std::string formatSettings(const SettingsDocument& document);
