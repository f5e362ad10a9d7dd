#include "platform/qt/picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTimer>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace tarnel
{

Picture::Picture(QImage still)
{
    frames_.push_back({std::move(still), 0});
}

Picture::~Picture() = default;

std::unique_ptr<Picture> Picture::Animation(std::vector<Frame> frames, int loop_count)
{
    std::unique_ptr<Picture> picture(new Picture(QImage()));
    picture->frames_ = std::move(frames);
    if (picture->frames_.empty())
        picture->frames_.push_back({});
    picture->loop_count_ = loop_count;
    return picture;
}

int Picture::FrameDelay(int frame) const
{
    return frame >= 0 && frame < FrameCount() ? frames_[static_cast<size_t>(frame)].delay_ms : 0;
}

bool Picture::JumpToNextFrame()
{
    if (!IsAnimated())
        return false;
    if (current_ + 1 < FrameCount()) {
        ++current_;
        return true;
    }
    if (loop_count_ != 0 && loops_done_ + 1 >= loop_count_)
        return false;
    ++loops_done_;
    current_ = 0;
    return true;
}

void Picture::Start(std::function<void()> on_frame)
{
    on_frame_ = std::move(on_frame);
    if (!IsAnimated())
        return;
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setSingleShot(true);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            if (!JumpToNextFrame())
                return;
            if (on_frame_)
                on_frame_();
            ScheduleNextFrame();
        });
    }
    ScheduleNextFrame();
}

void Picture::ScheduleNextFrame()
{
    timer_->start(FrameDelay(current_));
}

void Picture::Stop()
{
    if (timer_)
        timer_->stop();
}

bool Picture::IsRunning() const
{
    return timer_ && timer_->isActive();
}

QImage Picture::CurrentImage() const
{
    return frames_[static_cast<size_t>(current_)].image;
}

QSize Picture::Size() const
{
    return frames_.front().image.size();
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
    int warnings; // corrupt or missing data that libjpeg decoded around
    // The progress monitor's bounds: the caller's stop request, and the
    // blocks that scans may still visit (kMaxJpegPasses over the picture).
    const std::atomic<bool>* stop;
    long long blocks_left;
    int last_scan;
    JDIMENSION last_row;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings (corrupt but decodable data, a file cut short) are tolerated as
// most viewers do unless the caller asks for a complete picture; they must
// not go to stderr.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ++reinterpret_cast<JpegErrorManager*>(cinfo->err)->warnings;
}

// All 8 x 8 blocks of the picture, every component: one pass over it.
long long JpegBlocks(const jpeg_decompress_struct* cinfo)
{
    long long blocks = 0;
    for (int c = 0; c < cinfo->num_components; ++c)
        blocks += static_cast<long long>(cinfo->comp_info[c].width_in_blocks) *
                  cinfo->comp_info[c].height_in_blocks;
    return blocks;
}

[[noreturn]] void StopJpeg(JpegErrorManager* err, const char* why)
{
    std::snprintf(err->message, sizeof err->message, "%s", why);
    std::longjmp(err->jump, 1);
}

// libjpeg calls this before it reads each row of blocks of a scan (and before
// each output line). A progressive file's scans are read before the first
// line comes out; each new row of blocks is charged to the budget.
void JpegProgressMonitor(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    if (err->stop != nullptr && err->stop->load(std::memory_order_relaxed))
        StopJpeg(err, "the decoding was stopped");
    if (dinfo->input_scan_number > kMaxJpegScans) {
        std::snprintf(err->message, sizeof err->message,
                      "Too many scans in the JPEG file (more than %d)", kMaxJpegScans);
        std::longjmp(err->jump, 1);
    }
    if (dinfo->input_scan_number == err->last_scan && dinfo->input_iMCU_row == err->last_row)
        return;
    err->last_scan = dinfo->input_scan_number;
    err->last_row = dinfo->input_iMCU_row;
    // A row of a scan holds v_samp_factor rows of blocks of each component
    // it covers.
    long long blocks = 0;
    for (int c = 0; c < dinfo->comps_in_scan; ++c) {
        const jpeg_component_info* comp = dinfo->cur_comp_info[c];
        if (comp != nullptr)
            blocks += static_cast<long long>(comp->width_in_blocks) * comp->v_samp_factor;
    }
    err->blocks_left -= blocks;
    if (err->blocks_left < 0)
        StopJpeg(err, "its scans take too much work to decode");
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
// data only (see above). Every scanline goes through `row`; only the visible
// part of the picture is kept in *image.
bool RunJpegDecode(jpeg_decompress_struct* cinfo, JpegErrorManager* err,
                   jpeg_progress_mgr* progress, const unsigned char* data, std::size_t size,
                   const DecodeOptions& options, QImage* image, std::vector<unsigned char>* row)
{
    cinfo->err = jpeg_std_error(&err->pub);
    err->pub.error_exit = JpegErrorExit;
    err->pub.emit_message = JpegEmitMessage;
    err->message[0] = '\0';
    err->warnings = 0;
    err->stop = options.stop;
    err->last_scan = -1;
    if (setjmp(err->jump))
        return false;

    jpeg_create_decompress(cinfo);
    // A progressive file keeps the coefficients of the whole picture while
    // it decodes; with no backing store, a picture needing more fails here
    // instead of taking hundreds of megabytes.
    cinfo->mem->max_memory_to_use = kMaxDecoderBytes;
    progress->progress_monitor = JpegProgressMonitor;
    cinfo->progress = progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    if (TooLarge(cinfo->image_width, cinfo->image_height)) {
        std::snprintf(err->message, sizeof err->message, "%s",
                      TooLargeMessage(cinfo->image_width, cinfo->image_height).c_str());
        return false;
    }
    err->blocks_left = kMaxJpegPasses * std::max(JpegBlocks(cinfo), 64LL);
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
    jpeg_start_decompress(cinfo);

    const unsigned width = cinfo->output_width;
    const unsigned kept_width = std::min<unsigned>(width, std::max(options.visible.width(), 1));
    const unsigned kept_height =
        std::min<unsigned>(cinfo->output_height, std::max(options.visible.height(), 1));
    *image = QImage(static_cast<int>(kept_width), static_cast<int>(kept_height),
                    QImage::Format_RGBX8888);
    if (image->isNull()) {
        std::snprintf(err->message, sizeof err->message, "Not enough memory for the picture");
        return false;
    }
    // Four bytes a pixel for RGBX and for CMYK alike.
    row->resize(std::size_t{width} * 4);
    while (cinfo->output_scanline < cinfo->output_height) {
        const unsigned line = cinfo->output_scanline;
        if (line >= kept_height && !options.require_complete)
            break; // the rest cannot be seen and need not be checked
        JSAMPROW samples = row->data();
        if (jpeg_read_scanlines(cinfo, &samples, 1) != 1)
            break; // suspension cannot happen with a memory source; be safe anyway
        if (line >= kept_height)
            continue;
        unsigned char* out = image->scanLine(static_cast<int>(line));
        if (cmyk)
            CmykRowToRgbx(row->data(), out, kept_width, cinfo->saw_Adobe_marker);
        else
            std::memcpy(out, row->data(), std::size_t{kept_width} * 4);
    }
    if (cinfo->output_scanline < cinfo->output_height)
        jpeg_abort_decompress(cinfo);
    else
        jpeg_finish_decompress(cinfo);
    if (options.require_complete && err->warnings > 0) {
        std::snprintf(err->message, sizeof err->message, "The JPEG data is damaged or cut short");
        return false;
    }
    return true;
}

// ---- BMP, icons and GIF through Qt ----------------------------------------

std::string DecoderError(const char* format_name, const QString& detail)
{
    return std::string("Cannot decode the ") + format_name + " picture: " + detail.toStdString();
}

QImage KeepVisible(QImage image, const DecodeOptions& options)
{
    const QRect visible(QPoint(0, 0), options.visible.expandedTo(QSize(1, 1)));
    if (visible.contains(image.rect()))
        return image;
    // copy() makes an image of its own, so the full-size pixels go.
    return image.copy(visible.intersected(image.rect()));
}

// A reader over bytes that refuses pictures whose pixels would take more than
// kMaxDecoderBytes, before allocating them.
class BoundedReader
{
  public:
    BoundedReader(const QByteArray& bytes, const char* format)
    {
        buffer_.setData(bytes);
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        reader_.setFormat(format);
        reader_.setDecideFormatFromContent(false);
        reader_.setAllocationLimit(static_cast<int>(kMaxDecoderBytes >> 20));
    }
    QImageReader& operator*() { return reader_; }
    QImageReader* operator->() { return &reader_; }

  private:
    QBuffer buffer_;
    QImageReader reader_;
};

// Reads the first image, refusing oversized ones before their pixels are
// allocated when the header tells the size, and keeps its visible part.
QImage ReadFirstImage(const QByteArray& bytes, const char* format, const char* format_name,
                      const DecodeOptions& options, std::string* error)
{
    BoundedReader reader(bytes, format);
    const QSize announced = reader->size();
    if (announced.isValid() && TooLarge(announced.width(), announced.height())) {
        *error = TooLargeMessage(announced.width(), announced.height());
        return {};
    }
    QImage image = reader->read();
    if (image.isNull()) {
        *error = DecoderError(format_name, reader->errorString());
        return {};
    }
    if (TooLarge(image.width(), image.height())) {
        *error = TooLargeMessage(image.width(), image.height());
        return {};
    }
    return KeepVisible(std::move(image), options);
}

int PlayedDelayMs(int delay_cs)
{
    const int ms = delay_cs * 10;
    return ms < kMinFrameDelayMs ? kShortDelayPlayedMs : ms;
}

// A GIF: checked block by block before any pixel is decoded, then every
// frame decoded once; one frame (or an animation too costly to keep) is a
// still picture.
PictureLoadResult DecodeGif(const QByteArray& bytes, const DecodeOptions& options)
{
    PictureLoadResult result;
    GifLayout layout;
    if (!ReadGifLayout(bytes, &layout, &result.error))
        return result;
    if (options.require_complete && !layout.complete) {
        result.error = DecoderError("GIF", QStringLiteral("the file is cut short"));
        return result;
    }
    const long long screen_pixels =
        static_cast<long long>(layout.screen.width()) * layout.screen.height();
    BoundedReader reader(bytes, "gif");
    std::vector<Picture::Frame> frames;
    const QSize kept = layout.screen.boundedTo(options.visible.expandedTo(QSize(1, 1)));
    const long long kept_bytes = 4LL * kept.width() * kept.height();
    const auto frame_count = static_cast<long long>(layout.frames.size());
    const bool animate = frame_count > 1 && screen_pixels * frame_count <= kMaxGifDecodedPixels &&
                         kept_bytes * frame_count <= kMaxAnimationBytes;
    const size_t wanted = animate ? layout.frames.size() : 1;
    for (size_t i = 0; i < wanted; ++i) {
        if (options.stop != nullptr && options.stop->load()) {
            result.error = DecoderError("GIF", QStringLiteral("the decoding was stopped"));
            return result;
        }
        QImage image = reader->read();
        if (image.isNull())
            break;
        if (TooLarge(image.width(), image.height())) {
            result.error = TooLargeMessage(image.width(), image.height());
            return result;
        }
        frames.push_back(
            {KeepVisible(std::move(image), options), PlayedDelayMs(layout.frames[i].delay_cs)});
    }
    if (frames.empty()) {
        result.error = DecoderError("GIF", reader->errorString());
        return result;
    }
    if (options.require_complete && frames.size() < wanted) {
        result.error = DecoderError("GIF", reader->errorString());
        return result;
    }
    if (frames.size() == 1) {
        result.picture = std::make_unique<Picture>(std::move(frames.front().image));
        return result;
    }
    // No loop block: the frames play once, as browsers play them.
    result.picture =
        Picture::Animation(std::move(frames), layout.loop_count < 0 ? 1 : layout.loop_count);
    return result;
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

QImage DecodeJpeg(const unsigned char* data, std::size_t size, std::string* error,
                  const DecodeOptions& options)
{
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err{};
    jpeg_progress_mgr progress{};
    QImage image;
    std::vector<unsigned char> row;
    const bool ok = RunJpegDecode(&cinfo, &err, &progress, data, size, options, &image, &row);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        // Without a backing store, running out of the allowed memory shows
        // as a missing backing store; say what it means.
        if (err.pub.msg_code == JERR_NO_BACKING_STORE)
            std::snprintf(err.message, sizeof err.message,
                          "it needs more than %lld MB of memory to decode", kMaxDecoderBytes >> 20);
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

PictureLoadResult DecodePicture(const QByteArray& bytes, std::string_view extension,
                                const DecodeOptions& options)
{
    PictureLoadResult result;
    const std::string ext = AsciiLower(extension);
    if (ext == "jpg" || ext == "jpeg") {
        QImage image = DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size()), &result.error, options);
        if (!image.isNull())
            result.picture = std::make_unique<Picture>(std::move(image));
    } else if (ext == "bmp" || ext == "ico") {
        QImage image = ReadFirstImage(bytes, ext.c_str(), ext == "bmp" ? "BMP" : "icon", options,
                                      &result.error);
        if (!image.isNull())
            result.picture = std::make_unique<Picture>(std::move(image));
    } else if (ext == "gif") {
        return DecodeGif(bytes, options);
    } else if (ext == "emf" || ext == "wmf") {
        result.error = "Cannot decode the metafile picture (." + std::string(extension) +
                       "): metafiles are not supported on this system";
    } else {
        result.error = "Unknown picture file extension (." + std::string(extension) + ")";
    }
    return result;
}

PictureLoadResult LoadPictureFile(const std::string& path, const DecodeOptions& options)
{
    const std::string extension = PictureFileExtension(path);
    PictureLoadResult result;
    // The extension decides before the file is touched, so an unknown type
    // is reported as such even when the file is unreadable.
    const std::string ext = AsciiLower(extension);
    const bool known = ext == "jpg" || ext == "jpeg" || ext == "bmp" || ext == "ico" ||
                       ext == "gif" || ext == "emf" || ext == "wmf";
    if (!known)
        return DecodePicture({}, extension, options);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        result.error =
            "Cannot open the picture file " + path + ": " + file.errorString().toStdString();
        return result;
    }
    return DecodePicture(file.readAll(), extension, options);
}

bool ReadGifLayout(const QByteArray& bytes, GifLayout* layout, std::string* error)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    std::size_t pos = 0;
    const auto u16 = [&](std::size_t at) { return data[at] | data[at + 1] << 8; };
    const auto fail = [&](const std::string& why) {
        *error = "Cannot decode the GIF picture: " + why;
        return false;
    };
    // Skips a chain of data sub-blocks; false when it runs past the end.
    const auto skip_sub_blocks = [&] {
        while (pos < size) {
            const std::size_t length = data[pos++];
            if (length == 0)
                return true;
            pos += length;
        }
        return false;
    };
    *layout = GifLayout{};
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return fail("not a GIF file");
    layout->screen = QSize(u16(6), u16(8));
    if (TooLarge(layout->screen.width(), layout->screen.height())) {
        *error = TooLargeMessage(layout->screen.width(), layout->screen.height());
        return false;
    }
    if (static_cast<long long>(layout->screen.width()) * layout->screen.height() >
        kMaxGifScreenPixels)
        return fail("its screen of " + std::to_string(layout->screen.width()) + " x " +
                    std::to_string(layout->screen.height()) + " pixels is too large to animate");
    pos = 13;
    if (data[10] & 0x80)
        pos += 3u << ((data[10] & 7) + 1);
    int pending_delay = 0;
    while (pos < size) {
        const unsigned char block = data[pos++];
        if (block == 0x3B) {
            layout->complete = true;
            break;
        }
        if (block == 0x21) {
            if (pos >= size)
                break;
            const unsigned char label = data[pos++];
            if (label == 0xF9 && pos + 5 <= size && data[pos] >= 4)
                pending_delay = u16(pos + 2);
            if (label == 0xFF && pos + 16 <= size && data[pos] == 11 &&
                std::memcmp(data + pos + 1, "NETSCAPE2.0", 11) == 0 && data[pos + 12] >= 3 &&
                data[pos + 13] == 1)
                layout->loop_count = u16(pos + 14);
            if (!skip_sub_blocks())
                break;
            continue;
        }
        if (block != 0x2C)
            break; // not a GIF block: the data ends here
        if (pos + 10 > size)
            break;
        const QRect rect(u16(pos), u16(pos + 2), u16(pos + 4), u16(pos + 6));
        const unsigned char flags = data[pos + 8];
        pos += 9;
        // A frame reaching outside the screen would be drawn nowhere; Qt
        // re-reads such files endlessly.
        if (rect.left() + rect.width() > layout->screen.width() ||
            rect.top() + rect.height() > layout->screen.height())
            return fail("frame " + std::to_string(layout->frames.size() + 1) + " (" +
                        std::to_string(rect.width()) + " x " + std::to_string(rect.height()) +
                        " at " + std::to_string(rect.left()) + ", " + std::to_string(rect.top()) +
                        ") lies outside the " + std::to_string(layout->screen.width()) + " x " +
                        std::to_string(layout->screen.height()) + " picture");
        layout->frames.push_back({rect, pending_delay});
        pending_delay = 0;
        if (flags & 0x80)
            pos += 3u << ((flags & 7) + 1);
        ++pos; // the LZW minimum code size
        if (!skip_sub_blocks())
            break;
    }
    if (layout->frames.empty())
        return fail("it holds no picture");
    return true;
}

} // namespace tarnel
