// PLACEHOLDER: replaced by the resources work (generated factory bank).
#include "resources/embedded_resources.h"

std::span<const std::uint8_t> embeddedResource(const char*, int) { return {}; }
