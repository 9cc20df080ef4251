#include "host/tool/file_bytes.h"

#include <fstream>
#include <iterator>

#include "host/tool/arguments.h"

namespace vsthost::tool {

std::vector<std::uint8_t> readFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ToolError("cannot open " + path);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) throw ToolError("cannot read " + path);
    return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw ToolError("cannot write " + path);
}

}  // namespace vsthost::tool
