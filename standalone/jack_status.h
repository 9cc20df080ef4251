// Why a JACK client could not be opened, in words a user can act on.
#pragma once

#include <string>

#include <jack/types.h>

// Each bit of status that is set, as a phrase, joined by "; ".
std::string jackStatusWords(jack_status_t status);

// The lines printed when no server could be reached: the status in words and
// how to start a server.
std::string noServerMessage(jack_status_t status);
