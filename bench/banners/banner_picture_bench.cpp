// Huge banner pictures, decoded as a downloaded banner is checked and kept
// (completely, keeping the 48-pixel strip it can show): an 8192 x 8192 JPEG,
// baseline and progressive. "peak_MB" is the process's peak resident memory
// after the runs, "made_MB" the peak once the file was made (making a
// progressive file takes the whole picture's coefficients); run one benchmark
// per process (--benchmark_filter) for a figure of that picture alone.
#include "platform/qt/picture.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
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
