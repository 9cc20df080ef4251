// What a host's scan does with the module, timed: load it, enter it, ask the
// factory everything, make the effect, ask it its buses and parameters, and
// let it all go again. Between the two marker look-ups (which a system-call
// trace shows) come the factory's answers, which must touch no file.
// Usage: vst3_scan_probe MODULE; prints the milliseconds the scan took.
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/vst3/component.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/factory.h"

using namespace vst3;

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    const auto start = std::chrono::steady_clock::now();
    void* library = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (!library) return 1;
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(library, kModuleEntryName));
    auto exitModule = reinterpret_cast<ModuleExitProc>(dlsym(library, kModuleExitName));
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(library, kGetFactoryName));
    if (!entry || !exitModule || !getFactory || !entry(library)) return 1;

    access("/vexmora-scan-factory-begins", F_OK);
    IPluginFactory* factory = getFactory();
    if (!factory) return 1;
    PFactoryInfo info{};
    factory->getFactoryInfo(&info);
    void* object = nullptr;
    if (factory->queryInterface(IPluginFactory3::iid.bytes, &object) != kResultOk) return 1;
    auto* factory3 = static_cast<IPluginFactory3*>(object);
    factory3->setHostContext(nullptr);
    PClassInfo classInfo{};
    PClassInfo2 classInfo2{};
    PClassInfoW classInfoW{};
    for (int32 i = 0; i < factory->countClasses(); ++i) {
        factory->getClassInfo(i, &classInfo);
        factory3->getClassInfo2(i, &classInfo2);
        factory3->getClassInfoUnicode(i, &classInfoW);
    }
    factory3->release();
    access("/vexmora-scan-factory-ends", F_OK);

    if (factory->createInstance(classInfo.cid, IComponent::iid.bytes, &object) != kResultOk) return 1;
    auto* component = static_cast<IComponent*>(object);
    component->initialize(nullptr);
    BusInfo bus{};
    for (MediaType type : {kAudio, kEvent})
        for (BusDirection direction : {kInput, kOutput})
            for (int32 i = 0; i < component->getBusCount(type, direction); ++i)
                component->getBusInfo(type, direction, i, &bus);
    if (component->queryInterface(IEditController::iid.bytes, &object) == kResultOk) {
        auto* controller = static_cast<IEditController*>(object);
        ParameterInfo parameter{};
        for (int32 i = 0; i < controller->getParameterCount(); ++i) controller->getParameterInfo(i, &parameter);
        controller->release();
    }
    component->terminate();
    component->release();
    factory->release();
    exitModule();
    dlclose(library);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.2f\n", ms);
    return 0;
}
