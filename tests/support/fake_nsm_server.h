// A session manager of our own for the tests of NSM clients (Debian ships
// none): an OSC server on liblo at a free UDP port of this machine, whose
// url() the client gets in NSM_URL. It keeps every message it receives,
// answers the announce, and sends the open, save and GUI requests the test
// asks for to the client that announced.
//
// Threads: the test's thread only.
#pragma once

#include <lo/lo.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

class FakeNsmServer {
public:
    struct Message {
        std::string path;
        std::vector<std::string> strings;  // the string arguments, in order
        std::vector<int> numbers;          // the 32-bit integer arguments, in order
    };

    FakeNsmServer();
    ~FakeNsmServer();
    FakeNsmServer(const FakeNsmServer&) = delete;
    FakeNsmServer& operator=(const FakeNsmServer&) = delete;

    bool ok() const { return server != nullptr; }
    const std::string& url() const { return address; }

    // The first message with this path not taken yet, waiting up to timeout
    // for it; nothing when it did not come. For "/reply" and "/error", path
    // may name the request answered: "/reply /nsm/client/save".
    std::optional<Message> waitFor(const std::string& path,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Messages with this path that came so far and were not taken.
    int count(const std::string& path);

    // To the client that announced last: the announce's answer, and requests.
    void acceptAnnounce();
    void open(const std::string& path, const std::string& displayName, const std::string& clientId);
    void save();
    void showGui();
    void hideGui();

private:
    static int onMessage(const char* path, const char* types, lo_arg** arguments, int count, lo_message message,
                         void* self);
    void receive(std::chrono::milliseconds timeout);
    std::optional<Message> takeMatching(const std::string& path);

    lo_server server = nullptr;
    std::string address;
    lo_address client = nullptr;
    std::deque<Message> messages;
};
