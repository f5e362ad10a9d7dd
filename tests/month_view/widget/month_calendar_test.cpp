// MonthCalendar: its make-up, the date setting and its events, the effects of
// its properties, the layout, the face and the painted cells, checked on
// offscreen renderings.
#include "month_view/civil_qdate.h"
#include "month_view/month_calendar.h"

#include "annotations/day_serial.h"
#include "month_view/cell_grid.h"
#include "month_view/spin_arrows.h"
#include "platform/qt/fonts.h"

#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QtTest>

#include <memory>

using namespace tarnel;

namespace
{

// The main window's control: 353 x 376 with the title shown.
std::unique_ptr<MonthCalendar> Shown(int w = 353, int h = 376)
{
    // Builds the control at the size the main window uses unless told otherwise, shows it and
    // waits until it is exposed, because layout and painting only happen on a shown window.
    auto cal = std::make_unique<MonthCalendar>();
    cal->resize(w, h);
    cal->show();
    // If the window is not exposed before qWaitForWindowExposed times out, a null pointer comes
    // back, and every caller checks it with QVERIFY(cal) before use, so the test fails instead of
    // crashing.
    if (!QTest::qWaitForWindowExposed(cal.get()))
        return nullptr;
    return cal;
}

QImage GridShot(MonthCalendar& cal)
{
    // grab() renders only the day grid, so pixel coordinates are the grid's own and CellRect
    // results can be used on the image without offsetting by the grid's position in the control.
    return cal.DayGrid()->grab().toImage();
}

QRect CellOf(MonthCalendar& cal, int i)
{
    // Turns a model cell index into a rectangle through the model's column and row of that index.
    // In April 2012 the 1st falls in cell 1, so index i is the i-th day; cell 22 is the 22nd.
    return cal.DayGrid()->CellRect(MonthModel::ColOfCell(i), MonthModel::RowOfCell(i));
}

// Pixels of a region that differ from white.
int Inked(const QImage& img, const QRect& r)
{
    // QRect's bottom() and right() are inclusive, so the loops cover every pixel of the region.
    // Any exact mismatch with white counts, so anti-aliased edges count as ink. Zero means the
    // region is blank.
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) != QColor(Qt::white);
    return n;
}

// The colour is converted once before the loops, and matching is exact. Callers either ask for a
// count above zero or compare a box's count with the whole image's count to show the colour lies
// only inside the box.
int CountColor(const QImage& img, const QRect& r, TColor c)
{
    const QColor want = ToQColor(c);
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.pixelColor(x, y) == want;
    return n;
}

QList<int> Widths(CellGrid* g)
{
    // Column widths in column order, so comparing with a data row checks each column in its
    // position, not just the total.
    QList<int> w;
    for (int c = 0; c < g->ColCount(); ++c)
        w << g->ColWidth(c);
    return w;
}
QList<int> Heights(CellGrid* g)
{
    // Row heights in row order, row 0 being the weekday header.
    QList<int> h;
    for (int r = 0; r < g->RowCount(); ++r)
        h << g->RowHeight(r);
    return h;
}

} // namespace

class MonthCalendarTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    // Runs once before every other slot. The default locale is set to C before any control is
    // built, so text formatted through a default QLocale is the same on every machine.
    void initTestCase()
    {
        RegisterFontSubstitutions();
        QLocale::setDefault(QLocale::c());
    }

    // The control is never shown here, so this is the state straight after construction: no title,
    // empty year and month menus and no valid cell. The next slot shows that showing the control
    // changes these.
    void constructionState()
    {
        MonthCalendar cal;
        // The constructed size is 313 x 253, the same size that the second data row of
        // layoutGridSizes lays out.
        QCOMPARE(cal.size(), QSize(313, 253));
        QCOMPARE(cal.DateTime(), 0.0);
        QVERIFY(!cal.ShowTitle());
        QVERIFY(!cal.ShowWeekNum());
        QVERIFY(cal.ShowFrame());
        QVERIFY(cal.ShowBackYearMonth());
        QVERIFY(cal.ShowWeekNumLine());
        QCOMPARE(cal.AlphaBlend(), 50);
        QCOMPARE(cal.ColorTitleWeekLine(), 0xC5C5C5u);
        QCOMPARE(cal.ColorSelectedStart(), 0x53AE00u);
        QCOMPARE(cal.ColorFestival(), 0x80FFu);
        QCOMPARE(cal.ColorBackYear(), 0xDDE8FFu);
        QCOMPARE(cal.ColorTitleMonth(), 0xC08080u); // read from the label
        QCOMPARE(cal.ColorTitleToday(), 0xFF0000u);
        QCOMPARE(cal.TodayLabel()->text(), QStringLiteral("今天"));
        QVERIFY(cal.TodayLabel()->font().underline());
        QVERIFY(cal.FontDate().bold());
        QCOMPARE(cal.FontDate().family(), QStringLiteral("黑体"));
        QCOMPARE(cal.FontCnDate().pixelSize(), 12);
        QCOMPARE(cal.DayGrid()->ColCount(), 9);
        QCOMPARE(cal.DayGrid()->RowCount(), 7);
        QCOMPARE(cal.MonthUpDown()->Max(), 13);
        QCOMPARE(cal.YearUpDown()->Min(), 1);
        QCOMPARE(cal.YearUpDown()->Max(), 2100);
        QVERIFY(cal.YearMenu()->actions().isEmpty());
        QVERIFY(cal.MonthMenu()->actions().isEmpty());
        // Cells 1 to kCellCount are all checked. None is valid until a date is set.
        for (int i = 1; i <= MonthModel::kCellCount; ++i)
            QVERIFY(!cal.Model().Cells[i].Valid);
    }

    void windowCreationFillsMenusOnceSetsNowAndShowsTitle()
    {
        // Now() is read before creation and again after, so the date set on showing must lie
        // between the two readings.
        const double before = MonthCalendar::Now();
        auto cal = Shown(313, 253);
        QVERIFY(cal);
        QVERIFY(cal->ShowTitle());
        QVERIFY(cal->MonthUpDown()->isVisible());
        QVERIFY(cal->DateTime() >= before && cal->DateTime() <= MonthCalendar::Now());
        QCOMPARE(cal->MonthMenu()->actions().size(), 14);
        QCOMPARE(cal->YearMenu()->actions().size(), 24);
        // Hiding and showing again leaves 14 month actions, so the menus are filled only once and
        // not on every show.
        cal->hide();
        cal->show();
        QCOMPARE(cal->MonthMenu()->actions().size(), 14);
        // Initial size with the title: the grid stops above the date text.
        QCOMPARE(cal->DayGrid()->geometry(), QRect(8, 40, 298, 186));
        // The grid spans y 40 to 225 (40 + 186 - 1), so at this size it stops above the date text
        // at y 236.
        QCOMPARE(cal->DateTextLabel()->pos(), QPoint(10, 236));
    }

    void dateSettingSignalsOnlyForANewValueInRange()
    {
        MonthCalendar cal;
        int changes = 0;
        QDate signalled;
        QObject::connect(&cal, &MonthCalendar::selectedDateChanged, [&](const QDate& date) {
            signalled = date;
            ++changes;
        });
        // EncodeDate gives a day serial whose fraction is the time of day, so adding 0.5 gives
        // noon of 22 April 2012.
        const double noon = EncodeDate(2012, 4, 22) + 0.5;
        cal.SetDateTime(noon);
        QCOMPARE(changes, 1);
        QCOMPARE(cal.DateTime(), noon); // the time of day is kept
        // The same value again emits nothing. Midnight of the same day is a different value, so it
        // emits and refills even though the day is unchanged.
        cal.SetDateTime(noon);
        QCOMPARE(changes, 1);
        cal.SetDateTime(EncodeDate(2012, 4, 22)); // midnight of the same day refills
        QCOMPARE(changes, 2);

        // Each value is refused and the stored value stays the same: year 2101 is above the year
        // spin's maximum of 2100, year 0 is below its minimum of 1, -1e12 is far out of range, and
        // NaN compares unequal to everything.
        for (double ignored : {EncodeDate(2101, 1, 1), EncodeDate(0, 12, 31) + 0.5, -1e12,
                               std::numeric_limits<double>::quiet_NaN()}) {
            cal.SetDateTime(ignored);
            QCOMPARE(cal.DateTime(), EncodeDate(2012, 4, 22));
        }
        QCOMPARE(changes, 2);
        // Both ends of the range are accepted: 1 January 2100 and 1 January of year 1 each emit
        // once.
        cal.SetDateTime(EncodeDate(2100, 1, 1));
        QCOMPARE(changes, 3);
        cal.SetDateTime(EncodeDate(1, 1, 1));
        QCOMPARE(changes, 4);
        QCOMPARE(signalled, QDateOf(CivilDate{1, 1, 1}));

        // The QDate setter stores midnight of that day and emits with the same date that
        // selectedDate() then returns.
        cal.setSelectedDate(QDateOf(CivilDate{2024, 2, 29}));
        QCOMPARE(changes, 5);
        QCOMPARE(cal.DateTime(), EncodeDate(2024, 2, 29)); // midnight of that day
        QCOMPARE(cal.selectedDate(), signalled);
        QCOMPARE(CivilDateOf(cal.selectedDate()), (CivilDate{2024, 2, 29}));
        // An invalid QDate changes nothing and emits nothing, so the count stays at 5.
        cal.setSelectedDate(QDate());
        QCOMPARE(changes, 5);
    }

    // A Qt date is a day number: the one crossing between it and the civil
    // date agrees with the day counts of astronomy at known days.
    void qtDatesCrossByTheirDayNumber()
    {
        struct Case {
            qint64 julianDay;
            CivilDate civil;
        };
        // Each row pairs a Julian day number with the expected civil date. The reform rows show
        // two consecutive day numbers, 2299160 and 2299161, landing on 4 and 15 October 1582.
        const Case cases[] = {
            {2451545, {2000, 1, 1}},   // J2000.0
            {2299161, {1582, 10, 15}}, // first day of the Gregorian reform
            {2299160, {1582, 10, 4}},  // the Julian day before it
            {2440588, {1970, 1, 1}},   // the Unix epoch
            {2488434, {2100, 12, 31}},
        };
        // Each case is checked in both directions: from a Qt date to the civil date, and from the
        // civil date back to the same day number.
        for (const Case& c : cases) {
            QCOMPARE(CivilDateOf(QDate::fromJulianDay(c.julianDay)), c.civil);
            QCOMPARE(QDateOf(c.civil).toJulianDay(), c.julianDay);
        }
        // A null QDate maps to a default CivilDate.
        QCOMPARE(CivilDateOf(QDate()), CivilDate{});
    }

    void dateSettingFillsTextsCaptionsSpinsAndCurrentCell()
    {
        MonthCalendar cal;
        // A quarter-day fraction is added; the lunar texts, captions, spins and current cell
        // depend only on the day.
        cal.SetDateTime(EncodeDate(2012, 4, 22) + 0.25);
        QCOMPARE(cal.CnDate(), std::string("四月初二"));
        QCOMPARE(cal.CnMonth(), std::string("四月"));
        QCOMPARE(cal.CnDay(), std::string("初二"));
        QCOMPARE(cal.YearLabel()->text(), QStringLiteral("2012"));
        QCOMPARE(cal.MonthLabel()->text(), QStringLiteral("4"));
        QCOMPARE(cal.DateTextLabel()->text(), QStringLiteral("2012-04-22 农历四月初二"));
        QCOMPARE(cal.YearUpDown()->Position(), 2012);
        QCOMPARE(cal.MonthUpDown()->Position(), 4);
        // April 2012 starts on a Sunday: the 22nd is row 4, column 1.
        QCOMPARE(cal.DayGrid()->Row(), 4);
        QCOMPARE(cal.DayGrid()->Col(), 1);
        cal.SetCnDate("x"); // assignable; overwritten by the next setting
        cal.SetDateTime(EncodeDate(2012, 4, 23));
        QCOMPARE(cal.CnDate(), std::string("四月初三"));
        QCOMPARE(cal.DayGrid()->Col(), 2);
    }

    void monthLabelGrowsLeftFromAFixedRightEdge()
    {
        MonthCalendar cal;
        const QFontMetrics fm(cal.MonthLabel()->font());
        // The fixed right edge is 34 plus the width of one space in the label's font. For example,
        // with a 4-pixel space it is x 38, and geometry().right() is 37 because right() is
        // inclusive, hence the +1.
        const int right = 34 + fm.horizontalAdvance(QLatin1Char(' '));
        cal.SetDateTime(EncodeDate(2012, 4, 1));
        QCOMPARE(cal.MonthLabel()->geometry().right() + 1, right);
        cal.SetDateTime(EncodeDate(2012, 12, 1));
        QCOMPARE(cal.MonthLabel()->geometry().right() + 1, right);
        // Even a one-digit month gets a label wider than the digit itself.
        QVERIFY(cal.MonthLabel()->width() > fm.horizontalAdvance(QStringLiteral("4")));
    }

    void colourPropertiesRefillTheCellsAndSignalTheDate()
    {
        MonthCalendar cal;
        cal.SetDateTime(EncodeDate(2012, 4, 22));
        int changes = 0;
        // The connection is made after the first date is set, so only the colour setters below are
        // counted.
        QObject::connect(&cal, &MonthCalendar::selectedDateChanged, [&] { ++changes; });
        cal.SetColorDate(0x112233);
        QCOMPARE(changes, 1);
        // Cells[2] is Monday 2 April and takes the new date colour, while Sunday's cell keeps 255.
        QCOMPARE(cal.Model().Cells[2].DayColor, 0x112233u); // Monday the 2nd
        QCOMPARE(cal.Model().Cells[1].DayColor, 255u);      // Sunday stays pure red
        cal.SetColorTitleWeekEnd(0x00FF00);                 // header only
        QCOMPARE(cal.Model().Cells[7].DayColor, 255u);
        cal.SetColorCnDate(0x445566);
        // 22 April is 四月初二, so 21 April is the first lunar day and its cell keeps 255, where the
        // 22nd takes the new lunar colour.
        QCOMPARE(cal.Model().Cells[22].LunarColor, 0x445566u);
        QCOMPARE(cal.Model().Cells[21].LunarColor, 255u); // 四月 on the first lunar day
        // One emission came from SetColorDate, and together SetColorTitleWeekEnd and
        // SetColorCnDate added only one more.
        QCOMPARE(changes, 2);
    }

    void repaintingSettersRepaintAndOthersDoNot()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetDateTime(EncodeDate(2012, 4, 22));
        int drawn = 0;
        // The draw handler only counts calls and so serves as a probe for grid repaints. QTRY
        // waits for the first paint, and qWait lets pending paints finish before the counter is
        // reset.
        cal->OnDrawDateCell = [&](MonthCalendar*, int, QPainter&, QRect&, bool, std::string&,
                                  bool&) { ++drawn; };
        QTRY_VERIFY(drawn > 0);
        QTest::qWait(50);
        drawn = 0;
        cal->SetShowWeekNum(false); // unchanged: not even a repaint
        cal->SetColorTitleConstellation(0x0000FF);
        cal->SetColorTitleAnimalsYear(0x0000FF);
        cal->SetColorWeekNum(0x0000FF); // week numbers hidden
        QTest::qWait(50);
        // No draw call happened within 50 ms of those four setters.
        QCOMPARE(drawn, 0);
        // The week-number column is 6 pixels wide while hidden and 18 once shown.
        QCOMPARE(cal->DayGrid()->ColWidth(0), 6);
        cal->SetShowWeekNum(true);
        QTRY_VERIFY(drawn > 0);
        QCOMPARE(cal->DayGrid()->ColWidth(0), 18);
        QCOMPARE(cal->DayGrid()->ColWidth(1), 46); // the day columns wait for the next layout
    }

    void layoutGridSizes_data()
    {
        QTest::addColumn<QSize>("control");
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("heights");
        // Each row lists the control size, the grid geometry it should get and every column width
        // and row height. The sums match the grid: 6 + 7 x 46 + 10 = 338 wide and 18 + 5 x 47 + 56
        // = 309 high. For the smaller control, 6 + 7 x 40 + 12 = 298 and 18 + 5 x 27 + 33 = 186.
        QTest::newRow("main window 353 x 376") << QSize(353, 376) << QRect(8, 40, 338, 309)
                                               << QList<int>{6, 46, 46, 46, 46, 46, 46, 46, 10}
                                               << QList<int>{18, 47, 47, 47, 47, 47, 56};
        QTest::newRow("initial 313 x 253") << QSize(313, 253) << QRect(8, 40, 298, 186)
                                           << QList<int>{6, 40, 40, 40, 40, 40, 40, 40, 12}
                                           << QList<int>{18, 27, 27, 27, 27, 27, 33};
    }

    void layoutGridSizes()
    {
        QFETCH(QSize, control);
        QFETCH(QRect, grid);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, heights);
        auto cal = Shown(control.width(), control.height());
        QVERIFY(cal);
        QCOMPARE(cal->DayGrid()->geometry(), grid);
        QCOMPARE(Widths(cal->DayGrid()), widths);
        QCOMPARE(Heights(cal->DayGrid()), heights);
        // Title hidden: the grid covers the control but a 2-pixel margin.
        cal->SetShowTitle(false);
        // The margin is 2 pixels on each side, so 4 pixels come off each dimension. The year spin
        // is hidden with the title.
        QCOMPARE(cal->DayGrid()->geometry(),
                 QRect(2, 2, control.width() - 4, control.height() - 4));
        QVERIFY(!cal->YearUpDown()->isVisible());
    }

    void headerShowsLongNamesOnlyWhenTheyFit()
    {
        auto cal = Shown(353, 376);
        QVERIFY(cal);
        cal->SetShowBackYearMonth(false);
        const QImage wide = GridShot(*cal);
        cal->resize(260, 376); // day columns of 34 pixels: short names
        // The wait gives the resize time to be laid out before the grid is grabbed.
        QTest::qWait(20);
        const QImage narrow = GridShot(*cal);
        const QRect h1 = cal->DayGrid()->CellRect(1, 0);
        // The one-character name is narrower than "Sunday" in any font.
        auto inkWidth = [](const QImage& img, const QRect& r) {
            // Left and right start crossed, so a blank region gives a negative width. Rows from
            // bottom - 4 down are skipped, so the header underline does not count as name ink.
            int left = r.right(), right = r.left();
            for (int y = r.top(); y < r.bottom() - 4; ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (img.pixelColor(x, y) != QColor(Qt::white)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            return right - left;
        };
        QVERIFY(inkWidth(wide, cal->DayGrid()->CellRect(1, 0).translated(0, 0)) >
                inkWidth(narrow, h1));
        // The header underline, 4 pixels above the header's bottom.
        QCOMPARE(narrow.pixelColor(h1.left() + 3, h1.bottom() - 3),
                 ToQColor(cal->ColorTitleWeekLine()));
    }

    void selectedCellShowsGradientAndFrame()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetShowBackYearMonth(false);
        cal->SetDateTime(EncodeDate(2012, 4, 22));
        const QRect r = CellOf(*cal, 22);
        QImage shot = GridShot(*cal);
        // The selection frame is drawn on both the top-left and the bottom-right pixel of the
        // 22nd's cell.
        QCOMPARE(shot.pixelColor(r.topLeft()), ToQColor(cal->ColorSelectedFrame()));
        QCOMPARE(shot.pixelColor(r.bottomRight()), ToQColor(cal->ColorSelectedFrame()));
        // Inside the frame: green from near the start colour to near the end.
        const QColor top = shot.pixelColor(r.left() + 3, r.top() + 1);
        const QColor bottom = shot.pixelColor(r.left() + 3, r.bottom() - 1);
        // The gradient has no red and grows greener from top to bottom, starting near the green of
        // ColorSelectedStart.
        QVERIFY(top.red() == 0 && top.green() >= 0xAE && top.green() < 0xB8);
        QVERIFY(bottom.green() > 0xCC && bottom.green() <= 0xD5);
        // A cell that is not selected has neither.
        const QRect other = CellOf(*cal, 23);
        QCOMPARE(shot.pixelColor(other.left() + 3, other.top() + 1), QColor(Qt::white));

        // HideSelection: nothing while the grid lacks the focus.
        cal->SetHideSelection(true);
        // With HideSelection on, removing the focus makes the grab show plain white where the
        // frame and gradient were.
        cal->DayGrid()->clearFocus();
        shot = GridShot(*cal);
        QCOMPARE(shot.pixelColor(r.topLeft()), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(r.left() + 3, r.top() + 1), QColor(Qt::white));
        // The window is activated before setFocus so that focus can actually land, and QTRY polls
        // until it does.
        cal->activateWindow();
        cal->DayGrid()->setFocus();
        QTRY_VERIFY(cal->DayGrid()->hasFocus());
        shot = GridShot(*cal);
        QCOMPARE(shot.pixelColor(r.topLeft()), ToQColor(cal->ColorSelectedFrame()));
    }

    void ownerDrawCallbacksSuppressOrReplaceTheirLine()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetShowBackYearMonth(false);
        cal->SetDateTime(EncodeDate(2012, 4, 22));
        const QRect sel = CellOf(*cal, 22);
        const QRect plain = CellOf(*cal, 10);
        // Splits a cell into its date and lunar halves, inset 2 pixels at the sides and 1 pixel at
        // the top and bottom. For a 47-pixel row the upper half covers top+1 to top+22 and the
        // lower half covers top+23 to top+45.
        auto upper = [](QRect r) {
            return QRect(r.left() + 2, r.top() + 1, r.width() - 4, r.height() / 2 - 1);
        };
        auto lower = [](QRect r) {
            return QRect(r.left() + 2, r.top() + r.height() / 2, r.width() - 4,
                         r.height() - r.height() / 2 - 1);
        };
        QImage shot = GridShot(*cal);
        QVERIFY(Inked(shot, upper(plain)) > 0);
        QVERIFY(Inked(shot, lower(plain)) > 0);

        std::vector<int> days;
        // The handler is given cell-local coordinates (top-left 0, 0). Setting the last argument
        // to false suppresses the date line.
        cal->OnDrawDateCell = [&](MonthCalendar* s, int day, QPainter&, QRect& R, bool,
                                  std::string&, bool& dd) {
            QCOMPARE(s, cal.get());
            QCOMPARE(R.topLeft(), QPoint(0, 0));
            days.push_back(day);
            dd = false;
        };
        shot = GridShot(*cal);
        QCOMPARE(Inked(shot, upper(plain)), 0);
        QVERIFY(Inked(shot, lower(plain)) > 0);
        // One grab calls the handler 30 times, once for each April day from 1 to 30, and never for
        // blank or title cells.
        QCOMPARE(int(days.size()), 30);
        QCOMPARE(days.front(), 1);
        QCOMPARE(days.back(), 30);

        // Clearing the date handler restores the date line, and the lunar handler then suppresses
        // the lower line instead.
        cal->OnDrawDateCell = nullptr;
        cal->OnDrawCnDateCell = [&](MonthCalendar*, int, QPainter&, QRect&, bool, std::string&,
                                    bool& dd) { dd = false; };
        shot = GridShot(*cal);
        QVERIFY(Inked(shot, upper(plain)) > 0);
        QCOMPARE(Inked(shot, lower(plain)), 0);
        // The selected cell keeps its gradient but loses the frame.
        QVERIFY(shot.pixelColor(sel.topLeft()) != ToQColor(cal->ColorSelectedFrame()));
        // The pixel at the frame's corner shows the gradient: no red and strong green.
        QCOMPARE(shot.pixelColor(sel.topLeft()).red(), 0);
        QVERIFY(shot.pixelColor(sel.topLeft()).green() > 0xA0);

        // A handler that replaces the text gets the cell's day and its text drawn.
        cal->OnDrawCnDateCell = [&](MonthCalendar*, int day, QPainter& canvas, QRect&,
                                    bool selected, std::string& text, bool&) {
            // The selected flag is true only for the 22nd, the current day.
            QCOMPARE(selected, day == 22);
            if (day == 10) {
                text = "XXXX";
                canvas.setPen(QColor(255, 0, 255));
            }
        };
        shot = GridShot(*cal);
        // The replacement text is drawn with the pen the handler set, so magenta ink appears in
        // the 10th's lower half.
        QVERIFY(CountColor(shot, lower(plain), RgbColor(255, 0, 255)) > 0);
    }

    void weekNumbersAndTheirSeparator()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetShowBackYearMonth(false);
        cal->SetShowWeekNum(true);
        cal->SetColorWeekNum(RgbColor(255, 0, 255));
        cal->SetDateTime(EncodeDate(2012, 7, 1)); // rows 1-5 numbered, row 6 empty
        const QImage shot = GridShot(*cal);
        CellGrid* g = cal->DayGrid();
        const TColor line = cal->ColorTitleWeekLine();
        QVERIFY(CountColor(shot, g->CellRect(0, 1), RgbColor(255, 0, 255)) > 0);
        // Rows that have a number also get the separator line on the week column's right edge.
        QCOMPARE(shot.pixelColor(g->CellRect(0, 1).right(), g->CellRect(0, 1).center().y()),
                 ToQColor(line));
        QCOMPARE(Inked(shot, g->CellRect(0, 6)), 0); // no number, no line
        // The header row keeps its separator near the top, at y 2.
        QCOMPARE(shot.pixelColor(g->CellRect(0, 0).right(), 2),
                 ToQColor(line)); // header keeps its line
        QVERIFY(CountColor(shot, g->CellRect(0, 0), RgbColor(255, 0, 255)) > 0); // "W"
    }

    void titleCellsAreDrawnInEveryMonth()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetShowBackYearMonth(false);
        cal->SetColorTitleConstellation(RgbColor(255, 0, 255));
        cal->SetColorTitleAnimalsYear(RgbColor(0, 0, 255));
        for (int month : {2, 10}) { // four rows; a month reaching cell 37
            // 1 February 2015 is a Sunday, so its 28 days fill exactly four rows. 1 October 2011
            // is a Saturday in cell 7, so the 31st reaches cell 37. In both months cells 40 to 42
            // carry the title text and cell 38 stays blank.
            cal->SetDateTime(EncodeDate(month == 2 ? 2015 : 2011, month, 28));
            const QImage shot = GridShot(*cal);
            QVERIFY(CountColor(shot, CellOf(*cal, 40), RgbColor(255, 0, 255)) > 0);
            QVERIFY(CountColor(shot, CellOf(*cal, 41), RgbColor(0, 0, 255)) > 0);
            QVERIFY(CountColor(shot, CellOf(*cal, 42), RgbColor(0, 0, 255)) > 0);
            QCOMPARE(Inked(shot, CellOf(*cal, 38)), 0);
        }
    }

    void faceHasFrameWatermarkAndNoPicture()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetDateTime(EncodeDate(2012, 4, 22));
        const QImage face = cal->FaceBitmap();
        // The face has a 1-pixel frame in 0x808080 at both corners and white just inside it.
        QCOMPARE(face.pixelColor(0, 0), ToQColor(0x808080));
        QCOMPARE(face.pixelColor(352, 375), ToQColor(0x808080));
        QCOMPARE(face.pixelColor(1, 1), QColor(Qt::white));
        QVERIFY(cal->PictureBitmap().isNull());
        // Grid bounds (8, 40, 346, 349): year in (8, 46, 346, 180), month in (8, 174, 346, 349).
        const QRect yearBox(8, 46, 338, 134);
        const QRect monthBox(8, 174, 338, 175);
        const QRect whole(0, 0, 353, 376);
        const int yearInside = CountColor(face, yearBox, cal->ColorBackYear());
        QVERIFY(yearInside > 100);
        // The whole image has exactly as many year-colour pixels as the box, so the year watermark
        // lies entirely inside its box. The same check holds for the month.
        QCOMPARE(CountColor(face, whole, cal->ColorBackYear()), yearInside);
        const int monthInside = CountColor(face, monthBox, cal->ColorBackMonth());
        QVERIFY(monthInside > 100);
        QCOMPARE(CountColor(face, whole, cal->ColorBackMonth()), monthInside);
        // The watermark shows through the grid's cells.
        QVERIFY(CountColor(GridShot(*cal), QRect(0, 0, 338, 309), cal->ColorBackMonth()) > 100);

        cal->SetShowBackYearMonth(false);
        // Hiding the watermark leaves no year-colour pixel anywhere on the face.
        QCOMPARE(CountColor(cal->FaceBitmap(), whole, cal->ColorBackYear()), 0);
    }

    // A control larger than designed: the grid fills it, the rows and
    // columns share the room, and the watermark digits grow with the grid.
    void aLargerControlGrowsTheGridAndTheWatermark()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetDateTime(EncodeDate(2012, 4, 22));
        const QRect designedBox(0, 0, 353, 376);
        const int designedMonth = CountColor(cal->FaceBitmap(), designedBox, cal->ColorBackMonth());
        const int designedRow = cal->DayGrid()->RowHeight(3);
        const int designedCol = cal->DayGrid()->ColWidth(3);

        cal->resize(706, 752);
        // The margins stay fixed: 706 - 15 = 691 and 752 - 67 = 685, just as 353 - 15 = 338 and
        // 376 - 67 = 309 at the designed size.
        QCOMPARE(cal->DayGrid()->geometry(), QRect(8, 40, 691, 685));
        QVERIFY(cal->DayGrid()->RowHeight(3) >= 2 * designedRow);
        QVERIFY(cal->DayGrid()->ColWidth(3) >= 2 * designedCol);
        const QImage face = cal->FaceBitmap();
        QCOMPARE(face.size(), QSize(706, 752));
        const int grownMonth = CountColor(face, QRect(0, 0, 706, 752), cal->ColorBackMonth());
        // Twice the size, about four times the ink.
        QVERIFY2(grownMonth > 3 * designedMonth,
                 qPrintable(QStringLiteral("%1 -> %2").arg(designedMonth).arg(grownMonth)));
        // The digits stay within the grid's lower part.
        QCOMPARE(CountColor(face, QRect(8, 376, 691, 349), cal->ColorBackMonth()), grownMonth);

        // Back at the designed size, the designed face.
        cal->resize(353, 376);
        // Shrinking back restores exactly the designed pixel count and row height, so nothing from
        // the larger layout remains.
        QCOMPARE(CountColor(cal->FaceBitmap(), designedBox, cal->ColorBackMonth()), designedMonth);
        QCOMPARE(cal->DayGrid()->RowHeight(3), designedRow);
    }

    void framePropertiesRebuildOnlyWhenTheyShow()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetShowFrame(false);
        QCOMPARE(cal->FaceBitmap().pixelColor(0, 0), QColor(Qt::white));
        // cacheKey identifies the image's data, so an unchanged key means the face was not rebuilt
        // while the frame was hidden.
        const qint64 key = cal->FaceBitmap().cacheKey();
        cal->SetColorShowFrame(0x0000FF);
        QCOMPARE(cal->FaceBitmap().cacheKey(), key); // not rebuilt
        cal->SetShowFrame(true);
        // Showing the frame again uses the colour that was set while it was hidden.
        QCOMPARE(cal->FaceBitmap().pixelColor(0, 0), ToQColor(0x0000FF));
        const QImage before = cal->FaceBitmap().copy();
        cal->SetTransparent(true); // rebuilds, but the face does not depend on it
        QCOMPARE(cal->FaceBitmap(), before);
    }

    void backgroundPictureIsPlacedAndBlended()
    {
        auto cal = Shown();
        QVERIFY(cal);
        cal->SetShowBackYearMonth(false);
        // A solid blue 100 x 50 picture. The picture bitmap is sized to the whole control, not to
        // the picture.
        QImage picture(100, 50, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 200));
        cal->SetBackGround(picture);
        QCOMPARE(cal->PictureBitmap().size(), QSize(353, 376));
        // Not centred, not stretched: at (0, 0) in its own size; the key colour
        // is the picture's top-left blue, so nothing blends at all.
        QCOMPARE(cal->FaceBitmap().pixelColor(50, 25), QColor(Qt::white));
        cal->SetCenter(true); // centred: the top-left of the placed picture is white, the key
        const QColor mixed = cal->FaceBitmap().pixelColor(176, 188);
        // At 50 the blend averages white and blue: (255 + 0) / 2 = 127 and (255 + 200) / 2 = 227.
        QCOMPARE(mixed, QColor(127, 127, 227)); // 50 per cent of white and blue
        QCOMPARE(cal->FaceBitmap().pixelColor(100, 100), QColor(Qt::white));
        cal->SetAlphaBlend(100);
        QCOMPARE(cal->FaceBitmap().pixelColor(176, 188), QColor(Qt::white));
        // At 99 almost all of the picture shows: 255 x 0.01 = 2.55 gives 2, and 2.55 + 200 x 0.99
        // = 200.55 gives 200.
        cal->SetAlphaBlend(99);
        QCOMPARE(cal->FaceBitmap().pixelColor(176, 188), QColor(2, 2, 200));
        cal->SetStretch(true); // 100 x 50 stretched into 353 wide, 176 high, centred at y 100
        // Stretched to 353 wide, the picture is 353 x 50 / 100 = 176 high. Its band starts at (376
        // - 176) / 2 = 100, so y 110 is inside it and y 90 is above it.
        QCOMPARE(cal->FaceBitmap().pixelColor(5, 110), QColor(2, 2, 200));
        QCOMPARE(cal->FaceBitmap().pixelColor(5, 90), QColor(Qt::white));
        // The blend shows through the grid cells.
        cal->SetAlphaBlend(50);
        const QImage grid = GridShot(*cal);
        // More than 1000 grid pixels carry the 50 per cent mix, so the blended face shows through
        // the cells.
        QVERIFY(CountColor(grid, QRect(0, 0, 338, 309), RgbColor(127, 127, 227)) > 1000);
        // An empty image clears the picture, and the face goes back to white where the blend was.
        cal->SetBackGround(QImage());
        QVERIFY(cal->PictureBitmap().isNull());
        QCOMPARE(cal->FaceBitmap().pixelColor(176, 188), QColor(Qt::white));
    }

    void labelColoursAreTheLabelsOwn()
    {
        MonthCalendar cal;
        QPalette p = cal.YearLabel()->palette();
        p.setColor(QPalette::WindowText, QColor(1, 2, 3));
        cal.YearLabel()->setPalette(p);
        // The colour getter reads the label's palette, so a change made directly on the label
        // shows up through the property.
        QCOMPARE(cal.ColorTitleYear(), RgbColor(1, 2, 3));
        cal.SetColorTitleSelected(0x00FF00);
        // The setter writes its colour into the date-text label's palette.
        QCOMPARE(cal.DateTextLabel()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
    }

    void tallControlCoversTheDateText()
    {
        auto cal = Shown(353, 376);
        QVERIFY(cal);
        // At this size the grid reaches y 348 (40 + 309 - 1), past the date text at y 236, which
        // does not move.
        QVERIFY(cal->DayGrid()->geometry().bottom() > 236);
        QCOMPARE(cal->DateTextLabel()->pos(), QPoint(10, 236));
        // The grid lies above the label.
        QCOMPARE(cal->childAt(20, 240), static_cast<QWidget*>(cal->DayGrid()));
    }
};

// QTEST_MAIN creates the application object that widgets need and runs every private slot as a
// test. The .moc include compiles the Q_OBJECT code for this class.
QTEST_MAIN(MonthCalendarTest)
#include "month_calendar_test.moc"
