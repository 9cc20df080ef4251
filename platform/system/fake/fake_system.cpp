/*
 * Implements the system services on the maps, queues and flags of one shared FakeSystem. A test
 * sets these fields through fakeSystem(), and the code under test reaches the same object through
 * systemServices(), so whatever either side changes the other sees until reset.
 */
#include "platform/system/fake/fake_system.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "resources/embedded_resources.h"

namespace {
std::string settingsKey(const std::string& keyPath, const std::string& valueName) { return keyPath + '|' + valueName; }
}  // namespace

std::span<const std::uint8_t> FakeSystem::moduleResource(const char* type, int id)
{
    // Checked before the lookup, which builds a std::string from type and must not be given null.
    if (!type) return {};
    if (bitmapsRunOutOfMemory && std::string_view(type) == "BITMAP") throw std::bad_alloc();
    auto found = resources.find({type, id});
    // The span points into the stored vector, so it lasts only until that entry is changed or
    // reset.
    return found == resources.end() ? embeddedResource(type, id) : std::span<const std::uint8_t>(found->second);
}

std::uint32_t FakeSystem::readSettingsNumber(const std::string& keyPath, const std::string& valueName)
{
    // A failed read looks the same as a value never written: both give 0.
    if (settingsFail) return 0;
    auto found = settings.find(settingsKey(keyPath, valueName));
    return found == settings.end() ? 0 : found->second;
}

bool FakeSystem::writeSettingsNumber(const std::string& keyPath, const std::string& valueName, std::uint32_t number)
{
    if (settingsFail) return false;
    settings[settingsKey(keyPath, valueName)] = number;
    return true;
}

MessageAnswer FakeSystem::showMessage(const std::string& text, const std::string& caption, MessageButtons buttons)
{
    messages.push_back({text, caption, buttons, MessageOwner::window()});
    // The message is recorded first, so the callback finds it in messages and can still queue its
    // answer.
    if (whileShowing) whileShowing();
    // An ok box takes nothing from answers.
    if (buttons == MessageButtons::ok) return MessageAnswer::ok;
    if (answers.empty()) return MessageAnswer::no;
    MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::vector<std::uint8_t>> FakeSystem::readFile(const std::string& path, std::size_t maxBytes)
{
    auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    const std::vector<std::uint8_t>& content = found->second;
    // A longer file is cut to its first maxBytes bytes, without an error.
    return std::vector<std::uint8_t>(content.begin(), content.begin() + std::min(maxBytes, content.size()));
}

bool FakeSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (filesFail) return false;
    files[path].assign(bytes.begin(), bytes.end());
    return true;
}

// Clears the failure flags, queued answers and whileShowing too.
void FakeSystem::reset() { *this = FakeSystem(); }

FakeSystem& fakeSystem()
{
    static FakeSystem instance;
    return instance;
}

SystemServices& systemServices() { return fakeSystem(); }
