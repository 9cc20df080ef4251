/*
 * Speaks the session manager's OSC protocol over one liblo server and the manager's address. The
 * program calls connect, then announce, then take whenever the socket may have messages. The
 * handlers run inside take, on the caller's thread, and only record what arrived or refuse it; the
 * caller then collects it through refusal, takeOpen and takeRequests and answers with the reply
 * methods. Nothing is handled between calls to take.
 */
#include "standalone/nsm_client.h"

#include <lo/lo.h>
#include <unistd.h>

#include <cstring>

namespace {

// Each capability announced here has its counterpart below: setDirty sends the dirty state, and
// the show and hide requests with setGuiShown serve the optional window.
constexpr const char* kCapabilities = ":dirty:optional-gui:";
constexpr int kApiMajor = 1;
constexpr int kApiMinor = 2;
constexpr int kGeneralError = -1;  // the protocol's ERR_GENERAL

// liblo reports a broken incoming message here; it is dropped, nothing else.
void ignoreServerError(int, const char*, const char*) {}

}  // namespace

// Being nested, these functions can reach NsmClient's private members while having the plain
// signature liblo calls. Returning 0 tells liblo that the message has been dealt with.
struct NsmClient::Handlers {
    static int onError(const char*, const char*, lo_arg** arguments, int, lo_message, void* self);
    static int onOpen(const char*, const char*, lo_arg** arguments, int, lo_message, void* self);
    static int onRequest(const char* path, const char*, lo_arg**, int, lo_message, void* self);
};

std::unique_ptr<NsmClient> NsmClient::connect(const std::string& url, std::string& error)
{
    lo_address address = lo_address_new_from_url(url.c_str());
    if (!address) {
        error = "NSM_URL \"" + url + "\" is not an OSC address";
        return nullptr;
    }
    // A null port lets liblo choose a free one; the protocol must match that of the manager's
    // address, as messages are sent from this server.
    lo_server server = lo_server_new_with_proto(nullptr, lo_address_get_protocol(address), ignoreServerError);
    if (!server) {
        lo_address_free(address);
        error = "cannot open a socket for the session manager's messages";
        return nullptr;
    }
    // From here the client owns both handles. Its heap address stays the same when the unique_ptr
    // is moved, so it can serve as the handlers' self pointer.
    std::unique_ptr<NsmClient> client(new NsmClient(server, address));
    // Typed methods: a message with other arguments is not ours and is dropped.
    lo_server_add_method(server, "/error", "sis", Handlers::onError, client.get());
    // The type string guarantees three strings, which is why onOpen can index its arguments
    // unchecked; onError relies on "sis" in the same way.
    lo_server_add_method(server, "/nsm/client/open", "sss", Handlers::onOpen, client.get());
    lo_server_add_method(server, "/nsm/client/save", "", Handlers::onRequest, client.get());
    lo_server_add_method(server, "/nsm/client/show_optional_gui", "", Handlers::onRequest, client.get());
    lo_server_add_method(server, "/nsm/client/hide_optional_gui", "", Handlers::onRequest, client.get());
    return client;
}

NsmClient::~NsmClient()
{
    lo_server_free(server);
    lo_address_free(address);
}

int NsmClient::fd() const { return lo_server_get_socket_fd(server); }

// Returns without waiting for an answer. Sending from our own server makes its port the return
// address, so the manager's answer arrives through take.
void NsmClient::announce(const std::string& executable)
{
    lo_send_from(address, server, LO_TT_IMMEDIATE, "/nsm/server/announce", "sssiii", "Vexmora", kCapabilities,
                 executable.c_str(), kApiMajor, kApiMinor, int(::getpid()));
}

void NsmClient::take()
{
    // Drains the socket, since several messages may be waiting after one wake-up; a timeout of 0
    // keeps the call from blocking.
    while (lo_server_recv_noblock(server, 0) > 0) {
    }
}

std::optional<NsmClient::Session> NsmClient::takeOpen()
{
    std::optional<Session> session = std::move(pending);
    // A moved-from optional still holds a value, so without this the next call would report
    // another session.
    pending.reset();
    return session;
}

// Requests come out in order of arrival and repeats are kept, so two saves get two replies.
std::vector<NsmClient::Request> NsmClient::takeRequests()
{
    std::vector<Request> taken;
    taken.swap(requests);
    return taken;
}

int NsmClient::Handlers::onError(const char*, const char*, lo_arg** arguments, int, lo_message, void* self)
{
    NsmClient& client = *static_cast<NsmClient*>(self);
    // Only an error that answers our announcement counts as a refusal; errors about other messages
    // are ignored. OSC strings lie inline in the argument, hence the address of s.
    if (std::strcmp(&arguments[0]->s, "/nsm/server/announce") == 0)
        client.refused = &arguments[2]->s;
    return 0;
}

int NsmClient::Handlers::onOpen(const char*, const char*, lo_arg** arguments, int, lo_message, void* self)
{
    NsmClient& client = *static_cast<NsmClient*>(self);
    // Without the switch capability a session is opened once; a second open
    // is refused rather than mixed into the first.
    if (client.opened) {
        lo_send_from(client.address, client.server, LO_TT_IMMEDIATE, "/error", "sis", "/nsm/client/open",
                     kGeneralError, "Vexmora cannot switch sessions; restart it");
        return 0;
    }
    client.opened = true;
    // No reply is sent yet: the program calls replyOpen once it has loaded its files and is
    // running, or has failed to.
    client.pending = Session{&arguments[0]->s, &arguments[1]->s, &arguments[2]->s};
    return 0;
}

int NsmClient::Handlers::onRequest(const char* path, const char*, lo_arg**, int, lo_message, void* self)
{
    NsmClient& client = *static_cast<NsmClient*>(self);
    // Anything that is neither save nor show counts as hide, which holds only while connect
    // registers just these three paths here.
    const Request request = std::strcmp(path, "/nsm/client/save") == 0 ? Request::save
                            : std::strcmp(path, "/nsm/client/show_optional_gui") == 0 ? Request::showGui
                                                                                       : Request::hideGui;
    client.requests.push_back(request);
    return 0;
}

// Success and failure differ in both address and arguments; the path tells the manager which
// request is being answered.
void NsmClient::reply(const char* path, bool done, const std::string& message)
{
    if (done)
        lo_send_from(address, server, LO_TT_IMMEDIATE, "/reply", "ss", path, message.c_str());
    else
        lo_send_from(address, server, LO_TT_IMMEDIATE, "/error", "sis", path, kGeneralError, message.c_str());
}

void NsmClient::replyOpen(bool done, const std::string& message) { reply("/nsm/client/open", done, message); }
void NsmClient::replySave(bool done, const std::string& message) { reply("/nsm/client/save", done, message); }

// The main loop calls this on every idle, so a message goes out only when the state differs from
// the one last sent.
void NsmClient::setDirty(bool dirty)
{
    if (dirtySent == dirty) return;
    dirtySent = dirty;
    lo_send_from(address, server, LO_TT_IMMEDIATE, dirty ? "/nsm/client/is_dirty" : "/nsm/client/is_clean", "");
}

// Skips repeats as setDirty does, so callers may report the window's state without checking
// whether it changed.
void NsmClient::setGuiShown(bool shown)
{
    if (guiSent == shown) return;
    guiSent = shown;
    lo_send_from(address, server, LO_TT_IMMEDIATE, shown ? "/nsm/client/gui_is_shown" : "/nsm/client/gui_is_hidden",
                 "");
}
