/*
 * Tests how picture files become bitmaps: the cache that shares a bitmap per path, the decoding of
 * frames, the scaling of large ones, the shared padlock and the paint check of the graphic
 * objects. Images are reference counted and handed out through out pointers, so a successful load
 * is matched by a Release, and what the cache answers depends on when the last reference goes. The
 * picture files are written at run time into temporary directories.
 */
#include "Mimics/DrawingD2D/AppGraphicObjects.h"
#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/FakeImage.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

using namespace Drawing;
using Drawing::Windows::AppGraphicObjects;
using Drawing::Windows::CreateImageFromFrame;
using Drawing::Windows::D2DBitmap;
using Drawing::Windows::LoadBitmapFromFile;
using Drawing::Windows::LoadLockBitmap;

// Three 1 x 1 frames: red, blue, red.
QByteArray ThreeFrameGif()
{
    const unsigned char header[]
        = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF};
    // The length is passed explicitly, because the data contains zero bytes that would otherwise
    // end the string.
    QByteArray gif(reinterpret_cast<const char*>(header), sizeof header);
    // The frames differ only in the byte chosen by this index. With 0, 1, 0 a decoder that got
    // stuck on one frame would show a wrong colour.
    for (int index : {0, 1, 0}) {
        const unsigned char frame[] = {
            0x21, 0xF9, 4,
            0,    10,   0,
            0,    0, // 0.1 s, no transparency
            0x2C, 0,    0,
            0,    0,    1,
            0,    1,    0,
            0, // 1 x 1 at the origin
            2,    2,    static_cast<unsigned char>(index == 0 ? 0x44 : 0x4C),
            0x01, 0,
        };
        gif.append(reinterpret_cast<const char*>(frame), sizeof frame);
    }
    gif.append(';');
    return gif;
}

class D2DBitmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any image work, so the tests do not depend on another one having set up Qt.
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(_dir.isValid());
    }

    std::u16string PathOf(const char* name) const { return _dir.filePath(QString::fromLatin1(name)).toStdU16String(); }

    void WritePng(const std::u16string& path, int width, int height) const
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(qRgb(0, 128, 0));
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // load.
        ASSERT_TRUE(image.save(QString::fromStdU16String(path), "PNG"));
    }

    QTemporaryDir _dir;
    TestSupport::RecordingFatalReporter _reports;
};

TEST_F(D2DBitmapTest, SamePathLoadsOnceWhileHeld)
{
    const std::u16string path = PathOf("a.png");
    WritePng(path, 10, 20);

    IImage* first = nullptr;
    ASSERT_EQ(LoadBitmapFromFile(path.c_str(), &first), S_OK);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), Vector(10, 20));
    EXPECT_EQ(first->GetFrameCount(), 1u);

    // The file changes, but the held bitmap is answered again.
    WritePng(path, 30, 40);
    IImage* second = nullptr;
    ASSERT_EQ(LoadBitmapFromFile(path.c_str(), &second), S_OK);
    // The file is now 30 x 40, but the same object comes back and so still reports 10 x 20.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->GetSize(), Vector(10, 20));
    // Two loads took two references to one object, and both must go before the path is decoded
    // again.
    second->Release();
    first->Release();

    // Released by everyone: the next load decodes the file anew.
    IImage* third = nullptr;
    ASSERT_EQ(LoadBitmapFromFile(path.c_str(), &third), S_OK);
    EXPECT_EQ(third->GetSize(), Vector(30, 40));
    third->Release();
    EXPECT_TRUE(_reports.Empty());
}

TEST_F(D2DBitmapTest, LoadReleasesWhatTheOutPointerHeld)
{
    const std::u16string path = PathOf("b.png");
    WritePng(path, 4, 4);
    auto* previous = new TestSupport::FakeImage(1, 1);
    previous->AddRef(); // kept by the test to watch the count
    IImage* image = previous;
    ASSERT_EQ(LoadBitmapFromFile(path.c_str(), &image), S_OK);
    // The count was 2 when the load began; the load gives up the reference held by the out
    // pointer, which leaves the test's own.
    EXPECT_EQ(previous->RefCount(), 1);
    EXPECT_NE(image, previous);
    image->Release();
    previous->Release();
}

TEST_F(D2DBitmapTest, MissingFileFailsAndCachesNothing)
{
    const std::u16string path = PathOf("missing.png");
    IImage* image = nullptr;
    EXPECT_EQ(LoadBitmapFromFile(path.c_str(), &image), static_cast<HRESULT>(0x80070002u));
    EXPECT_EQ(image, nullptr);

    // The same path must load once the file exists, so the failure before may not be remembered.
    WritePng(path, 5, 6);
    ASSERT_EQ(LoadBitmapFromFile(path.c_str(), &image), S_OK);
    EXPECT_EQ(image->GetSize(), Vector(5, 6));
    image->Release();
}

TEST_F(D2DBitmapTest, UndecodableFileFails)
{
    const std::u16string path = PathOf("broken.png");
    QFile file(QString::fromStdU16String(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    IImage* image = nullptr;
    // Any failure code will do here, unlike for the missing file, where one exact value is
    // expected.
    EXPECT_TRUE(FAILED(LoadBitmapFromFile(path.c_str(), &image)));
    EXPECT_EQ(image, nullptr);
}

TEST_F(D2DBitmapTest, AnimatedFileReportsItsFrames)
{
    const std::u16string path = PathOf("three.gif");
    QFile file(QString::fromStdU16String(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ThreeFrameGif());
    file.close();

    IImage* image = nullptr;
    ASSERT_EQ(LoadBitmapFromFile(path.c_str(), &image), S_OK);
    ASSERT_EQ(image->GetFrameCount(), 3u);
    auto* bitmap = dynamic_cast<D2DBitmap*>(image);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetFrame(0).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap->GetFrame(1).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(bitmap->GetFrame(2).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(bitmap->GetFrame(1).format(), QImage::Format_ARGB32_Premultiplied);
    // Index 3 is one past the last frame and gives a null image instead of failing.
    EXPECT_TRUE(bitmap->GetFrame(3).isNull());
    image->Release();
}

TEST_F(D2DBitmapTest, LargeFramesAreScaledDownKeepingTheirAspect)
{
    struct Case {
        int width;
        int height;
        int expectedWidth;
        int expectedHeight;
    };
    // The longer side is limited to 4096 and the other follows: 5000 x 1000 shrinks by 4096 /
    // 5000, and 1000 becomes 819.2, kept as 819. A side of exactly 4096 stays, and small frames
    // are not enlarged.
    const Case cases[] = {
        {5000, 1000, 4096, 819},
        {1000, 5000, 819, 4096},
        {4096, 4096, 4096, 4096},
        {300, 200, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // Starts in another format than the expected one, so the format check proves a conversion
        // even for frames that keep their size.
        QImage frame(c.width, c.height, QImage::Format_RGB32);
        frame.fill(Qt::gray);
        QImage result;
        ASSERT_EQ(CreateImageFromFrame(frame, 0, result), S_OK);
        EXPECT_EQ(result.width(), c.expectedWidth);
        EXPECT_EQ(result.height(), c.expectedHeight);
        EXPECT_EQ(result.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

TEST_F(D2DBitmapTest, PadlockIsLoadedOnceForTheProcess)
{
    IImage* first = nullptr;
    IImage* second = nullptr;
    ASSERT_EQ(LoadLockBitmap(&first), S_OK);
    ASSERT_EQ(LoadLockBitmap(&second), S_OK);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetSize(), Vector(32, 32));
    first->Release();
    second->Release();
    // The cache keeps its own reference.
    IImage* third = nullptr;
    ASSERT_EQ(LoadLockBitmap(&third), S_OK);
    EXPECT_EQ(third, first);
    third->Release();
}

// A holder made before anything of the bitmaps, so static destruction
// releases its bitmap last.
ObjectRef<IImage>& EarlyStaticHolder()
{
    // Built on the first call. Statics are destroyed in reverse order of construction, so the exit
    // test must call this before it loads a bitmap.
    static ObjectRef<IImage> holder;
    return holder;
}

TEST(D2DBitmapExitTest, BitmapsReleasedDuringStaticDestructionFindTheirCache)
{
    // A fresh process: the order in which the statics came to be matters.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process. Codes 2 and 3 mark a failed set-up and leave through
    // _Exit, which skips static destructors; std::exit runs them, so 0 is reached only if
    // releasing the kept bitmap at that point goes well. The directory is removed by hand because
    // std::exit does not destroy locals.
    EXPECT_EXIT(
        {
            ObjectRef<IImage>& holder = EarlyStaticHolder();
            IImage* padlock = nullptr;
            if (LoadLockBitmap(&padlock) != S_OK)
                std::_Exit(2);
            padlock->Release();
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("kept.png"));
            QImage image(2, 2, QImage::Format_ARGB32);
            image.fill(qRgb(0, 128, 0));
            IImage* kept = nullptr;
            if (!image.save(path, "PNG") || LoadBitmapFromFile(path.toStdU16String().c_str(), &kept) != S_OK)
                std::_Exit(3);
            holder = ObjectRef<IImage>::Adopt(kept);
            dir.remove();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(D2DBitmapTest, GraphicObjectsCheckPaintingAndKeepThePadlock)
{
    EXPECT_TRUE(AppGraphicObjects::CanPaint());

    int calls = 0;
    AppGraphicObjects objects([&](const char16_t*, int) { ++calls; });
    EXPECT_EQ(calls, 0);
    // The padlock is stored under the null key. Its presence is asserted first, because operator[]
    // below would insert an empty entry if it were missing.
    ASSERT_EQ(objects._sharedTextures.count(nullptr), 1u);
    EXPECT_EQ(objects._sharedTextures[nullptr].size(), QSize(32, 32));

    std::u16string message;
    int exitCode = 0;
    // The second argument replaces the paint check with one that fails. The callback here only
    // records and returns, so the constructor carries on after reporting and must still leave the
    // shared textures empty.
    AppGraphicObjects failing(
        [&](const char16_t* text, int code) {
            message = text;
            exitCode = code;
        },
        [] { return false; });
    EXPECT_EQ(exitCode, 5);
    EXPECT_EQ(message,
              u"Cannot launch KIVO. It seems Platform update for Windows 7 SP1 (KB2670838) isn't "
              u"installed on this computer.");
    EXPECT_TRUE(failing._sharedTextures.empty());
}

} // namespace
