// The module as a host loads it: by a relative name, after which the host
// changes its folder. The bank file beside the module must still be found.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/vst2/aeffect.h"
#include "programs/bank_image.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

VstIntPtr VSTCALLBACK versionHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Back to the folder the test started in, whatever happens.
class FolderGuard {
public:
    FolderGuard() : saved(fs::current_path()) {}
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;
    ~FolderGuard() { fs::current_path(saved); }

private:
    fs::path saved;
};

TEST(ModulePath, TheBankFileIsFoundAfterTheHostLeavesTheFolderItLoadedFrom)
{
    TempFolder folder;
    fs::copy_file(VEXMORA_MODULE_FILE, folder.file("Vexmora.so"));
    std::string bank(kBankImageSize, '\0');
    std::strcpy(&bank[kParameterHeadSize], "Beside the module");
    writeText(folder.file("Vexmora.bnk"), bank);
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);

    const FolderGuard guard;
    fs::current_path(folder.path());
    void* module = ::dlopen("./Vexmora.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(module) << ::dlerror();
    fs::current_path("/");

    using Main = AEffect* (*)(audioMasterCallback);
    const auto main = reinterpret_cast<Main>(::dlsym(module, "VSTPluginMain"));
    ASSERT_TRUE(main);
    AEffect* effect = main(versionHost);
    ASSERT_TRUE(effect);
    char name[kVstMaxProgNameLen + 8] = {};
    effect->dispatcher(effect, effGetProgramNameIndexed, 0, 0, name, 0.0f);
    EXPECT_STREQ(name, "Beside the module");
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    ::dlclose(module);
}

}  // namespace
