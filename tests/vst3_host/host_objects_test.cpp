// The objects our host hands a VST 3 plug-in, as a plug-in sees them
// through the interface: streams that move a few bytes a call, queues that
// keep points in order, lists of fixed room, messages made on request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "host/lib/vst3_host_objects.h"

using namespace vsthost;
using namespace vst3;

namespace {

// What a careful plug-in does: read until the stream has no more, whatever
// each call moves.
std::vector<std::uint8_t> readAll(IBStream& stream, int32 ask)
{
    // The caller must not ask for more than 16, the size of the buffer below.
    std::vector<std::uint8_t> bytes;
    for (;;) {
        std::uint8_t buffer[16];
        // Set afresh on every turn, so a read that leaves the count untouched ends the loop
        // instead of appending the last piece again.
        int32 done = -1;
        EXPECT_EQ(stream.read(buffer, ask, &done), kResultOk);
        if (done <= 0) return bytes;
        bytes.insert(bytes.end(), buffer, buffer + done);
    }
}

}  // namespace

TEST(Vst3MemoryStream, MovesAtMostItsStepAndEndsWithZeroBytesRead)
{
    std::vector<std::uint8_t> image(100);
    // The bytes run from 1 to 100, all different, so a piece lost, repeated or out of order shows
    // in the comparison.
    std::iota(image.begin(), image.end(), std::uint8_t{1});
    // Steps such as 7 do not divide 100: fourteen reads move 98 bytes and the last one moves 2.
    for (int32 step = 1; step <= 7; ++step) {
        MemoryStream stream(image, step);
        std::uint8_t buffer[16];
        int32 done = 0;
        ASSERT_EQ(stream.read(buffer, 16, &done), kResultOk);
        EXPECT_EQ(done, step);
        // The read above has moved the position, so the stream goes back to the start before it is
        // read whole.
        ASSERT_EQ(stream.seek(0, IBStream::kIBSeekSet, nullptr), kResultOk);
        EXPECT_EQ(readAll(stream, 16), image) << "step " << step;

        MemoryStream written({}, step);
        for (std::size_t at = 0; at < image.size();) {
            ASSERT_EQ(written.write(image.data() + at, static_cast<int32>(image.size() - at), &done), kResultOk);
            // A write that moved nothing would keep this loop running for ever, so the test stops
            // there.
            ASSERT_GT(done, 0);
            at += static_cast<std::size_t>(done);
        }
        EXPECT_EQ(written.bytes(), image);
    }
}

TEST(Vst3MemoryStream, SeeksWithinAndBeyondButNeverBeforeTheStart)
{
    MemoryStream stream(std::vector<std::uint8_t>(10, 7));
    int64 at = -1;
    EXPECT_EQ(stream.seek(0, IBStream::kIBSeekEnd, &at), kResultOk);
    EXPECT_EQ(at, 10);
    EXPECT_EQ(stream.seek(-4, IBStream::kIBSeekCur, &at), kResultOk);
    EXPECT_EQ(at, 6);
    // This seek and the next, whose mode is none of the three, must fail and leave the position
    // alone; tell then still gives 6.
    EXPECT_NE(stream.seek(-1, IBStream::kIBSeekSet, &at), kResultOk);
    EXPECT_NE(stream.seek(0, 3, &at), kResultOk);
    EXPECT_EQ(stream.tell(&at), kResultOk);
    EXPECT_EQ(at, 6);
    // Past the end: reads find nothing, a write fills the gap with zeros.
    ASSERT_EQ(stream.seek(12, IBStream::kIBSeekSet, nullptr), kResultOk);
    std::uint8_t byte = 1;
    int32 done = -1;
    EXPECT_EQ(stream.read(&byte, 1, &done), kResultOk);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(stream.write(&byte, 1, &done), kResultOk);
    // Ten bytes, two zeros for the gap at 10 and 11, and the byte written at 12 make 13.
    ASSERT_EQ(stream.bytes().size(), 13u);
    EXPECT_EQ(stream.bytes()[11], 0);
    EXPECT_NE(stream.read(nullptr, 4, &done), kResultOk);
    EXPECT_NE(stream.write(&byte, -1, &done), kResultOk);

    // Here a seek from the end takes the position away from the size: 10 - 3 gives 7, while 11
    // would land at -1 and is refused.
    MemoryStream other(std::vector<std::uint8_t>(10, 7), 0, SeekFromEnd::subtractsPosition);
    EXPECT_EQ(other.seek(3, IBStream::kIBSeekEnd, &at), kResultOk);
    EXPECT_EQ(at, 7) << "the other hosts' reading of a seek from the end";
    EXPECT_NE(other.seek(11, IBStream::kIBSeekEnd, &at), kResultOk);
}

TEST(Vst3ParameterChanges, QueuesKeepPointsInOrderAndOneQueueAnId)
{
    // Room for two queues; the third id below finds none left.
    ParameterChanges changes(2);
    const ParamID first = 5, second = 9, third = 11;
    int32 index = -1;
    IParamValueQueue* queue = changes.addParameterData(&first, &index);
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(changes.addParameterData(&first, &index), queue) << "the same id has one queue";
    EXPECT_NE(changes.addParameterData(&second, &index), nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(changes.addParameterData(&third, &index), nullptr) << "beyond its room";
    EXPECT_EQ(changes.getParameterCount(), 2);

    struct Case {
        int32 offset;
        double value;
        int32 index;  // where it lands
    };
    // The index is where the point lands at that moment: 40 goes in at 0, 10 goes before it, 20
    // between them at 1, and the second 10 replaces the first at 0. The point at 40 has by then
    // moved to 2.
    for (const Case& c : {Case{40, 0.4, 0}, Case{10, 0.1, 0}, Case{20, 0.2, 1}, Case{10, 0.15, 0}})
        EXPECT_EQ(queue->addPoint(c.offset, c.value, &index) == kResultOk && index == c.index, true) << c.offset;
    ASSERT_EQ(queue->getPointCount(), 3) << "a point at a taken offset replaces it";
    int32 offset = 0;
    double value = 0;
    // In this table the index is the position to read from, no longer the place of landing.
    const Case expected[] = {{10, 0.15, 0}, {20, 0.2, 1}, {40, 0.4, 2}};
    for (const Case& c : expected) {
        ASSERT_EQ(queue->getPoint(c.index, &offset, &value), kResultOk);
        EXPECT_EQ(offset, c.offset);
        EXPECT_EQ(value, c.value);
    }
    // NaN is tried as well because it compares false with both bounds, so a check for below 0 or
    // above 1 alone would let it in.
    for (const double bad : {-0.1, 1.5, std::nan("")}) EXPECT_NE(queue->addPoint(50, bad, &index), kResultOk);
    EXPECT_NE(queue->addPoint(-1, 0.5, &index), kResultOk);
    // Three points are held, at 0 to 2. That index 3 is empty also shows that the refused points
    // were not stored.
    EXPECT_NE(queue->getPoint(3, &offset, &value), kResultOk);

    ParamValueQueue small(2);
    EXPECT_EQ(small.addPoint(1, 0.5, nullptr), kResultOk);
    EXPECT_EQ(small.addPoint(2, 0.5, nullptr), kResultOk);
    EXPECT_EQ(small.addPoint(3, 0.5, nullptr), kResultFalse) << "full: the point is refused, nothing grows";
    // Offset 2 is already taken, so its value changes and no room is needed.
    EXPECT_EQ(small.addPoint(2, 0.7, nullptr), kResultOk) << "a replacement still fits";

    changes.clear();
    EXPECT_EQ(changes.getParameterCount(), 0);
    EXPECT_EQ(changes.getParameterData(0), nullptr);
}

TEST(Vst3EventList, CopiesWholeEventsUpToItsRoom)
{
    EventList list(2);
    Event event{};
    event.type = Event::kNoteOnEvent;
    event.sampleOffset = 17;
    event.noteOn.pitch = 60;
    EXPECT_EQ(list.addEvent(&event), kResultOk);
    // The same record is altered and added again; had the list kept a pointer, its first event
    // would now read 61.
    event.noteOn.pitch = 61;
    EXPECT_EQ(list.addEvent(&event), kResultOk);
    EXPECT_EQ(list.addEvent(&event), kResultFalse);
    Event out{};
    ASSERT_EQ(list.getEvent(0, &out), kResultOk);
    EXPECT_EQ(out.sampleOffset, 17);
    EXPECT_EQ(out.noteOn.pitch, 60) << "the list holds a copy, not the caller's record";
    EXPECT_NE(list.getEvent(2, &out), kResultOk);
    EXPECT_NE(list.addEvent(nullptr), kResultOk);
}

TEST(Vst3HostApplication, MakesMessagesWithAttributesAndAnswersOnlyItsInterfaces)
{
    HostApplication application;
    String128 name{};
    ASSERT_EQ(application.getName(name), kResultOk);
    EXPECT_EQ(utf8Text(name, 128), "vexmora-host");

    TUID messageId, attributesId;
    std::memcpy(messageId, IMessage::iid.bytes, 16);
    std::memcpy(attributesId, IAttributeList::iid.bytes, 16);
    void* made = nullptr;
    // The first id names the class to make and the second the interface wanted, which is why the
    // cast from void pointer below fits.
    ASSERT_EQ(application.createInstance(messageId, messageId, &made), kResultOk);
    auto* message = static_cast<IMessage*>(made);
    message->setMessageID("state");
    EXPECT_STREQ(message->getMessageID(), "state");
    // The list is used only while the message is alive and is not released here; the one release
    // below is the message's.
    IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(attributes, nullptr);
    const std::uint8_t blob[] = {1, 2, 3};
    EXPECT_EQ(attributes->setBinary("bank", blob, 3), kResultOk);
    EXPECT_EQ(attributes->setInt("program", 5), kResultOk);
    // The call hands out a pointer to the bytes instead of filling a buffer, so they are compared
    // before the message is released.
    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(attributes->getBinary("bank", &data, &size), kResultOk);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::memcmp(data, blob, 3), 0);
    int64 program = 0;
    EXPECT_EQ(attributes->getInt("program", &program), kResultOk);
    EXPECT_EQ(program, 5);
    EXPECT_NE(attributes->getFloat("program", nullptr), kResultOk) << "another type is no answer";
    const char16_t text[] = u"Grüße";
    EXPECT_EQ(attributes->setString("name", text), kResultOk);
    // Three units are six bytes, and the size passed below is in bytes: room for two letters and
    // the closing zero.
    TChar small[3];
    ASSERT_EQ(attributes->getString("name", small, sizeof small), kResultOk);
    EXPECT_EQ(utf8Text(small, 3), "Gr") << "cut to the bytes given, with its zero";
    message->release();

    ASSERT_EQ(application.createInstance(attributesId, attributesId, &made), kResultOk);
    static_cast<IAttributeList*>(made)->release();
    // A message asked for as an attribute list is refused. The pointer still held the list
    // released above, so finding it null shows that the failed call cleared it.
    EXPECT_NE(application.createInstance(messageId, attributesId, &made), kResultOk);
    EXPECT_EQ(made, nullptr);

    TUID runLoopId;
    std::memcpy(runLoopId, IRunLoop::iid.bytes, 16);
    EXPECT_NE(application.queryInterface(runLoopId, &made), kResultOk) << "no run loop until one is given";
    EXPECT_EQ(made, nullptr);
}

TEST(Vst3Texts, Utf16AndUtf8RoundTripAndCutToTheField)
{
    // The units count the closing zero, so 5 leave four characters of "-14.0 dB". The picture
    // character takes two units: after "ab" it would need 5 with the zero, and only 4 are given.
    struct Case {
        std::string text;
        std::size_t units;
        std::string expected;
    };
    const Case cases[] = {{"30.0 Hz", 128, "30.0 Hz"},
                          {"-14.0 dB", 5, "-14."},
                          {"Grüße 🎛", 128, "Grüße 🎛"},
                          {"ab🎛", 4, "ab"},  // a pair that does not fit stays out whole
                          {"", 1, ""}};
    for (const Case& c : cases) {
        // Left unset on purpose of the check: the text read back is right only if copyUtf16 writes
        // its own closing zero.
        char16_t field[128];
        copyUtf16(c.text, field, c.units);
        EXPECT_EQ(utf8Text(field, c.units), c.expected) << c.text;
    }
    // Half a surrogate pair is no character and comes out as U+FFFD, the bytes EF BF BD. The
    // expected literal is split because "b" would otherwise be read as another digit of the hex
    // escape.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0};
    EXPECT_EQ(utf8Text(lone, 4), "a\xEF\xBF\xBD" "b");
    // A field filled to its last byte has no closing zero, so the length given must end the text.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(fieldText(unterminated, 4), "abcd");
}
