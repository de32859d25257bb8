/*
 * Checks the read-only stream over the built-in pictures, and then the messages that exceptions
 * carry. The stream's bytes are compared with the picture files in the source tree, and its seek
 * limits, reference count and unimplemented operations are tested. CreateResourceStream hands out
 * a stream with one reference, which StreamRef gives back when a test ends, even if an assertion
 * ends it early.
 */
#include "Mimics/DrawingD2D/ResourceStream.h"
#include "Mimics/DrawingD2D/Win32Exception.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "platform/SystemMessages.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using Drawing::Windows::CreateResourceStream;
using Drawing::Windows::ResourceStream;
using Drawing::Windows::StreamStat;

// A file that cannot be opened gives an empty vector rather than an error.
std::vector<char> SourcePicture(const char* name)
{
    std::string path = ZV_TEST_DATA_DIR;
    path += "/../../src/Mimics/DrawingD2D/resources/";
    path += name;
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Holds the creation reference.
struct StreamRef {
    ResourceStream* stream = nullptr;
    ~StreamRef()
    {
        // Still null if the stream could not be created.
        if (stream != nullptr)
            stream->Release();
    }
};

TEST(ResourceStreamTest, BuiltInPicturesReadBackWhole)
{
    struct Case {
        uint32_t id;
        const char* file;
        int size;
    };
    for (const Case& item : {Case{331, "331.png", 32}, Case{332, "332.png", 50}}) {
        SCOPED_TRACE(item.file);
        StreamRef ref;
        ASSERT_EQ(CreateResourceStream(item.id, &ref.stream), S_OK);
        StreamStat stat;
        // The flag is needed: without it Stat answers E_NOTIMPL, as a later test shows.
        ASSERT_EQ(ref.stream->Stat(&stat, Drawing::Windows::kStatFlagNoName), S_OK);
        EXPECT_EQ(stat.type, 3u);
        const std::vector<char> expected = SourcePicture(item.file);
        ASSERT_EQ(stat.size, expected.size());

        // Room for 16 bytes more than the picture has, so the read must stop at its end by itself
        // and report the smaller count.
        std::vector<char> bytes(expected.size() + 16);
        uint32_t read = 0;
        EXPECT_EQ(ref.stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &read), S_OK);
        ASSERT_EQ(read, expected.size());
        bytes.resize(read);
        EXPECT_EQ(bytes, expected);
        QImage image;
        ASSERT_TRUE(
            image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG"));
        EXPECT_EQ(image.width(), item.size);
        EXPECT_EQ(image.height(), item.size);
    }
}

TEST(ResourceStreamTest, ReadAndSeekStayWithinTheResource)
{
    StreamRef ref;
    // The number may also be given as text.
    ASSERT_EQ(CreateResourceStream("332", &ref.stream), S_OK);
    ResourceStream& stream = *ref.stream;
    StreamStat stat;
    ASSERT_EQ(stream.Stat(&stat, Drawing::Windows::kStatFlagNoName), S_OK);
    const int64_t size = static_cast<int64_t>(stat.size);
    const std::vector<char> expected = SourcePicture("332.png");

    char buffer[100];
    uint32_t read = 0;
    // Ten bytes before the end a read of 100 gets 10, and the next one gets 0. Both answer S_OK,
    // so a caller recognises the end by the count alone.
    ASSERT_EQ(stream.Seek(size - 10, Drawing::Windows::kStreamSeekSet, nullptr), S_OK);
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer), &read), S_OK);
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(std::memcmp(buffer, expected.data() + size - 10, 10), 0);
    EXPECT_EQ(stream.Read(buffer, sizeof(buffer), &read), S_OK);
    EXPECT_EQ(read, 0u);

    struct SeekCase {
        int64_t offset;
        uint32_t origin;
        HRESULT result;
        int64_t positionAfter; // where the next byte is read from
    };
    // The rows run in order on one stream, and a relative offset counts from the position of the
    // row before: 4 + 3 = 7, then 7 - 8 is below zero, fails and leaves 7, then 7 - 7 = 0. The
    // position may equal the size but not pass it.
    const SeekCase cases[] = {
        {size, Drawing::Windows::kStreamSeekSet, S_OK, size},
        {size + 1, Drawing::Windows::kStreamSeekSet, E_INVALIDARG, size},
        {4, Drawing::Windows::kStreamSeekSet, S_OK, 4},
        {3, Drawing::Windows::kStreamSeekCurrent, S_OK, 7},
        {-8, Drawing::Windows::kStreamSeekCurrent, E_INVALIDARG, 7},
        {-7, Drawing::Windows::kStreamSeekCurrent, S_OK, 0},
        // Offsets at the ends of their range fail instead of wrapping.
        {3, Drawing::Windows::kStreamSeekSet, S_OK, 3},
        {std::numeric_limits<int64_t>::max(), Drawing::Windows::kStreamSeekCurrent, E_INVALIDARG, 3},
        {std::numeric_limits<int64_t>::min(), Drawing::Windows::kStreamSeekCurrent, E_INVALIDARG, 3},
    };
    // Seek does not write the new position here, even on success, which is why the loop finds it
    // by reading a byte.
    uint64_t untouched = 12345;
    for (const SeekCase& item : cases) {
        SCOPED_TRACE(item.offset);
        EXPECT_EQ(stream.Seek(item.offset, item.origin, &untouched), item.result);
        EXPECT_EQ(untouched, 12345u);
        // Read one byte to learn the position, then step back.
        char byte = 0;
        stream.Read(&byte, 1, &read);
        // At the end nothing is read, so the position has not moved and needs no step back.
        if (item.positionAfter < size) {
            ASSERT_EQ(read, 1u);
            EXPECT_EQ(byte, expected[static_cast<std::size_t>(item.positionAfter)]);
            stream.Seek(-1, Drawing::Windows::kStreamSeekCurrent, nullptr);
        } else {
            EXPECT_EQ(read, 0u);
        }
    }
}

TEST(ResourceStreamTest, WritingOperationsAreNotImplemented)
{
    // Collects the fatal report that each of these calls makes, so the test runs on and can count
    // them.
    TestSupport::RecordingFatalReporter reports;
    StreamRef ref;
    ASSERT_EQ(CreateResourceStream(331, &ref.stream), S_OK);
    ResourceStream& stream = *ref.stream;
    StreamStat stat;
    ResourceStream* clone = nullptr;
    // A braced list is evaluated from left to right, so results[i] and recorded[i] belong to the
    // same call. Seeking from the end, an unknown origin and Stat without its flag are refused
    // just like the writing calls.
    const HRESULT results[] = {
        stream.Seek(0, Drawing::Windows::kStreamSeekEnd, nullptr),
        stream.Seek(0, 7, nullptr),
        stream.Stat(&stat, 0),
        stream.Write("x", 1, nullptr),
        stream.SetSize(1),
        stream.CopyTo(&stream, 1, nullptr, nullptr),
        stream.Commit(0),
        stream.Revert(),
        stream.LockRegion(0, 1, 0),
        stream.UnlockRegion(0, 1, 0),
        stream.Clone(&clone),
    };
    const std::vector<FatalErrorReport> recorded = reports.Reports();
    // Exactly one report per call. This must hold before the loop indexes both lists side by side.
    ASSERT_EQ(recorded.size(), std::size(results));
    for (std::size_t i = 0; i < std::size(results); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i], E_NOTIMPL);
        EXPECT_EQ(recorded[i].expression, u"Not implemented.");
    }
    EXPECT_EQ(clone, nullptr);
}

TEST(ResourceStreamTest, ReferencesCountFromOne)
{
    StreamRef ref;
    ASSERT_EQ(CreateResourceStream(331, &ref.stream), S_OK);
    // Both calls return the new count. The creation reference stays with StreamRef.
    EXPECT_EQ(ref.stream->AddRef(), 2u);
    EXPECT_EQ(ref.stream->Release(), 1u);
}

TEST(ResourceStreamTest, MissingPictureAnswersNameNotFound)
{
    // Starts as a non-null value that is not dereferenced, so the null check below proves that the
    // failed call cleared it.
    ResourceStream* stream = reinterpret_cast<ResourceStream*>(0x1);
    EXPECT_EQ(CreateResourceStream(999, &stream), static_cast<HRESULT>(0x80070716u));
    EXPECT_EQ(stream, nullptr);
}

TEST(PageEngineExceptionTest, MessagesAreKept)
{
    const Drawing::Exception fromText(u"scrollSize must be >= 0");
    EXPECT_EQ(fromText.GetMessage(), u"scrollSize must be >= 0");
    // what() gives a fixed text whatever the message is, so the real message has to be read
    // through GetMessage().
    EXPECT_STREQ(fromText.what(), "Unknown exception");

    Drawing::StringBuffer text(u"Could not find a Map with the corresponding identifier.");
    const Drawing::Exception fromString(std::move(text));
    EXPECT_EQ(fromString.GetMessage(), u"Could not find a Map with the corresponding identifier.");

    // Built from an error code, the exception takes the system's text for that code as its
    // message. Code 0 gives an empty message.
    const Drawing::Windows::Win32Exception accessDenied(5);
    const auto systemText = platform::SystemMessageText(5);
    ASSERT_TRUE(systemText.has_value());
    EXPECT_EQ(accessDenied.GetMessage().View(), std::u16string_view(*systemText));
    EXPECT_FALSE(accessDenied.GetMessage().IsEmpty());
    EXPECT_TRUE(Drawing::Windows::Win32Exception(0).GetMessage().IsEmpty());

    // A handler for the base class still gets the system's text.
    try {
        throw Drawing::Windows::Win32Exception(5);
    } catch (const Drawing::Exception& caught) {
        EXPECT_EQ(caught.GetMessage(), accessDenied.GetMessage());
    }
}

} // namespace
