/*
 * Plays the session server for a client under test, over UDP and on the caller's thread. liblo
 * calls onMessage only inside receive, and each message is queued in messages; waitFor takes the
 * first match out, while count leaves the queue's entries in place. The sending methods address
 * client, which an announce fills in, so the test must receive that announce before calling them.
 */
#include "tests/support/fake_nsm_server.h"

#include <cstdlib>

namespace {

void ignoreError(int, const char*, const char*) {}

// "/reply" and "/error" are named by the request they answer.
std::string keyOf(const FakeNsmServer::Message& message)
{
    // A "/reply" whose first string is "/nsm/client/open" gets the key "/reply /nsm/client/open".
    if ((message.path == "/reply" || message.path == "/error") && !message.strings.empty())
        return message.path + " " + message.strings.front();
    return message.path;
}

}  // namespace

FakeNsmServer::FakeNsmServer()
{
    // A null port lets liblo pick a free one; address then holds the resulting URL.
    server = lo_server_new_with_proto(nullptr, LO_UDP, ignoreError);
    if (!server) return;
    // Null path and types match every message.
    lo_server_add_method(server, nullptr, nullptr, onMessage, this);
    if (char* url = lo_server_get_url(server)) {
        address = url;
        std::free(url);
    }
}

FakeNsmServer::~FakeNsmServer()
{
    if (client) lo_address_free(client);
    if (server) lo_server_free(server);
}

int FakeNsmServer::onMessage(const char* path, const char* types, lo_arg** arguments, int count, lo_message message,
                             void* self)
{
    FakeNsmServer& nsm = *static_cast<FakeNsmServer*>(self);
    Message kept{path, {}, {}};
    for (int i = 0; i < count; ++i) {
        if (types[i] == LO_STRING) kept.strings.emplace_back(&arguments[i]->s);
        if (types[i] == LO_INT32) kept.numbers.push_back(arguments[i]->i);
    }
    if (kept.path == "/nsm/server/announce") {
        // A repeated announce replaces the address, so the old one is freed first.
        if (nsm.client) lo_address_free(nsm.client);
        char* source = lo_address_get_url(lo_message_get_source(message));
        nsm.client = lo_address_new_from_url(source);
        std::free(source);
    }
    nsm.messages.push_back(std::move(kept));
    return 0;
}

void FakeNsmServer::receive(std::chrono::milliseconds timeout)
{
    // Waits up to timeout for the first message, then drains those already queued without waiting.
    if (lo_server_recv_noblock(server, int(timeout.count())) <= 0) return;
    while (lo_server_recv_noblock(server, 0) > 0) {
    }
}

std::optional<FakeNsmServer::Message> FakeNsmServer::takeMatching(const std::string& path)
{
    for (auto message = messages.begin(); message != messages.end(); ++message) {
        // A bare "/reply" also matches, whatever request it answers.
        if (keyOf(*message) != path && message->path != path) continue;
        Message found = std::move(*message);
        messages.erase(message);
        return found;
    }
    return std::nullopt;
}

std::optional<FakeNsmServer::Message> FakeNsmServer::waitFor(const std::string& path, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        receive(std::chrono::milliseconds(0));
        if (std::optional<Message> found = takeMatching(path)) return found;
        // Checked after a look at the queue, so a zero timeout still finds what has arrived; the
        // wait below lasts up to 20 ms and can overrun the deadline by about that much.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        receive(std::chrono::milliseconds(20));
    }
}

int FakeNsmServer::count(const std::string& path)
{
    // Takes in the waiting messages first, so that the count includes them.
    receive(std::chrono::milliseconds(0));
    int found = 0;
    for (const Message& message : messages) found += keyOf(message) == path || message.path == path;
    return found;
}

void FakeNsmServer::acceptAnnounce()
{
    // Sent from server, so the client sees the reply come from the address it announced to.
    lo_send_from(client, server, LO_TT_IMMEDIATE, "/reply", "ssss", "/nsm/server/announce", "welcome",
                 "vexmora-fake-nsm", ":server-control:optional-gui:");
}

void FakeNsmServer::open(const std::string& path, const std::string& displayName, const std::string& clientId)
{
    lo_send_from(client, server, LO_TT_IMMEDIATE, "/nsm/client/open", "sss", path.c_str(), displayName.c_str(),
                 clientId.c_str());
}

void FakeNsmServer::save() { lo_send_from(client, server, LO_TT_IMMEDIATE, "/nsm/client/save", ""); }
void FakeNsmServer::showGui() { lo_send_from(client, server, LO_TT_IMMEDIATE, "/nsm/client/show_optional_gui", ""); }
void FakeNsmServer::hideGui() { lo_send_from(client, server, LO_TT_IMMEDIATE, "/nsm/client/hide_optional_gui", ""); }
