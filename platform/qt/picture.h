// Banner pictures: loading a picture file chosen by its extension.
//
// JPEG is decoded by libjpeg called directly; BMP, icons and GIF by Qt (GIF as
// a looping animation through QMovie). Metafiles are recognised but cannot be
// decoded on this system. Failures come back as a message, never as a crash:
// the caller decides how to report them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>
#include <string>
#include <string_view>

class QBuffer;
class QMovie;

namespace tarnel
{

// Pictures wider or taller than this are refused rather than decoded: a
// small file can announce dimensions whose pixels would exhaust memory.
inline constexpr int kMaxPictureSide = 8192;

// A decoded picture: either a still image or a running animation.
class Picture
{
  public:
    explicit Picture(QImage still);
    // Takes the encoded GIF; the animation starts at its first frame.
    static std::unique_ptr<Picture> Animation(QByteArray gif_bytes, QSize size);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    [[nodiscard]] bool IsAnimated() const { return movie_ != nullptr; }
    // The animation, or nullptr for a still picture. It loops as the file says.
    [[nodiscard]] QMovie* Movie() const { return movie_.get(); }
    // The still image, or the animation's current frame.
    [[nodiscard]] QImage CurrentImage() const;
    [[nodiscard]] QSize Size() const;

  private:
    Picture() = default;
    QImage still_;
    QSize size_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QMovie> movie_;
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
[[nodiscard]] PictureLoadResult LoadPictureFile(const std::string& path);

// The same from bytes already in memory, with the extension given apart.
[[nodiscard]] PictureLoadResult DecodePicture(const QByteArray& bytes, std::string_view extension);

// Decodes JPEG bytes with libjpeg. Returns a null image and sets *error when
// the data cannot be decoded or is larger than kMaxPictureSide on a side.
[[nodiscard]] QImage DecodeJpeg(const unsigned char* data, std::size_t size, std::string* error);

} // namespace tarnel
