#include "lv2/factory_defaults.h"

#include <cstring>

#include "platform/system/system_services.h"
#include "programs/bank_image.h"

namespace lv2bundle {

namespace {

// The factory bank as the modules carry it (the Windows module's resource
// type and id).
constexpr char kFactoryBankType[] = "Bank";
constexpr int kFactoryBankId = 174;

struct Defaults {
    Defaults()
    {
        const auto bank = systemServices().moduleResource(kFactoryBankType, kFactoryBankId);
        ProgramRecord first{};
        if (bank.size() >= sizeof first) std::memcpy(&first, bank.data(), sizeof first);
        std::memcpy(values, first.values, sizeof values);
    }
    float values[kControlPortCount];
};

}  // namespace

const float (&factoryDefaults())[kControlPortCount]
{
    static const Defaults defaults;
    return defaults.values;
}

}  // namespace lv2bundle
