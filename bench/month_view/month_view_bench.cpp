// A new date through to a fully repainted month view, offscreen at the main
// window's 353 x 376: the date setting (33 day records, the cells, the face)
// and a render of the control with its grid and labels into an image.
#include "annotations/day_serial.h"
#include "month_view/chn_calendar.h"
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace
{

using tarnel::EncodeDate;
using tarnel::TChnCalendar;

void NewDateToRepaintedView(benchmark::State& state, bool withPicture)
{
    TChnCalendar cal;
    cal.resize(353, 376);
    cal.show();
    QApplication::processEvents();
    if (withPicture) {
        // A full-size picture whose top-left pixel is not the key of most
        // pixels, so that nearly every pixel is blended.
        QImage picture(353, 376, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        cal.SetBackGround(picture);
    }
    QImage target(cal.size() * cal.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(cal.devicePixelRatioF());
    // Walk the months of a few decades so that every setting is a new month.
    const double first = EncodeDate(1990, 1, 15);
    int step = 0;
    for (auto _ : state) {
        cal.SetDateTime(first + 30.5 * (step++ % 480));
        QPainter p(&target);
        cal.render(&p);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_NewDateNoPicture(benchmark::State& state)
{
    NewDateToRepaintedView(state, false);
}
void BM_NewDateWithBlendedPicture(benchmark::State& state)
{
    NewDateToRepaintedView(state, true);
}
BENCHMARK(BM_NewDateNoPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewDateWithBlendedPicture)->Unit(benchmark::kMillisecond);

// A repaint of a shown month without a new date: February 2026, whose 春节
// holiday gives eleven cells a 休 or 班 badge, the selected day among them.
void BM_RepaintMonthOfManyOfficialDays(benchmark::State& state)
{
    TChnCalendar cal;
    cal.resize(353, 376);
    cal.show();
    QApplication::processEvents();
    cal.SetDateTime(EncodeDate(2026, 2, 17));
    QImage target(cal.size() * cal.devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(cal.devicePixelRatioF());
    for (auto _ : state) {
        QPainter p(&target);
        cal.render(&p);
        p.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_RepaintMonthOfManyOfficialDays)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tarnel::RegisterFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
