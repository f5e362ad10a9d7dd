// Banner pictures: loading a picture file chosen by its extension.
//
// JPEG is decoded by libjpeg called directly; BMP, icons and GIF by Qt. A GIF
// of several frames becomes an animation whose frames are all decoded once,
// up front, and played by a timer. Metafiles are recognised but cannot be
// decoded on this system. Failures come back as a message, never as a crash:
// the caller decides how to report them.
//
// Pictures are shown at their natural size from the top-left corner, clipped
// to their control, so only the part that can ever be seen (DecodeOptions::
// visible) is kept: a huge picture costs its decoding once, not its pixels
// for the whole session.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTimer;

namespace tarnel
{

// Pictures wider or taller than this are refused rather than decoded: a
// small file can announce dimensions whose pixels would exhaust memory.
inline constexpr int kMaxPictureSide = 8192;

// A GIF's frames are composed on its whole screen, which Qt allocates for
// each frame: at most this many pixels (64 MB).
inline constexpr long long kMaxGifScreenPixels = 4096LL * 4096;
// Decoding an animation costs its screen once per frame (about 0.3 s for a
// 4096 x 4096 screen); past this many screen pixels in all, only the first
// frame is shown, as a still picture.
inline constexpr long long kMaxGifDecodedPixels = 64LL * 1024 * 1024;
// The kept frames of an animation take at most this many bytes; a longer
// animation is shown as its first frame.
inline constexpr long long kMaxAnimationBytes = 32LL * 1024 * 1024;
// Browsers play a frame delay under 20 ms as 100 ms; so does the banner, so
// that a "delay 0" animation cannot keep a core busy.
inline constexpr int kMinFrameDelayMs = 20;
inline constexpr int kShortDelayPlayedMs = 100;
// The memory a decoder may take for one picture (libjpeg's coefficient
// buffer of a progressive file, Qt's image of a BMP or GIF screen).
inline constexpr long long kMaxDecoderBytes = 96LL * 1024 * 1024;
// A progressive JPEG is decoded scan by scan, and every scan walks all the
// 8 x 8 blocks of the components it covers, however little data it holds.
// Ordinary files have about ten scans, the equivalent of a few passes over the
// whole picture; a file whose scans add up to more than this many passes over
// all its blocks is refused, so a small file cannot buy minutes of work with
// hundreds of near-empty scans.
inline constexpr int kMaxJpegPasses = 24;

struct DecodeOptions {
    // The part from the top-left corner that is kept.
    QSize visible{kMaxPictureSide, kMaxPictureSide};
    // Refuse a picture whose data is cut short or damaged anywhere (a
    // download about to replace a good copy), instead of showing what
    // decodes, as viewers do.
    bool require_complete = false;
    // When given and set (the program is closing), the decode gives up soon
    // with an error.
    const std::atomic<bool>* stop = nullptr;
};

// A decoded picture: either a still image or an animation.
class Picture
{
  public:
    explicit Picture(QImage still);
    struct Frame {
        QImage image;
        int delay_ms = kShortDelayPlayedMs; // as played (see kMinFrameDelayMs)
    };
    // loop_count: how often the frames play; 0 = forever.
    static std::unique_ptr<Picture> Animation(std::vector<Frame> frames, int loop_count);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    [[nodiscard]] bool IsAnimated() const { return frames_.size() > 1; }
    [[nodiscard]] int FrameCount() const { return static_cast<int>(frames_.size()); }
    [[nodiscard]] int CurrentFrame() const { return current_; }
    [[nodiscard]] int FrameDelay(int frame) const;
    // How often the animation plays; 0 = forever.
    [[nodiscard]] int LoopCount() const { return loop_count_; }
    // Steps to the next frame (the first after the last, while loops remain);
    // false when the animation has ended.
    bool JumpToNextFrame();
    // Plays the animation, calling on_frame at every frame change.
    void Start(std::function<void()> on_frame);
    void Stop();
    [[nodiscard]] bool IsRunning() const;
    // The still image, or the animation's current frame.
    [[nodiscard]] QImage CurrentImage() const;
    [[nodiscard]] QSize Size() const;

  private:
    void ScheduleNextFrame();
    std::vector<Frame> frames_;
    int current_ = 0;
    int loop_count_ = 0;
    int loops_done_ = 0;
    std::unique_ptr<QTimer> timer_;
    std::function<void()> on_frame_;
};

struct PictureLoadResult {
    std::unique_ptr<Picture> picture; // set on success
    std::string error;                // the message, when picture is null
};

// The extension of a file name, without its dot, or empty: the part after the
// last "." when no "/" follows it.
[[nodiscard]] std::string PictureFileExtension(std::string_view file_name);

// Loads a picture file, choosing the decoder by the file's extension without
// regard to letter case: bmp, ico, gif, jpg, jpeg (emf and wmf are known but
// undecodable here). Any other extension gives the error
// "Unknown picture file extension (.EXT)".
[[nodiscard]] PictureLoadResult LoadPictureFile(const std::string& path,
                                                const DecodeOptions& options = {});

// The same from bytes already in memory, with the extension given apart.
[[nodiscard]] PictureLoadResult DecodePicture(const QByteArray& bytes, std::string_view extension,
                                              const DecodeOptions& options = {});

// Decodes JPEG bytes with libjpeg, keeping options.visible of them. Returns a
// null image and sets *error when the data cannot be decoded, is larger than
// kMaxPictureSide on a side or needs more than kMaxDecoderBytes to decode.
[[nodiscard]] QImage DecodeJpeg(const unsigned char* data, std::size_t size, std::string* error,
                                const DecodeOptions& options = {});

// What a GIF's blocks say, read without decoding any pixels.
struct GifLayout {
    QSize screen;
    struct FrameRect {
        QRect rect;
        int delay_cs = 0; // as written, in hundredths of a second
    };
    std::vector<FrameRect> frames;
    int loop_count = -1;   // -1: no loop block (play once); 0: forever
    bool complete = false; // the trailer was reached
};
// Walks the blocks of a GIF; false with *error when the file is no GIF or a
// frame lies outside the screen.
[[nodiscard]] bool ReadGifLayout(const QByteArray& bytes, GifLayout* layout, std::string* error);

} // namespace tarnel
