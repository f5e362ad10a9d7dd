#include "platform/qt/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMovie>

#include <csetjmp>
#include <cstdio>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace tarnel
{

Picture::Picture(QImage still) : still_(std::move(still)), size_(still_.size()) {}

Picture::~Picture() = default;

std::unique_ptr<Picture> Picture::Animation(QByteArray gif_bytes, QSize size)
{
    std::unique_ptr<Picture> picture(new Picture());
    picture->size_ = size;
    picture->buffer_ = std::make_unique<QBuffer>();
    picture->buffer_->setData(std::move(gif_bytes));
    picture->buffer_->open(QIODevice::ReadOnly);
    picture->movie_ = std::make_unique<QMovie>(picture->buffer_.get(), QByteArray("gif"));
    picture->movie_->jumpToFrame(0);
    return picture;
}

QImage Picture::CurrentImage() const
{
    return movie_ ? movie_->currentImage() : still_;
}

QSize Picture::Size() const
{
    return size_;
}

namespace
{

std::string TooLargeMessage(long long width, long long height)
{
    return "Picture too large (" + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; at most " + std::to_string(kMaxPictureSide) + " x " +
           std::to_string(kMaxPictureSide) + ")";
}

bool TooLarge(long long width, long long height)
{
    return width > kMaxPictureSide || height > kMaxPictureSide;
}

// ---- JPEG through libjpeg -------------------------------------------------
//
// libjpeg reports fatal errors through error_exit, which must not return: the
// usual way out is longjmp back to a setjmp in the decoding function. Only the
// C frames of libjpeg and the callbacks below lie between the two, so no C++
// destructor is skipped; everything with a destructor lives in DecodeJpeg,
// the caller of RunJpegDecode.

// Progressive files have about ten scans. Each scan reprocesses the whole
// image, so a hostile file with thousands of tiny scans costs minutes of CPU;
// refuse it instead.
constexpr int kMaxJpegScans = 500;

struct JpegErrorManager {
    jpeg_error_mgr pub; // first, so that cinfo->err can be cast back
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt but decodable data) are tolerated as most viewers do, and
// must not go to stderr.
void JpegEmitMessage(j_common_ptr, int) {}

void JpegProgressMonitor(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxJpegScans) {
        auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message,
                      "Too many scans in the JPEG file (more than %d)", kMaxJpegScans);
        std::longjmp(err->jump, 1);
    }
}

// Adobe writes CMYK JPEGs inverted (0 = full ink); others store ink directly.
void CmykRowToRgbx(const unsigned char* cmyk, unsigned char* rgbx, unsigned width, bool inverted)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4, rgbx += 4) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int i = 0; i < 3; ++i) {
            const unsigned c = inverted ? cmyk[i] : 255u - cmyk[i];
            rgbx[i] = static_cast<unsigned char>(c * k / 255u);
        }
        rgbx[3] = 255;
    }
}

// Returns false with err->message set on any failure. Locals here are plain
// data only (see above).
bool RunJpegDecode(jpeg_decompress_struct* cinfo, JpegErrorManager* err,
                   jpeg_progress_mgr* progress, const unsigned char* data, std::size_t size,
                   QImage* image, std::vector<unsigned char>* cmyk_row)
{
    cinfo->err = jpeg_std_error(&err->pub);
    err->pub.error_exit = JpegErrorExit;
    err->pub.emit_message = JpegEmitMessage;
    err->message[0] = '\0';
    if (setjmp(err->jump))
        return false;

    jpeg_create_decompress(cinfo);
    progress->progress_monitor = JpegProgressMonitor;
    cinfo->progress = progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (TooLarge(cinfo->image_width, cinfo->image_height)) {
        std::snprintf(err->message, sizeof err->message, "%s",
                      TooLargeMessage(cinfo->image_width, cinfo->image_height).c_str());
        return false;
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    jpeg_start_decompress(cinfo);

    const unsigned width = cinfo->output_width;
    *image = QImage(static_cast<int>(width), static_cast<int>(cinfo->output_height),
                    QImage::Format_RGBX8888);
    if (image->isNull()) {
        std::snprintf(err->message, sizeof err->message, "Not enough memory for the picture");
        return false;
    }
    if (cmyk)
        cmyk_row->resize(std::size_t{width} * 4);
    while (cinfo->output_scanline < cinfo->output_height) {
        const int line = static_cast<int>(cinfo->output_scanline);
        JSAMPROW row = cmyk ? cmyk_row->data() : image->scanLine(line);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1)
            break; // suspension cannot happen with a memory source; be safe anyway
        if (cmyk)
            CmykRowToRgbx(cmyk_row->data(), image->scanLine(line), width, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
    return true;
}

// ---- BMP, icons and GIF through Qt ----------------------------------------

std::string DecoderError(const char* format_name, const QString& detail)
{
    return std::string("Cannot decode the ") + format_name + " picture: " + detail.toStdString();
}

// Reads the first image, refusing oversized ones before their pixels are
// allocated when the header tells the size.
QImage ReadFirstImage(const QByteArray& bytes, const char* format, const char* format_name,
                      std::string* error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize announced = reader.size();
    if (announced.isValid() && TooLarge(announced.width(), announced.height())) {
        *error = TooLargeMessage(announced.width(), announced.height());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *error = DecoderError(format_name, reader.errorString());
        return {};
    }
    if (TooLarge(image.width(), image.height())) {
        *error = TooLargeMessage(image.width(), image.height());
        return {};
    }
    return image;
}

std::string AsciiLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

QImage DecodeJpeg(const unsigned char* data, std::size_t size, std::string* error)
{
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err{};
    jpeg_progress_mgr progress{};
    QImage image;
    std::vector<unsigned char> cmyk_row;
    const bool ok = RunJpegDecode(&cinfo, &err, &progress, data, size, &image, &cmyk_row);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        if (error)
            *error = DecoderError("JPEG", QString::fromLocal8Bit(err.message));
        return {};
    }
    return image;
}

std::string PictureFileExtension(std::string_view file_name)
{
    const auto dot = file_name.find_last_of('.');
    if (dot == std::string_view::npos || file_name.find('/', dot) != std::string_view::npos)
        return {};
    return std::string(file_name.substr(dot + 1));
}

PictureLoadResult DecodePicture(const QByteArray& bytes, std::string_view extension)
{
    PictureLoadResult result;
    const std::string ext = AsciiLower(extension);
    if (ext == "jpg" || ext == "jpeg") {
        QImage image = DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size()), &result.error);
        if (!image.isNull())
            result.picture = std::make_unique<Picture>(std::move(image));
    } else if (ext == "bmp" || ext == "ico") {
        QImage image =
            ReadFirstImage(bytes, ext.c_str(), ext == "bmp" ? "BMP" : "icon", &result.error);
        if (!image.isNull())
            result.picture = std::make_unique<Picture>(std::move(image));
    } else if (ext == "gif") {
        // Decoding the first frame up front proves the file is a GIF we can
        // show; the animation then decodes the frames as it plays them.
        const QImage first = ReadFirstImage(bytes, "gif", "GIF", &result.error);
        if (!first.isNull())
            result.picture = Picture::Animation(bytes, first.size());
    } else if (ext == "emf" || ext == "wmf") {
        result.error = "Cannot decode the metafile picture (." + std::string(extension) +
                       "): metafiles are not supported on this system";
    } else {
        result.error = "Unknown picture file extension (." + std::string(extension) + ")";
    }
    return result;
}

PictureLoadResult LoadPictureFile(const std::string& path)
{
    const std::string extension = PictureFileExtension(path);
    PictureLoadResult result;
    // The extension decides before the file is touched, so an unknown type
    // is reported as such even when the file is unreadable.
    const std::string ext = AsciiLower(extension);
    const bool known = ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "ico" ||
                       ext == "gif" || ext == "emf" || ext == "wmf";
    if (!known)
        return DecodePicture({}, extension);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        result.error =
            "Cannot open the picture file " + path + ": " + file.errorString().toStdString();
        return result;
    }
    return DecodePicture(file.readAll(), extension);
}

} // namespace tarnel
