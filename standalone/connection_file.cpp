/*
 * Keeps port connections in a text file next to the state file. Saving builds the whole text in
 * memory, then replaces the file in one go; loading parses it line by line and drops what does not
 * fit, so a damaged file gives fewer connections instead of an error.
 */
#include "standalone/connection_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/system/posix/file_access.h"

namespace {

constexpr std::size_t kLargestFile = 1 << 20;
constexpr char kStateEnding[] = ".state";

}  // namespace

std::string connectionsPathFor(const std::string& statePath)
{
    const std::size_t ending = std::strlen(kStateEnding);
    // The path must be longer than the ending: "a.state" gives "a.connections", while a bare
    // ".state" gives ".state.connections".
    const bool named = statePath.size() > ending && statePath.compare(statePath.size() - ending, ending, kStateEnding) == 0;
    return (named ? statePath.substr(0, statePath.size() - ending) : statePath) + ".connections";
}

std::vector<PortConnection> loadConnections(const std::string& path, const std::vector<std::string>& ownPorts)
{
    std::vector<PortConnection> connections;
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kLargestFile);
    if (!bytes) return connections;
    const std::string text(bytes->begin(), bytes->end());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then lands past the end
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        // The first tab splits the line, and something must follow it.
        if (tab == std::string::npos || tab + 1 == line.size()) continue;
        PortConnection connection{line.substr(0, tab), line.substr(tab + 1)};
        if (std::find(ownPorts.begin(), ownPorts.end(), connection.own) == ownPorts.end()) continue;
        // A repeated line counts once, and the file's order is kept.
        if (std::find(connections.begin(), connections.end(), connection) == connections.end())
            connections.push_back(std::move(connection));
    }
    return connections;
}

bool saveConnections(const std::string& path, const std::vector<PortConnection>& connections, std::string& error)
{
    // With no connections the empty text still replaces the file, so old ones do not return at the
    // next load.
    std::string text;
    for (const PortConnection& connection : connections) {
        // A name that would break the line apart is not kept.
        if (connection.other.find_first_of("\t\n") != std::string::npos) continue;
        text += connection.own + '\t' + connection.other + '\n';
    }
    if (!createFolders(folderOf(path))) {
        error = "cannot create the folder " + folderOf(path) + ": " + std::strerror(errno);
        return false;
    }
    if (!replaceFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
