// tarnel-render: the month view for one date as a PNG picture, drawn on the
// offscreen platform at the main window's size and settings.
#include "annotations/day_serial.h"
#include "month_view/month_calendar.h"
#include "platform/qt/color.h"
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

int Usage()
{
    std::fprintf(stderr,
                 "Usage: tarnel-render OUT.png YEAR MONTH DAY [--picture FILE] [--alpha PERCENT]\n"
                 "                     [--center] [--stretch] [--week-numbers] [--scale RATIO]\n"
                 "Draws the month view (353 x 376, as in the main window) for midnight of the\n"
                 "date into OUT.png, optionally over a background picture blended by PERCENT.\n");
    return 2;
}

// Takes only a whole decimal string within ±100000, so the cast to int cannot overflow and "12px"
// is refused.
bool ToInt(const char* s, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s || *end != '\0' || v < -100000 || v > 100000)
        return false;
    out = int(v);
    return true;
}

} // namespace

// The --scale value is read in two passes: once before QApplication, so that QT_SCALE_FACTOR is in
// effect, and again in the option loop, which only steps over it.
int main(int argc, char** argv)
{
    // Never needs a display; an explicit platform choice still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The pixel ratio must be chosen before the application object exists.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--scale") == 0)
            qputenv("QT_SCALE_FACTOR", argv[i + 1]);

    // Must come after the qputenv calls, since the platform and scale factor are read when the
    // application object is made.
    QApplication app(argc, argv);
    tarnel::RegisterFontSubstitutions();

    // OUT.png, YEAR, MONTH and DAY are positional and required; the options follow from argument 5
    // on.
    if (argc < 5)
        return Usage();
    const QString out = QString::fromLocal8Bit(argv[1]);
    int y = 0, m = 0, d = 0;
    if (!ToInt(argv[2], y) || !ToInt(argv[3], m) || !ToInt(argv[4], d))
        return Usage();
    // Years are limited to 1 to 2100, besides the day having to exist in its month.
    if (y < 1 || y > 2100 || !tarnel::IsValidCivilDate(y, m, d)) {
        std::fprintf(stderr, "tarnel-render: %d-%d-%d is not a date of the years 1 to 2100\n", y, m,
                     d);
        return 1;
    }

    QString picture;
    // Starts from the main window's blend value and is replaced only by --alpha, which takes 0 to
    // 255.
    int alpha = tarnel::kCalendarLook.AlphaBlend;
    bool center = false, stretch = false, weekNumbers = false;
    // An option that needs a value but comes last fails its "i + 1 < argc" test, falls to the
    // final branch and gets the usage text.
    for (int i = 5; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--picture" && i + 1 < argc) {
            picture = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--alpha" && i + 1 < argc) {
            if (!ToInt(argv[++i], alpha) || alpha < 0 || alpha > 255) {
                std::fprintf(stderr, "tarnel-render: --alpha takes 0..255\n");
                return 2;
            }
        } else if (a == "--scale" && i + 1 < argc) {
            // Already applied through QT_SCALE_FACTOR before the application started, so only its
            // value is stepped over.
            ++i; // taken above
        } else if (a == "--center") {
            center = true;
        } else if (a == "--stretch") {
            stretch = true;
        } else if (a == "--week-numbers") {
            weekNumbers = true;
        } else {
            return Usage();
        }
    }

    // The main window's look, size and font, then the options.
    const tarnel::CalendarLook& look = tarnel::kCalendarLook;
    tarnel::MonthCalendar calendar;
    calendar.setFont(tarnel::LookFont(look.WindowFont));
    calendar.resize(look.Width, look.Height);
    tarnel::ApplyCalendarLook(calendar, look);
    calendar.SetCenter(center);
    calendar.SetStretch(stretch);
    calendar.SetAlphaBlend(alpha);
    calendar.SetShowWeekNum(weekNumbers);
    // An unreadable picture is an error with status 1 rather than being silently left out.
    if (!picture.isEmpty()) {
        const QImage image(picture);
        if (image.isNull()) {
            std::fprintf(stderr, "tarnel-render: cannot read the picture %s\n",
                         qPrintable(picture));
            return 1;
        }
        calendar.SetBackGround(image);
    }
    calendar.show(); // window creation: menus, the date now, the title
    // Must follow show(), which sets the current date; set before it, the requested date would be
    // overwritten.
    calendar.SetDateTime(tarnel::EncodeDate(y, m, d));
    // Lets the pending layout and paint events run so that grab() sees the finished view.
    app.processEvents();

    const QPixmap shot = calendar.grab();
    // Failure to write OUT.png gives status 1, reported with the path as given on the command
    // line.
    if (!shot.save(out, "PNG")) {
        std::fprintf(stderr, "tarnel-render: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
