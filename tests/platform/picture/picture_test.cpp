/*
 * Checks the picture loader. LoadPictureFile chooses a decoder from the file name's extension,
 * while DecodePicture decodes bytes of a named format under DecodeOptions that can limit the kept
 * area, demand a complete file or point at a stop flag. Each result holds either a picture or an
 * error string, and the tests look for parts of those strings. The pictures are built at run time
 * by test_pictures.h, and PictureFileTest writes them into a temporary folder so that loading
 * reads real files. A global environment creates one QGuiApplication before any test runs.
 */
#include "platform/qt/picture.h"

#include "test_pictures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace
{

using tarnel::testing::Encode;
using tarnel::testing::SolidFramesGif;
using tarnel::testing::TwoColourImage;

// Icons and animations go through QPixmap, which needs a GUI application.
class GuiApplicationEnvironment : public ::testing::Environment
{
  public:
    // QGuiApplication keeps references to argc and argv for its whole life, so both are members
    // that outlive app_ rather than locals of SetUp.
    void SetUp() override { app_ = std::make_unique<QGuiApplication>(argc_, argv_); }
    // The application is destroyed here, at the end of all tests, instead of during static
    // destruction.
    void TearDown() override { app_.reset(); }

  private:
    int argc_ = 1;
    // argv needs char*, not const char*, so the program name is copied into a writable array.
    char name_[16] = "picture_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};
// gtest takes ownership of the environment; holding the returned pointer in a namespace-scope
// constant registers it during static initialisation, before the tests run.
const auto* const kGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

const QColor kRed(220, 20, 30);
const QColor kBlue(20, 40, 210);

// Colours after a lossy round trip: each channel within `tolerance`.
bool Near(QColor a, QColor b, int tolerance = 12)
{
    // For example, a JPEG round trip that turns kRed (220, 20, 30) into (214, 27, 33) still
    // matches, since no channel moves by more than 12.
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class PictureFileTest : public ::testing::Test
{
  protected:
    // Returns the path as std::string, the form LoadPictureFile takes. QFile closes the file when
    // it goes out of scope, so the bytes are on disk before the caller loads them.
    std::string Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }
    // Each test gets a fresh folder, which is removed together with its files when the fixture is
    // destroyed.
    QTemporaryDir dir_;
};

// Patches the frame size of the first baseline-JPEG frame header.
QByteArray WithJpegSize(QByteArray jpeg, int width, int height)
{
    // FF C0 starts a baseline frame header. It is followed by a two-byte length and a one-byte
    // precision, then the height and width, each big-endian, at offsets 5 to 8. For example, a
    // width of 9000 (0x2328) is written as 0x23 then 0x28.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    EXPECT_GE(sof, 0);
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

// Writes value low byte first at offset; callers use offsets 18 and 22, the width and height
// fields of a BMP info header. For example, 9000 becomes 28 23 00 00.
QByteArray WithLittleEndian32(QByteArray bytes, int offset, int value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST_F(PictureFileTest, LoadsEachFormatChosenByExtensionInAnyCase)
{
    // The grey image is converted to Grayscale8 so that the JPEG writer produces a one-component
    // file, which is a separate decoding path.
    const QImage still = TwoColourImage({32, 16}, kRed, kBlue);
    const QImage icon = TwoColourImage({32, 32}, kRed, kBlue);
    const QImage grey = TwoColourImage({32, 16}, QColor(40, 40, 40), QColor(200, 200, 200))
                            .convertToFormat(QImage::Format_Grayscale8);
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize size;
        QColor left, right;
    };
    // The extensions mix upper and lower case, and both JPEG spellings appear. The GIF cases
    // differ only in frame colour: {0} gives one red frame, {1} one blue frame.
    const Case cases[] = {
        {"a.jpg", Encode(still, "jpg"), {32, 16}, kRed, kBlue},
        {"b.JPEG", Encode(still, "jpg"), {32, 16}, kRed, kBlue},
        {"c.Jpg", Encode(grey, "jpg"), {32, 16}, QColor(40, 40, 40), QColor(200, 200, 200)},
        {"d.bmp", Encode(still, "bmp"), {32, 16}, kRed, kBlue},
        {"e.BMP", Encode(still, "bmp"), {32, 16}, kRed, kBlue},
        {"f.ico", Encode(icon, "ico"), {32, 32}, kRed, kBlue},
        {"g.GIF", SolidFramesGif(32, 16, {kRed, kBlue}, {0}), {32, 16}, kRed, kRed},
        {"h.gif", SolidFramesGif(32, 16, {kRed, kBlue}, {1}), {32, 16}, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = tarnel::LoadPictureFile(Write(c.name, c.bytes));
        ASSERT_TRUE(result.picture) << result.error;
        EXPECT_EQ(result.picture->Size(), c.size);
        const QImage image = result.picture->CurrentImage();
        ASSERT_EQ(image.size(), c.size);
        // Samples are taken 2 pixels in from each side, away from the seam in the middle where
        // JPEG smears the two colours.
        EXPECT_TRUE(Near(image.pixelColor(2, 2), c.left))
            << image.pixelColor(2, 2).name().toStdString();
        EXPECT_TRUE(Near(image.pixelColor(c.size.width() - 3, 2), c.right));
    }
}

TEST_F(PictureFileTest, GifIsALoopingAnimation)
{
    // Three frames coloured red, blue, red.
    const auto result =
        tarnel::LoadPictureFile(Write("anim.gif", SolidFramesGif(8, 8, {kRed, kBlue}, {0, 1, 0})));
    ASSERT_TRUE(result.picture) << result.error;
    ASSERT_TRUE(result.picture->IsAnimated());
    tarnel::Picture& movie = *result.picture;
    EXPECT_EQ(movie.FrameCount(), 3);
    // SolidFramesGif writes a NETSCAPE block with a loop count of 0, which the loader reports
    // unchanged.
    EXPECT_EQ(movie.LoopCount(), 0); // the file asks to loop forever
    EXPECT_TRUE(Near(movie.CurrentImage().pixelColor(0, 0), kRed));
    ASSERT_TRUE(movie.JumpToNextFrame());
    EXPECT_TRUE(Near(movie.CurrentImage().pixelColor(0, 0), kBlue));
    ASSERT_TRUE(movie.JumpToNextFrame());
    // After the third frame the movie wraps back to frame 0.
    ASSERT_TRUE(movie.JumpToNextFrame());
    EXPECT_EQ(movie.CurrentFrame(), 0);
}

// A GIF that would keep a core busy: one frame looping with no delay, frames
// outside the screen, or delays too short to be meant.
TEST_F(PictureFileTest, GifsCannotKeepACoreBusy)
{
    // One frame that loops: a still picture, with no timer at all.
    auto one = tarnel::DecodePicture(SolidFramesGif(16, 16, {kRed}, {0}, /*delay_cs=*/0), "gif");
    ASSERT_TRUE(one.picture) << one.error;
    EXPECT_FALSE(one.picture->IsAnimated());
    // An empty callback is enough here; a single-frame picture must not start a timer.
    one.picture->Start([] {});
    EXPECT_FALSE(one.picture->IsRunning());

    // Delays under 20 ms play as 100 ms; longer ones as written.
    for (const auto& [delay_cs, played_ms] : {std::pair{0, 100}, {1, 100}, {2, 20}, {5, 50}}) {
        SCOPED_TRACE(delay_cs);
        auto two =
            tarnel::DecodePicture(SolidFramesGif(8, 8, {kRed, kBlue}, {0, 1}, delay_cs), "gif");
        ASSERT_TRUE(two.picture) << two.error;
        EXPECT_EQ(two.picture->FrameDelay(0), played_ms);
        EXPECT_EQ(two.picture->FrameDelay(1), played_ms);
    }

    // Frames of 16 x 16 on a screen said to be 8 x 8.
    QByteArray outside = SolidFramesGif(16, 16, {kRed, kBlue}, {0, 1});
    // Bytes 6 and 8 are the low bytes of the logical screen width and height; their high bytes are
    // already 0 because 16 < 256.
    outside[6] = 8;
    outside[8] = 8;
    const auto refused = tarnel::DecodePicture(outside, "gif");
    EXPECT_FALSE(refused.picture);
    EXPECT_NE(refused.error.find("frame 1 (16 x 16 at 0, 0) lies outside the 8 x 8 picture"),
              std::string::npos)
        << refused.error;
}

// A progressive JPEG of side x side pixels: libjpeg's usual ten scans, or one
// scan per coefficient of each component and bit (379 scans) that together
// walk the picture's blocks over a hundred times.
QByteArray ProgressiveJpeg(int side, bool scanPerCoefficient)
{
    // The file is built in memory with libjpeg. jpeg_mem_dest allocates out, and the caller
    // releases it with free once the bytes are copied.
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(side);
    cinfo.image_height = static_cast<JDIMENSION>(side);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so that field is set first. jpeg_simple_progression
    // then installs libjpeg's standard progressive script, which is kept unless a per-coefficient
    // list replaces it.
    jpeg_set_defaults(&cinfo);
    jpeg_simple_progression(&cinfo);
    // The first scan carries the DC coefficients of all three components. Each AC coefficient k
    // then gets a first pass at point transform 1 and a refinement pass from 1 to 0, giving 1 + 3
    // x 63 x 2 = 379 scans.
    std::vector<jpeg_scan_info> scans{{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
    if (scanPerCoefficient) {
        for (int component = 0; component < 3; ++component)
            for (int k = 1; k <= 63; ++k) {
                scans.push_back({1, {component, 0, 0, 0}, k, k, 0, 1});
                scans.push_back({1, {component, 0, 0, 0}, k, k, 1, 0});
            }
        // cinfo.scan_info points into scans, so the vector must live until compression finishes,
        // which it does as a local of this function.
        cinfo.scan_info = scans.data();
        cinfo.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(side) * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Red = x, green = y and blue = x ^ y vary across the picture, so every coefficient
            // scan carries data; with side 256 each value fits in a byte.
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(x);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(y);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(x ^ y);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before libjpeg's state and the buffer are released.
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// Decoding is bounded in work, not only in memory: a small file of hundreds
// of near-empty scans is refused (a 126 KB one held a window for 15 s), an
// ordinary progressive file decodes, and a decode told to stop gives up.
TEST_F(PictureFileTest, JpegDecodingIsBoundedInWorkAndCanBeStopped)
{
    const QByteArray ordinary = ProgressiveJpeg(256, false);
    const auto shown = tarnel::DecodePicture(ordinary, "jpg");
    ASSERT_TRUE(shown.picture) << shown.error;
    EXPECT_EQ(shown.picture->Size(), QSize(256, 256));

    const auto refused = tarnel::DecodePicture(ProgressiveJpeg(256, true), "jpg");
    EXPECT_FALSE(refused.picture);
    EXPECT_NE(refused.error.find("too much work"), std::string::npos) << refused.error;

    // The flag is already set, so the decoder sees the request to stop as soon as it checks, and
    // gives up on a file it would otherwise decode.
    const std::atomic<bool> stop{true};
    tarnel::DecodeOptions stopped;
    stopped.stop = &stop;
    const auto given_up = tarnel::DecodePicture(ordinary, "jpg", stopped);
    EXPECT_FALSE(given_up.picture);
    EXPECT_NE(given_up.error.find("stopped"), std::string::npos) << given_up.error;
}

// Only the part of a picture its control can show is kept.
TEST_F(PictureFileTest, OnlyTheVisiblePartIsKept)
{
    tarnel::DecodeOptions banner;
    // A 64 x 32 source is decoded for a 40 x 10 area. Sampling the kept picture at x 2 and x 39
    // checks that both colours of the source remain in it.
    banner.visible = QSize(40, 10);
    const QImage source = TwoColourImage({64, 32}, kRed, kBlue);
    for (const char* format : {"jpg", "bmp"}) {
        SCOPED_TRACE(format);
        const auto result = tarnel::DecodePicture(Encode(source, format), format, banner);
        ASSERT_TRUE(result.picture) << result.error;
        const QImage kept = result.picture->CurrentImage();
        EXPECT_EQ(kept.size(), QSize(40, 10));
        EXPECT_TRUE(Near(kept.pixelColor(2, 9), kRed));
        EXPECT_TRUE(Near(kept.pixelColor(39, 9), kBlue));
    }
    const auto gif =
        tarnel::DecodePicture(SolidFramesGif(64, 32, {kRed, kBlue}, {0, 1}), "gif", banner);
    ASSERT_TRUE(gif.picture) << gif.error;
    EXPECT_EQ(gif.picture->CurrentImage().size(), QSize(40, 10));
    // Later GIF frames are kept at the visible size too, not only the first.
    ASSERT_TRUE(gif.picture->JumpToNextFrame());
    EXPECT_EQ(gif.picture->CurrentImage().size(), QSize(40, 10));
}

// A download about to replace a good copy must decode completely; a picture
// already on disk shows what decodes, as viewers do.
TEST_F(PictureFileTest, CutShortPicturesAreRefusedOnlyWhenCompletenessIsAsked)
{
    tarnel::DecodeOptions complete;
    // The JPEG loses its last 100 bytes, which falls inside its image data; the GIF loses only its
    // final 0x3B trailer. Without require_complete both still decode.
    complete.require_complete = true;
    const QByteArray jpeg = Encode(TwoColourImage({256, 256}, kRed, kBlue), "jpg");
    const QByteArray gif = SolidFramesGif(16, 16, {kRed, kBlue}, {0, 1});
    struct Case {
        const char* format;
        QByteArray whole;
        QByteArray cut;
    };
    const Case cases[] = {
        {"jpg", jpeg, jpeg.left(jpeg.size() - 100)}, // inside the image data
        {"gif", gif, gif.left(gif.size() - 1)},      // without its trailer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_TRUE(tarnel::DecodePicture(c.whole, c.format, complete).picture);
        const auto shown = tarnel::DecodePicture(c.cut, c.format);
        EXPECT_TRUE(shown.picture) << shown.error;
        const auto refused = tarnel::DecodePicture(c.cut, c.format, complete);
        EXPECT_FALSE(refused.picture);
        EXPECT_FALSE(refused.error.empty());
    }
}

TEST_F(PictureFileTest, RefusesWhatItCannotShowWithAMessage)
{
    const QByteArray jpeg = Encode(TwoColourImage({16, 16}, kRed, kBlue), "jpg");
    const QByteArray bmp = Encode(TwoColourImage({16, 16}, kRed, kBlue), "bmp");
    QByteArray big_gif = SolidFramesGif(8, 8, {kRed}, {0});
    // The logical screen width is little-endian at bytes 6 and 7, so 9000 (0x2328) is stored as
    // 0x28 then 0x23.
    big_gif[6] = static_cast<char>(9000 & 0xFF); // logical screen width 9000
    big_gif[7] = static_cast<char>(9000 >> 8);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message_part;
    };
    // PNG is a real picture format but not one of the accepted extensions. The message repeats the
    // extension with its case unchanged, and shows "(.)" when there is none. The 9000-wide and
    // 8193-tall JPEGs are refused from their header sizes alone.
    const Case cases[] = {
        {"fname1.png", Encode(TwoColourImage({4, 4}, kRed, kBlue), "png"),
         "Unknown picture file extension (.png)"},
        {"fname1.Tiff", "whatever", "Unknown picture file extension (.Tiff)"},
        {"fname1", "no extension at all", "Unknown picture file extension (.)"},
        {"text.jpg", "<html>not found</html>", "Not a JPEG file"},
        {"empty.jpeg", "", "JPEG"},
        {"header-only.jpg", jpeg.left(20), "JPEG"},
        {"huge.jpg", WithJpegSize(jpeg, 9000, 16), "Picture too large (9000 x 16"},
        {"tall.jpg", WithJpegSize(jpeg, 16, 8193), "Picture too large (16 x 8193"},
        {"text.bmp", "BM nonsense", "BMP"},
        {"huge.bmp", WithLittleEndian32(WithLittleEndian32(bmp, 18, 9000), 22, 9000), "too large"},
        {"text.gif", "GIF89a\x01", "GIF"},
        {"huge.gif", big_gif, "Picture too large (9000 x 8"},
        {"text.ico", "\0\0\1\0", "icon"},
        {"drawing.emf", "EMF data", "metafile"},
        {"drawing.WMF", "WMF data", "metafile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = tarnel::LoadPictureFile(Write(c.name, c.bytes));
        EXPECT_FALSE(result.picture);
        EXPECT_NE(result.error.find(c.message_part), std::string::npos) << result.error;
    }
}

TEST_F(PictureFileTest, MissingFileOfAKnownTypeIsAnError)
{
    // The error names the missing file.
    const auto result = tarnel::LoadPictureFile(dir_.filePath("absent.jpg").toStdString());
    EXPECT_FALSE(result.picture);
    EXPECT_NE(result.error.find("absent.jpg"), std::string::npos) << result.error;
}

TEST(PictureFileExtension, IsThePartAfterTheLastDotOfTheName)
{
    // The extension keeps its case. A dot in a folder name is not used, and only the last dot of
    // the name counts.
    EXPECT_EQ(tarnel::PictureFileExtension("/opt/tarnel/fname1.JPG"), "JPG");
    EXPECT_EQ(tarnel::PictureFileExtension("/opt/tarnel.d/fname1"), "");
    EXPECT_EQ(tarnel::PictureFileExtension("archive.tar.gz"), "gz");
}

} // namespace
