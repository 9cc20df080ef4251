// The state the host keeps: the record of bank image (learned controllers
// included) and current program, moved through the host's streams in loops
// of whatever sizes they take; an empty, short, long or damaged stream is
// refused whole and changes nothing.
#include <span>

#include "clap/clap_effect.h"
#include "edge/program_state.h"
#include "edge/stream_io.h"

namespace clapedge {

bool ClapEffect::saveState(const clap::OutputStream& stream)
{
    checkMainThread("state save");
    if (!stream.write) return false;
    const std::vector<std::uint8_t> record = captureProgramState(effect);
    return writeWholeStream(
        [&](const void* buffer, std::int64_t size) {
            return stream.write(&stream, buffer, static_cast<std::uint64_t>(size));
        },
        record);
}

bool ClapEffect::loadState(const clap::InputStream& stream)
{
    checkMainThread("state load");
    if (!stream.read) return false;
    const auto bytes = readWholeStream([&](void* buffer, std::int64_t size) {
        return stream.read(&stream, buffer, static_cast<std::uint64_t>(size));
    });
    if (!bytes) {
        warn("Vexmora: the host's state stream failed or holds more than a state");
        return false;
    }
    if (!restoreProgramState(effect, *bytes)) {
        warn("Vexmora: the state is not Vexmora's or is damaged; nothing was changed");
        return false;
    }
    // The host set what it saved: nothing of it to send back (the audio
    // side owns what the host heard, and takes the new values as heard).
    hostRestored = true;
    programChanged = true;
    if (initialised && hostTable->requestCallback) hostTable->requestCallback(hostTable);
    return true;
}

}  // namespace clapedge
