// Small picture files made on the fly for the tests: solid-colour JPEG, BMP
// and icon files written with Qt's own writers, and GIF files from a minimal
// encoder below (Qt has no GIF writer).
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

namespace tarnel::testing
{

// A picture of `size`, left half `left`, right half `right`.
inline QImage TwoColourImage(QSize size, QColor left, QColor right)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(right);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, left);
    return image;
}

// Encodes with one of Qt's writers ("jpg", "bmp", "ico").
inline QByteArray Encode(const QImage& image, const char* format, int quality = 100)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A GIF89a of equally sized frames, each filled with one palette colour,
// looping forever, `delay_cs` hundredths of a second per frame.
//
// The image data uses LZW with a minimum code size of 2 (codes 0-3 are the
// colours, 4 is Clear, 5 is End) and stays uncompressed: a Clear code after
// every two pixels keeps the code table below 8 entries, so every code is 3
// bits wide.
inline QByteArray SolidFramesGif(int width, int height, const std::vector<QColor>& palette,
                                 const std::vector<int>& frame_colours, int delay_cs = 5)
{
    std::string out = "GIF89a";
    auto u16 = [&out](int v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    u16(width);
    u16(height);
    out.push_back(static_cast<char>(0xF1)); // global colour table of 4 entries
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 4; ++i) {
        const QColor c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)]
                                                              : QColor(Qt::black);
        out.push_back(static_cast<char>(c.red()));
        out.push_back(static_cast<char>(c.green()));
        out.push_back(static_cast<char>(c.blue()));
    }
    out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); // loop forever
    for (int colour : frame_colours) {
        out += std::string("\x21\xF9\x04\x00", 4); // graphic control: no disposal, no transparency
        u16(delay_cs);
        out.push_back(0);
        out.push_back(0);
        out.push_back(0x2C); // image descriptor
        u16(0);
        u16(0);
        u16(width);
        u16(height);
        out.push_back(0);
        out.push_back(2); // minimum code size

        std::string data;
        std::uint32_t bits = 0;
        int nbits = 0;
        auto code = [&](std::uint32_t c) {
            bits |= c << nbits;
            nbits += 3;
            while (nbits >= 8) {
                data.push_back(static_cast<char>(bits & 0xFF));
                bits >>= 8;
                nbits -= 8;
            }
        };
        const int pixels = width * height;
        for (int p = 0; p < pixels; ++p) {
            if (p % 2 == 0)
                code(4);
            code(static_cast<std::uint32_t>(colour));
        }
        code(5);
        if (nbits > 0)
            data.push_back(static_cast<char>(bits & 0xFF));
        for (size_t i = 0; i < data.size(); i += 255) {
            const size_t n = std::min<size_t>(255, data.size() - i);
            out.push_back(static_cast<char>(n));
            out += data.substr(i, n);
        }
        out.push_back(0); // end of image data
    }
    out.push_back(0x3B);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace tarnel::testing
