// Writes the factory bank that the module carries built in: 128 programs of
// 72 bytes (a 24-byte NUL-terminated name, zero-filled behind the terminator,
// then twelve little-endian IEEE single-precision values). Run by hand when
// the programs change; its output is kept in the source tree.
//
//   vexmora_make_factory_bank <output file>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kNumPrograms = 128;
constexpr int kNumValues = 12;
constexpr std::size_t kNameSize = 24;
constexpr std::size_t kProgramSize = kNameSize + kNumValues * 4;
static_assert(kProgramSize == 72 && kNumPrograms * kProgramSize == 9216);

struct FactoryProgram {
    const char* name;
    std::array<float, kNumValues> values;  // Tuning, Rate, Random, Mix, Timbre, Stereo,
                                          // Delay, Feedback, Volume, Dry, Fix, Gating
};

// The distinct programs; the last one, "Init", holds the parameter defaults.
constexpr FactoryProgram kDistinctPrograms[] = {
    {"Rombo",
     {0.21495327f, 0.9775701f, 0.38504672f, 0.19626169f, 0.052336447f, 0.80186915f, 0.29345796f, 0.4691589f,
      0.52897197f, 0.2f, 0.0f, 0.0f}},
    {"Beats",
     {0.1682243f, 0.38504672f, 0.69906545f, 0.9f, 0.1f, 0.71214956f, 0.4f, 0.82056075f, 0.27102804f, 0.1f, 1.0f,
      0.0f}},
    {"Crazy",
     {0.23551401f, 0.22429906f, 0.8411215f, 0.9f, 0.9327103f, 0.33271027f, 0.07102804f, 0.89345795f, 0.1682243f,
      0.1f, 1.0f, 0.0f}},
    {"Wagons Trail",
     {0.85794395f, 0.34579438f, 0.7869159f, 0.072897196f, 0.85233647f, 0.9028037f, 0.3813084f, 0.7495327f,
      0.21869159f, 0.1f, 0.0f, 0.0f}},
    {"Water Trip",
     {0.26915887f, 0.43738317f, 0.60747665f, 1.0f, 0.057943925f, 0.4f, 0.7626168f, 0.5102804f, 0.34579438f, 0.1f,
      0.0f, 0.0f}},
    {"Drone",
     {0.0f, 0.9869159f, 0.11588785f, 0.022429906f, 0.14579439f, 0.9457944f, 0.38317758f, 0.646729f, 0.48971963f,
      0.1f, 1.0f, 0.0f}},
    {"Under Shore",
     {0.26168224f, 0.4f, 0.39252338f, 0.9813084f, 0.018691588f, 0.41495326f, 0.54766357f, 0.7420561f, 0.36261684f,
      0.1f, 0.0f, 0.0f}},
    {"Future Groove",
     {1.0f, 0.37383178f, 0.75140184f, 0.34205607f, 0.33831775f, 0.07663552f, 0.009345794f, 0.93084115f,
      0.19252336f, 0.1f, 1.0f, 0.0f}},
    {"Space Adventure",
     {0.5046729f, 0.08224299f, 0.6224299f, 0.92523366f, 0.0f, 0.56448597f, 0.4785047f, 0.88785046f, 0.3719626f,
      0.1f, 0.0f, 0.0f}},
    {"Init", {0.3f, 0.1f, 0.4f, 0.9f, 0.1f, 0.4f, 0.4f, 0.4f, 0.1f, 0.1f, 0.0f, 1.0f}},
};
constexpr int kNumDistinct = sizeof kDistinctPrograms / sizeof kDistinctPrograms[0];
// The last three programs stay empty: no name, every value 0.0.
constexpr int kFirstEmptyProgram = 125;

void putProgram(std::uint8_t* record, const FactoryProgram& program)
{
    std::strncpy(reinterpret_cast<char*>(record), program.name, kNameSize - 1);
    for (int i = 0; i < kNumValues; ++i) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(program.values[i]);
        for (int byte = 0; byte < 4; ++byte) record[kNameSize + 4 * i + byte] = std::uint8_t(bits >> (8 * byte));
    }
}

std::vector<std::uint8_t> factoryBank()
{
    std::vector<std::uint8_t> bank(kNumPrograms * kProgramSize, 0);
    for (int i = 0; i < kFirstEmptyProgram; ++i)
        putProgram(&bank[i * kProgramSize], kDistinctPrograms[i < kNumDistinct ? i : kNumDistinct - 1]);
    return bank;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint8_t> bank = factoryBank();
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bank.data(), 1, bank.size(), file) == bank.size();
    if (std::fclose(file) != 0 || !written) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
