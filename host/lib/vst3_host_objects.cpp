/*
 * Holds the objects a VST 3 plug-in calls back into, and the text conversions they need. The host
 * application makes messages and attribute lists, which count their references and free
 * themselves. The stream carries bytes through a cursor shared by reading, writing and seeking.
 * Parameter changes and events go into storage of fixed capacity, and a full container refuses new
 * entries instead of allocating. The component handler records what the plug-in reports, then
 * passes edits and restarts on to callbacks where they are set.
 */
#include "host/lib/vst3_host_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <variant>

namespace vsthost {

using namespace vst3;

namespace {

// queryInterface's answer: one reference on success, a null pointer on failure.
tresult answer(void** object, FUnknown* found)
{
    // The caller's pointer is set before the null test below, so a refused interface leaves null
    // there rather than an old value.
    if (!object) return kInvalidArgument;
    *object = found;
    if (!found) return kNoInterface;
    found->addRef();
    return kResultOk;
}

// A refcounted object the plug-in frees with release.
template <typename Interface>
class Counted : public Interface {
public:
    // The count starts at 1, the creator's own reference, so whoever makes an object must release
    // it once.
    uint32 VST3_API addRef() override { return ++references; }
    uint32 VST3_API release() override
    {
        // The new count is kept in a local because the member no longer exists after the delete.
        const uint32 left = --references;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Protected, so that outside code cannot delete the object past its count or put one on the
    // stack.
    virtual ~Counted() = default;

private:
    std::atomic<uint32> references{1};
};

// Values sit under their id together with their type. Setting an id again replaces value and type,
// and asking for another type than the stored one gives kResultFalse.
class AttributeList final : public Counted<IAttributeList> {
public:
    tresult VST3_API queryInterface(const TUID iid, void** object) override
    {
        return answer(object, sameUid(iid, FUnknown::iid) || sameUid(iid, IAttributeList::iid) ? this : nullptr);
    }
    tresult VST3_API setInt(AttrID id, int64 value) override { return put(id, value); }
    tresult VST3_API getInt(AttrID id, int64* value) override { return get(id, value); }
    tresult VST3_API setFloat(AttrID id, double value) override { return put(id, value); }
    tresult VST3_API getFloat(AttrID id, double* value) override { return get(id, value); }
    tresult VST3_API setString(AttrID id, const TChar* text) override
    {
        if (!text) return kInvalidArgument;
        std::u16string value;
        // Text past the limit of 1048576 units is cut, and the call still succeeds.
        for (std::size_t i = 0; text[i] && i < kLongestText; ++i) value += text[i];
        return put(id, value);
    }
    tresult VST3_API getString(AttrID id, TChar* text, uint32 sizeInBytes) override
    {
        const std::u16string* value = find<std::u16string>(id);
        // The size is in bytes but the copy is in units: 8 bytes hold 4 units, so at most 3 of
        // text and the terminator. Longer text is cut and still reported as a success.
        const uint32 units = sizeInBytes / sizeof(TChar);
        if (!value || !text || units == 0) return kResultFalse;
        const std::size_t copied = std::min<std::size_t>(value->size(), units - 1);
        std::copy_n(value->data(), copied, text);
        text[copied] = 0;
        return kResultOk;
    }
    tresult VST3_API setBinary(AttrID id, const void* data, uint32 size) override
    {
        // Null data with size 0 is accepted and stores an empty value.
        if (!data && size) return kInvalidArgument;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        return put(id, std::vector<std::uint8_t>(bytes, bytes + size));
    }
    tresult VST3_API getBinary(AttrID id, const void** data, uint32* size) override
    {
        // The plug-in gets a pointer into the stored vector, not a copy. It holds until the same
        // id is set again or the list is freed; setting other ids does not move it, as map entries
        // stay in place.
        const std::vector<std::uint8_t>* value = find<std::vector<std::uint8_t>>(id);
        if (!value || !data || !size) return kResultFalse;
        *data = value->data();
        *size = static_cast<uint32>(value->size());
        return kResultOk;
    }

private:
    static constexpr std::size_t kLongestText = 1 << 20;
    using Value = std::variant<int64, double, std::u16string, std::vector<std::uint8_t>>;

    template <typename T>
    tresult put(AttrID id, T value)
    {
        if (!id) return kInvalidArgument;
        values[id] = std::move(value);
        return kResultOk;
    }
    template <typename T>
    const T* find(AttrID id) const
    {
        if (!id) return nullptr;
        const auto found = values.find(id);
        // get_if gives null when the stored type differs from T, so a wrong type looks like a
        // missing id.
        return found == values.end() ? nullptr : std::get_if<T>(&found->second);
    }
    template <typename T>
    tresult get(AttrID id, T* value) const
    {
        const T* found = find<T>(id);
        if (!found || !value) return kResultFalse;
        *value = *found;
        return kResultOk;
    }

    std::map<std::string, Value> values;
};

// Owns one reference to its attribute list. getAttributes lends the list without adding one, so a
// plug-in that wants it beyond the message's life must call addRef itself.
class Message final : public Counted<IMessage> {
public:
    tresult VST3_API queryInterface(const TUID iid, void** object) override
    {
        return answer(object, sameUid(iid, FUnknown::iid) || sameUid(iid, IMessage::iid) ? this : nullptr);
    }
    FIDString VST3_API getMessageID() override { return id.c_str(); }
    void VST3_API setMessageID(FIDString text) override { id = text ? text : ""; }
    IAttributeList* VST3_API getAttributes() override { return attributes; }

private:
    ~Message() override { attributes->release(); }
    std::string id;
    AttributeList* attributes = new AttributeList;
};

}  // namespace

std::string utf8Text(const char16_t* text, std::size_t units)
{
    std::string out;
    for (std::size_t i = 0; i < units && text[i]; ++i) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The increment inside the sum
        // consumes the second half, and the loop then moves past it.
        char32_t code = text[i];
        // A surrogate pair makes one character; a lone half stands as U+FFFD.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;
        // One to four bytes by the size of the code, six bits in each byte after the first: U+00E9
        // becomes C3 A9.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

void copyUtf16(const std::string& text, char16_t* field, std::size_t units)
{
    // Without a single unit there is no room even for the terminator, so the field is left alone.
    if (units == 0) return;
    std::size_t out = 0;
    // One unit is held back for the terminator, so a field of 128 takes at most 127 units of text.
    for (std::size_t i = 0; i < text.size() && out + 1 < units;) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // These defaults stand when no branch below matches: a stray byte, or a sequence cut off
        // by the end of the text, becomes U+FFFD and only that one byte is consumed. C3 A9 takes
        // the two-byte branch and gives (3 << 6) | 0x29 = 0xE9.
        char32_t code = 0xFFFD;
        std::size_t length = 1;
        if (byte < 0x80) code = byte;
        else if ((byte >> 5) == 6 && i + 1 < text.size()) code = ((byte & 0x1F) << 6) | (text[i + 1] & 0x3F), length = 2;
        else if ((byte >> 4) == 14 && i + 2 < text.size())
            code = ((byte & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F), length = 3;
        else if ((byte >> 3) == 30 && i + 3 < text.size())
            code = ((byte & 0x07) << 18) | ((text[i + 1] & 0x3F) << 12) | ((text[i + 2] & 0x3F) << 6) |
                   (text[i + 3] & 0x3F),
            length = 4;
        i += length;
        if (code >= 0x10000) {
            // A pair needs two units besides the terminator. With 4 units and 2 used it no longer
            // fits, and the text ends there rather than with half a character.
            if (out + 2 >= units) break;
            field[out++] = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            field[out++] = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            field[out++] = static_cast<char16_t>(code);
        }
    }
    field[out] = 0;
}

std::string fieldText(const char* field, std::size_t size)
{
    // The search stops at the field's size, so a field filled to the last byte without a
    // terminator is read whole and no further.
    return std::string(field, std::find(field, field + size, '\0'));
}

std::string classIdText(const TUID cid)
{
    Uid uid{};
    // The size is taken from uid because cid, as a parameter, is only a pointer.
    std::memcpy(uid.bytes, cid, sizeof uid.bytes);
    char text[33];
    uidText(uid, text);
    return text;
}

tresult VST3_API MemoryStream::queryInterface(const TUID iid, void** object)
{
    return answer(object, sameUid(iid, FUnknown::iid) || sameUid(iid, IBStream::iid) ? this : nullptr);
}

std::int32_t MemoryStream::stepFor(int32 count) const
{
    // A positive largestStep caps how much one call moves. With 512, a request for 2000 bytes
    // moves 512 and reports that, so the plug-in has to go by the reported count and call again.
    // Zero or less means no cap.
    return largestStep > 0 ? std::min(count, largestStep) : count;
}

tresult VST3_API MemoryStream::read(void* buffer, int32 count, int32* done)
{
    if (done) *done = 0;
    if (count < 0 || (!buffer && count > 0)) return kInvalidArgument;
    // seek may leave the cursor past the end. With 100 bytes and the cursor at 150, the clamp
    // makes this 0 instead of -50.
    const std::int64_t left = std::max<std::int64_t>(0, static_cast<std::int64_t>(data.size()) - cursor);
    const auto moved = static_cast<int32>(std::min<std::int64_t>(stepFor(count), left));
    if (moved > 0) std::memcpy(buffer, data.data() + cursor, static_cast<std::size_t>(moved));
    cursor += moved;
    // A short read, even one of 0 bytes at the end, still returns kResultOk; the count alone tells
    // the plug-in that the data ran out.
    if (done) *done = moved;
    return kResultOk;
}

tresult VST3_API MemoryStream::write(void* buffer, int32 count, int32* done)
{
    if (done) *done = 0;
    if (count < 0 || (!buffer && count > 0)) return kInvalidArgument;
    constexpr std::int64_t kLargest = std::int64_t{1} << 30;
    const int32 moved = stepFor(count);
    if (cursor + moved > kLargest) return kResultFalse;
    const auto end = static_cast<std::size_t>(cursor + moved);
    // Writing inside the data overwrites and keeps the length. Writing beyond its end grows it,
    // and a gap left by seek is filled with zeros.
    if (end > data.size()) data.resize(end);
    if (moved > 0) std::memcpy(data.data() + cursor, buffer, static_cast<std::size_t>(moved));
    cursor += moved;
    if (done) *done = moved;
    return kResultOk;
}

tresult VST3_API MemoryStream::seek(int64 position, int32 mode, int64* result)
{
    // An unknown mode gives -1, which no valid base can be, and is refused below.
    const std::int64_t base = mode == IBStream::kIBSeekSet   ? 0
                              : mode == IBStream::kIBSeekCur ? cursor
                              : mode == IBStream::kIBSeekEnd ? static_cast<std::int64_t>(data.size())
                                                             : -1;
    if (base < 0) return kInvalidArgument;
    // Two readings of an offset from the end: with 100 bytes and a position of 10,
    // subtractsPosition lands on 90 and the plain sum on 110.
    if (mode == IBStream::kIBSeekEnd && fromEnd == SeekFromEnd::subtractsPosition) {
        // The smallest 64-bit value has no positive counterpart, so negating it would overflow.
        if (position == std::numeric_limits<std::int64_t>::min()) return kInvalidArgument;
        position = -position;
    }
    // The limit is compared by subtraction so that the test itself cannot overflow. A negative
    // position needs no such test, as base is never below 0 here. A refused seek leaves the cursor
    // where it was.
    if ((position > 0 && base > std::numeric_limits<std::int64_t>::max() - position) || base + position < 0)
        return kInvalidArgument;
    cursor = base + position;
    if (result) *result = cursor;
    return kResultOk;
}

tresult VST3_API MemoryStream::tell(int64* position)
{
    if (!position) return kInvalidArgument;
    *position = cursor;
    return kResultOk;
}

tresult VST3_API ParamValueQueue::queryInterface(const TUID iid, void** object)
{
    return answer(object, sameUid(iid, FUnknown::iid) || sameUid(iid, IParamValueQueue::iid) ? this : nullptr);
}

tresult VST3_API ParamValueQueue::getPoint(int32 index, int32* offset, ParamValue* value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= points.size() || !offset || !value) return kInvalidArgument;
    *offset = points[static_cast<std::size_t>(index)].offset;
    *value = points[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult VST3_API ParamValueQueue::addPoint(int32 offset, ParamValue value, int32* index)
{
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (offset < 0 || !(value >= 0.0 && value <= 1.0)) return kInvalidArgument;
    // Points stay sorted by offset, with one for each offset. With points at 0 and 64, adding 32
    // inserts at index 1, while adding 64 again only replaces that value, which works in a full
    // queue too.
    auto at = std::lower_bound(points.begin(), points.end(), offset,
                               [](const Point& point, int32 wanted) { return point.offset < wanted; });
    if (at != points.end() && at->offset == offset) {
        at->value = value;
    } else {
        if (points.size() == points.capacity()) return kResultFalse;  // never grows on the audio thread
        at = points.insert(at, Point{offset, value});
    }
    // The index holds only until a point with a smaller offset is inserted, which moves the later
    // ones up.
    if (index) *index = static_cast<int32>(at - points.begin());
    return kResultOk;
}

// Inside the parentheses the name means the parameter, so the member gets that many queues up
// front. queueFor hands out pointers into them, so the container must not be resized while they
// are in use.
ParameterChanges::ParameterChanges(std::size_t queues) : queues(queues) {}

ParamValueQueue* ParameterChanges::queueFor(ParamID id)
{
    // Only the first used queues belong to a parameter; the rest are spare, and their ids mean
    // nothing. A known id gets its existing queue back, so no parameter has two.
    for (std::size_t i = 0; i < used; ++i)
        if (queues[i].getParameterId() == id) return &queues[i];
    // With every queue taken the caller gets null and the change has no place to go.
    if (used == queues.size()) return nullptr;
    queues[used].reset(id);
    return &queues[used++];
}

tresult VST3_API ParameterChanges::queryInterface(const TUID iid, void** object)
{
    return answer(object, sameUid(iid, FUnknown::iid) || sameUid(iid, IParameterChanges::iid) ? this : nullptr);
}

IParamValueQueue* VST3_API ParameterChanges::getParameterData(int32 index)
{
    return index >= 0 && static_cast<std::size_t>(index) < used ? &queues[static_cast<std::size_t>(index)] : nullptr;
}

IParamValueQueue* VST3_API ParameterChanges::addParameterData(const ParamID* id, int32* index)
{
    if (!id) return nullptr;
    ParamValueQueue* queue = queueFor(*id);
    // The distance from the first queue is the index that getParameterData takes.
    if (queue && index) *index = static_cast<int32>(queue - queues.data());
    return queue;
}

tresult VST3_API EventList::queryInterface(const TUID iid, void** object)
{
    return answer(object, sameUid(iid, FUnknown::iid) || sameUid(iid, IEventList::iid) ? this : nullptr);
}

tresult VST3_API EventList::getEvent(int32 index, Event* event)
{
    if (index < 0 || static_cast<std::size_t>(index) >= events.size() || !event) return kInvalidArgument;
    // Copies the event's bytes whatever its type. A pointer inside it is copied as a pointer, so
    // what it points to must outlive the list's use of it.
    std::memcpy(event, &events[static_cast<std::size_t>(index)], sizeof(Event));
    return kResultOk;
}

tresult VST3_API EventList::addEvent(Event* event)
{
    if (!event) return kInvalidArgument;
    // Same rule as for points: a full list refuses the event, since growing would allocate.
    // Accepted events keep the order they came in and are not sorted.
    if (events.size() == events.capacity()) return kResultFalse;
    events.emplace_back();
    std::memcpy(&events.back(), event, sizeof(Event));
    return kResultOk;
}

tresult VST3_API ComponentHandler::queryInterface(const TUID iid, void** object)
{
    // Each interface is a base with its own function table, so the pointer must be cast to the
    // very one asked for. The cast for FUnknown also picks one of the several bases, which keeps
    // the answer the same each time.
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IComponentHandler::iid))
        return answer(object, static_cast<IComponentHandler*>(this));
    if (sameUid(iid, IComponentHandler2::iid)) return answer(object, static_cast<IComponentHandler2*>(this));
    if (sameUid(iid, IUnitHandler::iid)) return answer(object, static_cast<IUnitHandler*>(this));
    return answer(object, nullptr);
}

// One record shape serves all the calls: numbers that are not parameter ids, such as flags or a
// unit, travel in the id field and have to be cast back by the reader.
void ComponentHandler::record(HandlerCall::Kind kind, ParamID id, ParamValue value)
{
    calls.push_back(HandlerCall{kind, id, value});
}

tresult VST3_API ComponentHandler::beginEdit(ParamID id)
{
    record(HandlerCall::Kind::beginEdit, id);
    return kResultOk;
}

tresult VST3_API ComponentHandler::performEdit(ParamID id, ParamValue value)
{
    // Refused before recording, so neither the record nor onEdit sees a value outside 0 to 1, or
    // NaN.
    if (!(value >= 0.0 && value <= 1.0)) return kInvalidArgument;
    record(HandlerCall::Kind::performEdit, id, value);
    // Runs on the plug-in's calling thread and before it gets its answer, with the edit already
    // recorded.
    if (onEdit) onEdit(id, value);
    return kResultOk;
}

tresult VST3_API ComponentHandler::endEdit(ParamID id)
{
    record(HandlerCall::Kind::endEdit, id);
    return kResultOk;
}

tresult VST3_API ComponentHandler::restartComponent(int32 flags)
{
    record(HandlerCall::Kind::restart, static_cast<ParamID>(flags));
    if (onRestart) onRestart(flags);
    return kResultOk;
}

tresult VST3_API ComponentHandler::setDirty(TBool state)
{
    record(HandlerCall::Kind::dirty, state);
    return kResultOk;
}

tresult VST3_API ComponentHandler::notifyUnitSelection(int32 unitId)
{
    record(HandlerCall::Kind::unitSelection, static_cast<ParamID>(unitId));
    return kResultOk;
}

tresult VST3_API ComponentHandler::notifyProgramListChange(int32 listId, int32 program)
{
    // The list goes in the id field and the program in the value field.
    record(HandlerCall::Kind::programListChange, static_cast<ParamID>(listId), program);
    return kResultOk;
}

tresult VST3_API HostApplication::queryInterface(const TUID iid, void** object)
{
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IHostApplication::iid)) return answer(object, this);
    // The run loop is an object of its own, offered only when one is set; the added reference is
    // counted there, not here.
    if (runLoop && sameUid(iid, IRunLoop::iid)) return answer(object, runLoop);
    return answer(object, nullptr);
}

tresult VST3_API HostApplication::getName(String128 name)
{
    if (!name) return kInvalidArgument;
    copyUtf16("vexmora-host", name, 128);
    return kResultOk;
}

tresult VST3_API HostApplication::createInstance(TUID cid, TUID iid, void** object)
{
    if (!object) return kInvalidArgument;
    *object = nullptr;
    // Either id naming the interface is enough, as hosts accept.
    FUnknown* made = nullptr;
    // When the two ids name different interfaces, the message is tried first.
    if (sameUid(cid, IMessage::iid) || sameUid(iid, IMessage::iid)) made = new Message;
    else if (sameUid(cid, IAttributeList::iid) || sameUid(iid, IAttributeList::iid)) made = new AttributeList;
    if (!made) return kNoInterface;
    // A new object starts with one reference and a successful query adds the plug-in's, making 2;
    // the release below leaves 1. If the query fails, the same release drops the count to 0 and
    // frees the object, and the plug-in's pointer is null.
    const tresult result = made->queryInterface(iid, object);
    made->release();
    return result;
}

}  // namespace vsthost
