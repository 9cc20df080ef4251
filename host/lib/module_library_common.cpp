/*
 * Holds what module loading shares between the platforms: the moves that keep one owner per
 * handle, and the explanation for a module this build cannot load. For the latter the file's own
 * header is read to tell its system, width and processor, which are compared with this build's.
 * The platform's open() asks for that text only after its loader has failed.
 */
#include <cstdint>
#include <fstream>
#include <utility>
#include <vector>

#include "host/lib/module_library.h"

namespace vsthost {

namespace {

enum class System { linux, windows };

struct ModuleKind {
    System system;
    int bits;
    bool sameProcessor;  // as this build runs on (x86 of either width)
};

#if defined(_WIN32)
constexpr ModuleKind kThisBuild{System::windows, int(sizeof(void*) * 8), true};
#else
constexpr ModuleKind kThisBuild{System::linux, int(sizeof(void*) * 8), true};
#endif

// Goes from the highest byte down: the bytes 64 86 (hexadecimal) give 0x86, then 0x8664. The cast
// to an unsigned byte stops a negative char from spreading its sign bits. The caller makes sure
// that at + size lies within bytes.
std::uint32_t littleEndian(const std::vector<char>& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

// What the file's header says it is: a PE image's machine, or an ELF
// object's class and machine; nothing for anything else.
bool kindOf(const std::string& path, ModuleKind& kind)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> head(4096);
    file.read(head.data(), std::streamsize(head.size()));
    // A file that cannot be opened leaves nothing here, so both size checks below fail and the
    // answer is false.
    head.resize(std::size_t(file.gcount()));
    if (head.size() >= 0x40 && head[0] == 'M' && head[1] == 'Z') {
        const std::uint32_t at = littleEndian(head, 0x3C, 4);
        if (at + 6 > head.size() || head[at] != 'P' || head[at + 1] != 'E') return false;
        const std::uint32_t machine = littleEndian(head, at + 4, 2);
        // Any machine but 0x14C is put down as 64-bit; for an unknown one that does no harm, as
        // foreignModule then never mentions the width.
        kind = {System::windows, machine == 0x14C ? 32 : 64, machine == 0x14C || machine == 0x8664};
        return true;
    }
    if (head.size() >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
        const std::uint32_t machine = littleEndian(head, 18, 2);
        kind = {System::linux, head[4] == 1 ? 32 : 64, machine == 3 || machine == 62};
        return true;
    }
    return false;
}

std::string nameOf(const ModuleKind& kind)
{
    return std::to_string(kind.bits) + "-bit " + (kind.system == System::windows ? "Windows" : "Linux");
}

// The tool that loads modules of this kind, as a source tree builds it.
std::string toolFor(const ModuleKind& kind)
{
    if (kind.system == System::linux)
        return kind.bits == 64 ? "the Linux vexmora-host (build/linux/host/vexmora-host)"
                               : "a 32-bit Linux host (this tree builds none)";
    // For a 32-bit Windows module, a Linux build answers "the 32-bit vexmora-host.exe
    // (build/windows/host/vexmora-host.exe, under Wine)".
    return "the " + std::to_string(kind.bits) + "-bit vexmora-host.exe (build/" +
           (kind.bits == 32 ? "windows" : "windows64") + "/host/vexmora-host.exe" +
           (kThisBuild.system == System::linux ? ", under Wine)" : ")");
}

}  // namespace

std::string ModuleLibrary::foreignModule(const std::string& path)
{
    ModuleKind kind{};
    if (!kindOf(path, kind)) return {};
    const std::string loaded = "cannot load " + path + ": it is a ";
    // Tested before system and width, because no tool of this tree would help with another
    // processor.
    if (!kind.sameProcessor)
        return loaded + (kind.system == System::windows ? "Windows" : "Linux") +
               " module for another kind of processor than this vexmora-host runs on";
    // The right kind of module failed for some other reason; the empty text lets the caller give
    // the loader's own.
    if (kind.system == kThisBuild.system && kind.bits == kThisBuild.bits) return {};
    return loaded + nameOf(kind) + " module, and this vexmora-host is the " + nameOf(kThisBuild) + " one: run " +
           toolFor(kind) + " on it";
}

ModuleLibrary::~ModuleLibrary() { release(); }

// The source is left null, so its destructor releases nothing.
ModuleLibrary::ModuleLibrary(ModuleLibrary&& other) noexcept : handle(std::exchange(other.handle, nullptr)) {}

ModuleLibrary& ModuleLibrary::operator=(ModuleLibrary&& other) noexcept
{
    // Moving onto itself would otherwise release the module and lose it.
    if (this != &other) {
        release();
        handle = std::exchange(other.handle, nullptr);
    }
    return *this;
}

}  // namespace vsthost
