// The program as a client of a session manager speaking the NSM protocol
// over OSC (liblo, UDP): it announces itself to the server NSM_URL names,
// takes the session's folder and client id from /nsm/client/open, and hears
// /nsm/client/save and the optional GUI's show and hide requests; it tells the
// server when its state is dirty or clean and whether its window is shown.
// The messages are read only when the main loop calls take, on the main
// thread: none of this reaches the audio thread.
//
// A build without liblo has the class all the same, and connect says that
// this build cannot join a session.
//
// Threads: main thread only.
#pragma once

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
    // liblo's server and address handles (both pointers), and its message
    // handlers, known only where liblo is.
    NsmClient(void* server, void* serverAddress) : server(server), address(serverAddress) {}
    struct Handlers;
    friend struct Handlers;
    void reply(const char* path, bool done, const std::string& message);

    void* server;
    void* address;
    std::string refused;
    bool opened = false;
    std::optional<Session> pending;
    std::vector<Request> requests;
    std::optional<bool> dirtySent;
    std::optional<bool> guiSent;
};
