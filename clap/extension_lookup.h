// The instance's extension tables by id; null for an id we do not answer.
// Any thread.
#pragma once

namespace clapedge {

const void* extensionFor(const char* id);

}  // namespace clapedge
