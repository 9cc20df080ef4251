/*
 * Turns a plug-in path into the path of a binary this build can load, or into a message saying why
 * there is none. A folder is searched by the bundle layout, while a plain file is taken as the
 * binary itself. Both ways end in the same check, which reads the architecture out of the ELF or
 * PE header and compares it with this build's folder name. The file is only read here, never
 * loaded.
 */
#include "host/lib/vst3_bundle.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace vsthost {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr char kBinaryExtension[] = ".vst3";
#else
constexpr char kBinaryExtension[] = ".so";
#endif

// What a binary's header says it was built for: a bundle folder's name,
// or empty when the header is none we know.
std::string builtFor(const fs::path& binary)
{
    // A file that cannot be opened leaves got at 0, so it ends up with the empty answer.
    std::ifstream file(binary, std::ios::binary);
    std::array<unsigned char, 64> head{};
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(file.gcount());
    const auto word16 = [&head](std::size_t at) { return static_cast<unsigned>(head[at] | (head[at + 1] << 8)); };
    // The machine field fills bytes 18 and 19, hence at least 20 bytes. Bytes 3E 00 there give 62,
    // x86_64.
    if (got >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
        switch (word16(18)) {  // e_machine, little-endian on every target we build
        case 3: return "i386-linux";
        case 62: return "x86_64-linux";
        case 183: return "aarch64-linux";
        case 40: return "armv7l-linux";
        // Byte 4 is the ELF class, where 1 means 32 bits. The answer is not empty, so checkBinary
        // reports a wrong architecture rather than a file that is no library.
        default: return head[4] == 1 ? "a 32-bit ELF machine" : "a 64-bit ELF machine";
        }
    }
    if (got >= 0x40 && head[0] == 'M' && head[1] == 'Z') {
        // The last four bytes of the 64-byte DOS header hold the PE header's offset, lowest byte
        // first: 80 00 00 00 is 0x80. The top byte is widened to unsigned so that its shift stays
        // out of an int's sign bit.
        const std::uint32_t peAt = head[0x3C] | (head[0x3D] << 8) | (head[0x3E] << 16) |
                                   (static_cast<std::uint32_t>(head[0x3F]) << 24);
        std::array<unsigned char, 6> pe{};
        file.clear();
        file.seekg(peAt);
        file.read(reinterpret_cast<char*>(pe.data()), pe.size());
        if (file.gcount() == 6 && pe[0] == 'P' && pe[1] == 'E' && pe[2] == 0 && pe[3] == 0) {
            // The machine follows the four signature bytes, lowest byte first: 64 86 reads as
            // 0x8664.
            const unsigned machine = pe[4] | (pe[5] << 8);
            if (machine == 0x14C) return "x86-win";
            if (machine == 0x8664) return "x86_64-win";
            if (machine == 0xAA64) return "arm64-win";
            return "a Windows machine";
        }
    }
    return "";
}

// The architecture folders a bundle holds, for the message when ours is missing.
std::string foldersIn(const fs::path& contents)
{
    std::string list;
    std::error_code failure;
    // With an error code given, a missing Contents folder yields no entries instead of throwing,
    // and the list stays empty.
    for (const fs::directory_entry& entry : fs::directory_iterator(contents, failure)) {
        if (!entry.is_directory(failure)) continue;
        const std::string name = entry.path().filename().string();
        if (name == "Resources") continue;
        list += (list.empty() ? "" : ", ") + name;
    }
    return list;
}

// Refuses anything but a regular file built for this architecture.
bool checkBinary(const fs::path& binary, std::string& error)
{
    std::error_code failure;
    // Links are followed, so a link to a regular file passes and a dangling one counts as missing.
    const fs::file_status status = fs::status(binary, failure);
    if (!fs::exists(status)) {
        error = binary.string() + " is missing";
        return false;
    }
    // This comes before builtFor opens the file, since opening a named pipe would wait for a
    // writer.
    if (!fs::is_regular_file(status)) {
        error = binary.string() + " is not a regular file";
        return false;
    }
    const std::string built = builtFor(binary);
    if (built.empty()) {
        error = binary.string() + " is no shared library (no ELF or PE header)";
        return false;
    }
    // Compared as text, so builtFor and vst3ArchitectureFolder must spell each architecture alike.
    if (built != vst3ArchitectureFolder()) {
        error = binary.string() + " is built for " + built + ", and this build of vexmora-host loads " +
                vst3ArchitectureFolder() + " binaries";
        return false;
    }
    return true;
}

}  // namespace

const char* vst3ArchitectureFolder()
{
#if defined(_WIN32) && defined(_WIN64)
    return "x86_64-win";
#elif defined(_WIN32)
    return "x86-win";
#elif defined(__x86_64__)
    return "x86_64-linux";
#elif defined(__aarch64__)
    return "aarch64-linux";
#elif defined(__i386__)
    return "i386-linux";
#else
    return "unknown-linux";
#endif
}

std::string findVst3Binary(const std::string& argument, std::string& error)
{
    // On x86_64 Linux, "/p/Foo.vst3/" leads to "/p/Foo.vst3/Contents/x86_64-linux/Foo.so".
    fs::path bundle(argument);
    // "Name.vst3/" names the same bundle as "Name.vst3".
    if (!bundle.has_filename()) bundle = bundle.parent_path();
    std::error_code failure;
    if (!fs::exists(bundle, failure)) {
        error = argument + " does not exist";
        return "";
    }
    if (!fs::is_directory(bundle, failure)) {
        if (!checkBinary(bundle, error)) return "";
        return bundle.string();
    }
    const fs::path contents = bundle / "Contents";
    const fs::path folder = contents / vst3ArchitectureFolder();
    // The binary carries the bundle's name without its extension.
    const fs::path binary = folder / (bundle.stem().string() + kBinaryExtension);
    // Tested before the binary, so that a bundle for other machines is answered with the
    // architectures it does hold rather than with a missing file.
    if (!fs::is_directory(folder, failure)) {
        const std::string others = foldersIn(contents);
        error = "the bundle " + argument + " has no " + folder.lexically_relative(bundle).generic_string() +
                " folder" + (others.empty() ? "" : " (it holds binaries for " + others + " only)");
        return "";
    }
    if (!checkBinary(binary, error)) return "";
    return binary.string();
}

}  // namespace vsthost
