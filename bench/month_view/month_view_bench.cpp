// A new date through to a fully repainted month view, offscreen at the main
// window's 353 x 376: the date setting (33 day records, the cells, the face)
// and a render of the control with its grid and labels into an image.
#include "annotations/day_serial.h"
#include "app/notes/day_notes.h"
#include "month_view/month_calendar.h"
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <fstream>

#include <benchmark/benchmark.h>

namespace
{

using tarnel::EncodeDate;
using tarnel::MonthCalendar;

// A notes file of 3,650 notes, one a day from 1 January 1990 on, each of two
// lines, written in one go in the stored form (as the window would store it).
std::string WriteTenYearsOfNotes(const QTemporaryDir& dir)
{
    const std::string path = dir.filePath(QStringLiteral("config.ini")).toStdString();
    std::ofstream out(path, std::ios::binary);
    out << "[data]\r\n";
    const double first = EncodeDate(1990, 1, 1);
    for (int i = 0; i < 3650; ++i) {
        const tarnel::CivilDate c = tarnel::DecodeDate(first + i);
        out << tarnel::NoteKey(c.year, c.month, c.day) << '='
            << tarnel::ToStoredNote("会议 " + std::to_string(i) + "\n带上报告和上周的记录")
            << "\r\n";
    }
    return path;
}

void NewDateToRepaintedView(benchmark::State& state, bool withPicture, bool withNotes = false)
{
    MonthCalendar cal;
    QTemporaryDir dir;
    tarnel::DayNoteIndex notes;
    if (withNotes) {
        notes.Reload(tarnel::DayNotes(WriteTenYearsOfNotes(dir)));
        cal.SetNoteSource([&](int y, int m) { return notes.DaysOfMonth(y, m); },
                          [&](int y, int m, int d) { return notes.FirstLine(y, m, d); });
    }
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
// As BM_NewDateNoPicture, with a notes file of 3,650 notes marked: the
// months walked (1990 on) have a note on every day up to the end of 1999.
void BM_NewDateWith3650Notes(benchmark::State& state)
{
    NewDateToRepaintedView(state, false, true);
}
BENCHMARK(BM_NewDateNoPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewDateWith3650Notes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewDateWithBlendedPicture)->Unit(benchmark::kMillisecond);

// A repaint of a shown month without a new date: February 2026, whose 春节
// holiday gives eleven cells a 休 or 班 badge, the selected day among them.
void BM_RepaintMonthOfManyOfficialDays(benchmark::State& state)
{
    MonthCalendar cal;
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

// What a change of the notes file costs the window: reading 3,650 notes into
// the index (not part of a month change).
void BM_ReloadIndexOf3650Notes(benchmark::State& state)
{
    QTemporaryDir dir;
    const tarnel::DayNotes file(WriteTenYearsOfNotes(dir));
    tarnel::DayNoteIndex notes;
    for (auto _ : state) {
        notes.Reload(file);
        benchmark::DoNotOptimize(notes.Size());
    }
}
BENCHMARK(BM_ReloadIndexOf3650Notes)->Unit(benchmark::kMillisecond);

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
