// Huge banner pictures, decoded as a downloaded banner is checked and kept
// (completely, keeping the 48-pixel strip it can show): an 8192 x 8192 JPEG,
// baseline and progressive. "peak_MB" is the process's peak resident memory
// after the runs, "made_MB" the peak once the file was made (making a
// progressive file takes the whole picture's coefficients); run one benchmark
// per process (--benchmark_filter) for a figure of that picture alone.
#include "platform/qt/picture.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include <jpeglib.h>
#include <sys/resource.h>

namespace
{

// A solid JPEG of the given size, compressed a row at a time so that making
// it costs no picture-sized memory.
QByteArray SolidJpeg(int side, bool progressive)
{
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
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(side) * 3);
    for (size_t x = 0; x < row.size(); x += 3)
        row[x] = 220; // red
    JSAMPROW rows[1] = {row.data()};
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, rows, 1);
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// A progressive JPEG of side x side pixels whose 499 scans each carry one
// coefficient's bit of one component: a small file that, scan by scan, asks
// for hundreds of passes over the picture's blocks.
QByteArray ManyScansJpeg(int side)
{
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
    jpeg_set_defaults(&cinfo);
    std::vector<jpeg_scan_info> scans{{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
    // Y and Cb in three steps of precision, Cr in two (and only to 60): 499.
    for (const auto& [component, last, steps] : {std::tuple{0, 63, 3}, {1, 63, 3}, {2, 60, 2}})
        for (int k = 1; k <= last; ++k) {
            scans.push_back({1, {component, 0, 0, 0}, k, k, 0, steps - 1});
            for (int al = steps - 2; al >= 0; --al)
                scans.push_back({1, {component, 0, 0, 0}, k, k, al + 1, al});
        }
    cinfo.scan_info = scans.data();
    cinfo.num_scans = static_cast<int>(scans.size());
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(side) * 3);
    JSAMPROW rows[1] = {row.data()};
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(x * 255 / side);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(y * 255 / side);
            row[static_cast<size_t>(x) * 3 + 2] = ((x ^ y) & 64) ? 200 : 40;
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

// A GIF of `frames` solid frames of side x side pixels, LZW-compressed (the
// code table grows to 4096 entries and then stays full): sixteen 4096 x 4096
// frames fit in about 140 KB.
QByteArray SolidGif(int side, int frames)
{
    std::string out = "GIF89a";
    const auto u16 = [&out](int v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    u16(side);
    u16(side);
    out += std::string("\xF1\0\0\xE6\x0A\x0A\x0A\x0A\xE6\x0A\xC8\x0A\0\0\0", 15);
    out += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int f = 0; f < frames; ++f) {
        out += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00\x2C", 9);
        u16(0);
        u16(0);
        u16(side);
        u16(side);
        out += std::string("\0\x02", 2);
        // LZW with a minimum code size of 2: Clear is 4, End 5.
        std::string data;
        unsigned bits = 0;
        int nbits = 0;
        int width = 3;
        const auto put = [&](unsigned code) {
            bits |= code << nbits;
            nbits += width;
            for (; nbits >= 8; nbits -= 8, bits >>= 8)
                data.push_back(static_cast<char>(bits & 0xFF));
        };
        // A solid frame: each code emitted is one pixel longer than the last
        // (a run of n >= 2 pixels is code 4 + n, entered just before), until
        // the table is full at code 4095, a run of 4091; then that run again.
        const long long pixels = static_cast<long long>(side) * side;
        const unsigned colour = static_cast<unsigned>(f % 3);
        put(4);
        long long done = 0;
        int length = 0;
        int next = 6;
        while (done < pixels) {
            length =
                static_cast<int>(std::min<long long>(std::min(length + 1, 4091), pixels - done));
            put(length == 1 ? colour : static_cast<unsigned>(4 + length));
            done += length;
            if (next < 4096 && ++next > (1 << width) && width < 12)
                ++width;
        }
        put(5);
        if (nbits > 0)
            data.push_back(static_cast<char>(bits & 0xFF));
        for (size_t i = 0; i < data.size(); i += 255) {
            const size_t n = std::min<size_t>(255, data.size() - i);
            out.push_back(static_cast<char>(n));
            out += data.substr(i, n);
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Decode(benchmark::State& state, const QByteArray& bytes, const char* extension)
{
    const double made = PeakMegabytes();
    tarnel::DecodeOptions banner;
    banner.visible = QSize(tarnel::kMaxPictureSide, 48);
    banner.require_complete = true; // as a download is checked
    bool shown = false;
    for (auto _ : state) {
        const tarnel::PictureLoadResult result = tarnel::DecodePicture(bytes, extension, banner);
        shown = result.picture != nullptr;
        benchmark::DoNotOptimize(result.picture);
    }
    state.counters["shown"] = shown ? 1 : 0;
    state.counters["file_KB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.counters["made_MB"] = made;
    state.counters["peak_MB"] = PeakMegabytes();
}

void Jpeg8192Baseline(benchmark::State& state)
{
    Decode(state, SolidJpeg(8192, false), "jpg");
}
void Jpeg8192Progressive(benchmark::State& state)
{
    Decode(state, SolidJpeg(8192, true), "jpg");
}

// Pictures made to cost work rather than memory: the JPEG is refused once its
// scans pass the work bound, the GIF shown as its first frame.
void Jpeg4096With499Scans(benchmark::State& state)
{
    Decode(state, ManyScansJpeg(4096), "jpg");
}
void Gif16Frames4096(benchmark::State& state)
{
    Decode(state, SolidGif(4096, 16), "gif");
}

BENCHMARK(Jpeg4096With499Scans)->Unit(benchmark::kMillisecond);
BENCHMARK(Gif16Frames4096)->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg8192Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(Jpeg8192Progressive)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
