// The program as a client of a session manager speaking the NSM protocol
// over OSC (liblo, UDP): it announces itself to the server NSM_URL names,
// takes the session's folder and client id from /nsm/client/open, and hears
// /nsm/client/save and the optional GUI's show and hide requests; it tells the
// server when its state is dirty or clean and whether its window is shown.
// The messages are read only when the main loop calls take, on the main
// thread: none of this reaches the audio thread.
//
// Threads: main thread only.
#pragma once

#include <lo/lo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class NsmClient {
public:
    // What /nsm/client/open hands over.
    struct Session {
        std::string path;  // where the client keeps its files (we make a folder of it)
        std::string displayName;
        std::string clientId;  // the client's JACK name
    };
    enum class Request { save, showGui, hideGui };

    // A client of the server at url (NSM_URL), with a socket of its own;
    // null with the reason in error when url is not an OSC address.
    static std::unique_ptr<NsmClient> connect(const std::string& url, std::string& error);
    ~NsmClient();
    NsmClient(const NsmClient&) = delete;
    NsmClient& operator=(const NsmClient&) = delete;

    // The socket the main loop polls.
    int fd() const;
    // /nsm/server/announce, with the capabilities dirty and optional-gui.
    void announce(const std::string& executable);
    // Handles the messages that are waiting, without waiting.
    void take();

    // The server's answer to the announce: its error, when it refused.
    const std::string& refusal() const { return refused; }
    // The session to open, once it has come (handed out once).
    std::optional<Session> takeOpen();
    // Requests since the last call, in their order.
    std::vector<Request> takeRequests();

    void replyOpen(bool done, const std::string& message);
    void replySave(bool done, const std::string& message);
    // Sent only when it changes (and the first time).
    void setDirty(bool dirty);
    void setGuiShown(bool shown);

private:
    NsmClient(lo_server server, lo_address serverAddress) : server(server), address(serverAddress) {}
    static int onError(const char*, const char*, lo_arg**, int, lo_message, void*);
    static int onOpen(const char*, const char*, lo_arg**, int, lo_message, void*);
    static int onRequest(const char*, const char*, lo_arg**, int, lo_message, void*);
    void reply(const char* path, bool done, const std::string& message);

    lo_server server;
    lo_address address;
    std::string refused;
    bool opened = false;
    std::optional<Session> pending;
    std::vector<Request> requests;
    std::optional<bool> dirtySent;
    std::optional<bool> guiSent;
};
