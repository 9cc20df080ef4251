// A file the tool writes in full or not at all. A regular file (or a new
// name) is written to a temporary file beside it, which takes its place only
// once every byte is written, so a failed write leaves what was there. A
// device or a pipe (after following links) is written directly and never
// removed; "-" is standard output. Those three cannot be rewound, so their
// bytes collect in an anonymous temporary file and are copied at commit.
// The tool never removes a path it did not create. Any thread; one object
// belongs to one thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vsthost {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False with error set when nothing can be written there.
    bool open(const std::string& path, std::string& error);
    // Seekable, open until commit or abandon.
    std::FILE* stream() const { return file; }
    // Puts the bytes in place; false with error set when they are not all there.
    bool commit(std::string& error);
    // Drops what was written; the path keeps what it held before.
    void abandon();

private:
    bool copyToDirect(std::string& error);

    std::string shownPath;
    std::string target;     // the regular file to replace (links followed)
    std::string temporary;  // beside target; empty when writing directly
    std::FILE* file = nullptr;
    int direct = -1;             // the device, pipe or standard output
    bool closeDirect = false;    // not standard output
};

// The bytes as the whole file at path; false with error set.
bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);

}  // namespace vsthost
