// NsmClient where the build found no liblo: no session can be joined, and
// connect says so; the other members are never reached.
#include "standalone/nsm_client.h"

std::unique_ptr<NsmClient> NsmClient::connect(const std::string&, std::string& error)
{
    error = "NSM_URL is set, but this build of vexmora has no session-manager support (it was built without liblo)";
    return nullptr;
}

NsmClient::~NsmClient() = default;
int NsmClient::fd() const { return -1; }
void NsmClient::announce(const std::string&) {}
void NsmClient::take() {}
std::optional<NsmClient::Session> NsmClient::takeOpen() { return std::nullopt; }
std::vector<NsmClient::Request> NsmClient::takeRequests() { return {}; }
void NsmClient::replyOpen(bool, const std::string&) {}
void NsmClient::replySave(bool, const std::string&) {}
void NsmClient::setDirty(bool) {}
void NsmClient::setGuiShown(bool) {}
void NsmClient::reply(const char*, bool, const std::string&) {}
