/*
 * Turns JACK's status bits into phrases by walking a table, and puts them into the longer message
 * for a server that did not answer.
 */
#include "standalone/jack_status.h"

#include <cstdlib>

namespace {

struct StatusBit {
    jack_status_t bit;
    const char* words;
};

// Phrases come out in table order: JackFailure with JackServerFailed gives "the operation failed;
// no JACK server could be reached".
constexpr StatusBit kStatusBits[] = {
    {JackFailure, "the operation failed"},
    {JackInvalidOption, "an option was not valid"},
    {JackNameNotUnique, "the client name was taken"},
    {JackServerStarted, "a server was started"},
    {JackServerFailed, "no JACK server could be reached"},
    {JackServerError, "the server could not be talked to"},
    {JackNoSuchClient, "no such client"},
    {JackLoadFailure, "an internal client could not be loaded"},
    {JackInitFailure, "an internal client could not be set up"},
    {JackShmFailure, "shared memory could not be reached"},
    {JackVersionError, "the server speaks another protocol version"},
    {JackBackendError, "the server's back-end failed"},
    {JackClientZombie, "the client was turned into a zombie"},
};

}  // namespace

std::string jackStatusWords(jack_status_t status)
{
    std::string words;
    for (const StatusBit& entry : kStatusBits) {
        if ((status & entry.bit) == 0) continue;
        if (!words.empty()) words += "; ";
        words += entry.words;
    }
    // Reached with no words when status is 0 or has only bits the table lacks.
    return words.empty() ? "no reason given" : words;
}

std::string noServerMessage(jack_status_t status)
{
    // libjack looks for the server named in this variable, so the suggested commands must start
    // one of that name: "studio" gives "jackd -n studio". Unset or empty adds nothing.
    const char* named = std::getenv("JACK_DEFAULT_SERVER");
    const std::string server = named && *named ? std::string(" -n ") + named : std::string();
    return "Vexmora: cannot connect to a JACK server: " + jackStatusWords(status) +
           ".\n"
           "Vexmora never starts a server itself. Start one first, for example:\n"
           "  jackd" + server + " -d alsa -r 48000 -p 256      (a sound card)\n"
           "  jackd" + server + " -d dummy -r 48000 -p 256     (no sound card)\n"
           "or through your desktop's JACK control program, then run vexmora again.\n";
}
