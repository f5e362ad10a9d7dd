// Moving through time with the month view: presses, drags and keys on the
// grid, the spin controls, the "今天" link and the two navigation menus, all
// through real mouse and key events.
#include "month_view/month_calendar.h"

#include "annotations/day_serial.h"
#include "month_view/cell_grid.h"
#include "month_view/spin_arrows.h"
#include "platform/qt/fonts.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace tarnel;

namespace
{

// Each test builds its own Fixture, which owns one calendar and records the three signals in the
// order they fire. Tests check the behaviour by comparing the log with the expected sequence of
// "change", "dateclick" and "select".
struct Fixture {
    std::unique_ptr<MonthCalendar> cal;
    // One entry per emitted signal, appended by the lambdas connected in Start; tests clear it by
    // hand when only the events after some point matter.
    std::vector<std::string> log;

    // Returns false when the window is never exposed, so the caller's QVERIFY fails before any
    // event is sent. The calendar is always 353 by 376, so cell positions are the same in every
    // test.
    bool Start(double date)
    {
        // Assigning a new calendar destroys any earlier one, together with its connections.
        cal = std::make_unique<MonthCalendar>();
        cal->resize(353, 376);
        cal->show();
        if (!QTest::qWaitForWindowExposed(cal.get()))
            return false;
        // The start date is set before the signals are connected, so setting it never shows up in
        // the log and every logged entry comes from the input under test.
        cal->SetDateTime(date);
        // The lambdas capture this; the calendar is a member, so it and its connections are
        // destroyed with the Fixture and never call into a dead log.
        QObject::connect(cal.get(), &MonthCalendar::selectedDateChanged,
                         [this] { log.push_back("change"); });
        QObject::connect(cal.get(), &MonthCalendar::dateClicked,
                         [this] { log.push_back("dateclick"); });
        QObject::connect(cal.get(), &MonthCalendar::dateActivated,
                         [this] { log.push_back("select"); });
        return true;
    }

    CellGrid* Grid() const { return cal->DayGrid(); }
    // Centre of a cell in grid coordinates, the point that real mouse events are aimed at.
    QPoint At(int col, int row) const { return Grid()->CellRect(col, row).center(); }
    // Maps a linear cell index to its column and row through MonthModel. In April 2012 the 1st is
    // cell 1, so the cell index equals the day number: AtCell(22) is the 22nd, at column 1, row 4.
    QPoint AtCell(int i) const { return At(MonthModel::ColOfCell(i), MonthModel::RowOfCell(i)); }

    // The pointer goes where the user moves it; the grid asks the cursor
    // position at a click.
    void Press(QPoint p)
    {
        // mapToGlobal turns the grid-local point into screen coordinates, so the cursor and the
        // event's own position name the same spot.
        QCursor::setPos(Grid()->mapToGlobal(p));
        QTest::mousePress(Grid(), Qt::LeftButton, {}, p);
    }
    void Move(QPoint p)
    {
        QCursor::setPos(Grid()->mapToGlobal(p));
        QTest::mouseMove(Grid(), p);
    }
    void Release(QPoint p)
    {
        QCursor::setPos(Grid()->mapToGlobal(p));
        QTest::mouseRelease(Grid(), Qt::LeftButton, {}, p);
    }
    // Press and release at one point, with no move in between; what the grid emits then depends on
    // whether an earlier press left the calendar in its pressed state.
    void Click(QPoint p)
    {
        Press(p);
        Release(p);
    }

    // Compares only year, month and day; tests that care about the time of day compare DateTime
    // itself.
    [[nodiscard]] CivilDate Date() const { return DecodeDate(cal->DateTime()); }
};

// Looks up the spin's button by its object name, "up" or "down"; a wrong name gives a null
// pointer.
QToolButton* Arrow(SpinArrows* spin, const char* which)
{
    return spin->findChild<QToolButton*>(QString::fromLatin1(which));
}

// Returns the first plain entry whose data equals tag, skipping separators and entries that open
// submenus; null if none matches. Year pickers use it so they do not depend on where a year sits
// in its submenu.
QAction* ItemTagged(QMenu* menu, int tag)
{
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && !a->menu() && a->data().toInt() == tag)
            return a;
    return nullptr;
}

} // namespace

class InteractionTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    // Runs once before any test, so every calendar measures its text with the same substituted
    // fonts.
    void initTestCase() { RegisterFontSubstitutions(); }

    void pressesOutsideTheDaysChangeNothing()
    {
        Fixture f;
        // The start time is noon, so the DateTime check at the end also proves nothing was
        // selected: a selection sets midnight, as the next test shows.
        QVERIFY(f.Start(EncodeDate(2012, 4, 22) + 0.5));
        // header, week column, filler, an empty cell after the 30th, cell 38,
        // and the title cells.
        const QPoint targets[] = {f.At(3, 0),   f.At(0, 2),   f.At(8, 2),  f.AtCell(31),
                                  f.AtCell(38), f.AtCell(40), f.AtCell(42)};
        for (const QPoint p : targets)
            f.Click(p);
        // Not one signal for any of the seven clicks, not even dateclick.
        QCOMPARE(f.log, std::vector<std::string>{});
        QCOMPARE(f.cal->DateTime(), EncodeDate(2012, 4, 22) + 0.5);
        // The grid's own selection is still the 22nd's cell, column 1 and row 4.
        QCOMPARE(f.Grid()->Row(), 4);
        QCOMPARE(f.Grid()->Col(), 1);
    }

    void clickingTheSelectedDaySelectsItAtMidnight()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, 22) + 0.5));
        // Clicking the day already selected still changes the value, from noon to midnight, so
        // "change" comes before "select".
        f.Click(f.AtCell(22));
        QCOMPARE(f.log, (std::vector<std::string>{"change", "select"}));
        QCOMPARE(f.cal->DateTime(), EncodeDate(2012, 4, 22));
    }

    void eventsOfAPressAndReleaseFollowTheWrittenOrder()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, 22)));
        // The first press selects without dateClicked: the grid reports the
        // press only after it moved.
        f.Click(f.AtCell(10));
        // A press and release emits change on the press and select on the release.
        QCOMPARE(f.log, (std::vector<std::string>{"change", "select"}));
        f.log.clear();
        f.Click(f.AtCell(12));
        // The calendar is now in the pressed state from the first click, so dateclick comes
        // between change and select.
        QCOMPARE(f.log, (std::vector<std::string>{"change", "dateclick", "select"}));
        QCOMPARE(f.Date(), (CivilDate{2012, 4, 12}));
        // The pressed state survives the release; only leaving clears it.
        QVERIFY(f.cal->MousePressed());
        // Leaving the grid (or the control) clears the pressed state.
        QEvent leave(QEvent::Leave);
        // sendEvent delivers at once, so the state can be checked on the next line without
        // waiting.
        QCoreApplication::sendEvent(f.Grid(), &leave);
        QVERIFY(!f.cal->MousePressed());
    }

    // Traced: the press on the 10th logs change; the move to the 11th logs change and dateclick;
    // cell 31 lies after the 30th and logs nothing; the move to the 18th logs change and
    // dateclick; the release logs select.
    void draggingSelectsEachDayPassed()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, 22)));
        f.Press(f.AtCell(10));
        f.Move(f.AtCell(11));
        f.Move(f.AtCell(31)); // past the month's end: refused
        f.Move(f.AtCell(18));
        f.Release(f.AtCell(18));
        QCOMPARE(f.log, (std::vector<std::string>{"change", "change", "dateclick", "change",
                                                  "dateclick", "select"}));
        QCOMPARE(f.Date(), (CivilDate{2012, 4, 18}));
    }

    // Each row gives a start day, a key and the day expected after it; a refused move keeps the
    // start day.
    void arrowKeysStayWithinTheMonth_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        // April 2012: Sunday the 1st is cell 1, Monday the 30th cell 30.
        QTest::newRow("right") << 10 << int(Qt::Key_Right) << 11;
        // 10 plus one week of seven cells is 17; from the 25th the same step would give 32, past
        // the 30th, so that row expects 25.
        QTest::newRow("down a week") << 10 << int(Qt::Key_Down) << 17;
        QTest::newRow("left from Sunday: week column refused") << 1 << int(Qt::Key_Left) << 1;
        QTest::newRow("up from the first row: header refused") << 3 << int(Qt::Key_Up) << 3;
        QTest::newRow("right from the last day: empty cell refused")
            << 30 << int(Qt::Key_Right) << 30;
        QTest::newRow("down from the last week") << 25 << int(Qt::Key_Down) << 25;
        QTest::newRow("right from Saturday: filler refused") << 7 << int(Qt::Key_Right) << 7;
    }

    void arrowKeysStayWithinTheMonth()
    {
        QFETCH(int, day);
        QFETCH(int, key);
        QFETCH(int, expected);
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, day)));
        f.Grid()->setFocus();
        QCursor::setPos(f.cal->mapToGlobal(QPoint(-50, -50))); // the pointer rests elsewhere
        QTest::keyClick(f.Grid(), Qt::Key(key));
        QCOMPARE(f.Date(), (CivilDate{2012, 4, expected}));
        // A move logs one change and never select, because the pointer does not rest on the new
        // day; a refused move logs nothing.
        QCOMPARE(f.log,
                 expected == day ? std::vector<std::string>{} : std::vector<std::string>{"change"});
    }

    // Opposite of the tests above: the pointer sits on the 11th before Right moves the selection
    // there, so select follows change.
    void aKeyMoveSelectsWhenThePointerRestsOnTheNewDay()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, 10)));
        QCursor::setPos(f.Grid()->mapToGlobal(f.AtCell(11)));
        QTest::keyClick(f.Grid(), Qt::Key_Right);
        QCOMPARE(f.log, (std::vector<std::string>{"change", "select"}));
    }

    // expected holds the date followed by the month spin's and the year spin's positions. Traced:
    // from 31 March the month up arrow reaches April, which has 30 days, so the day becomes 30;
    // from 29 February 2012 the year up arrow reaches 2013, which has only 28.
    void spinControlsStepMonthsAndYears_data()
    {
        QTest::addColumn<QList<int>>("start"); // y, m, d
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QList<int>>("expected"); // y, m, d; month spin, year spin
        QTest::newRow("31 March up: 30 April") << QList<int>{2012, 3, 31} << "month"
                                               << "up" << QList<int>{2012, 4, 30, 4, 2012};
        QTest::newRow("31 December 2011 up") << QList<int>{2011, 12, 31} << "month"
                                             << "up" << QList<int>{2012, 1, 31, 1, 2012};
        QTest::newRow("1 January 2012 down") << QList<int>{2012, 1, 1} << "month"
                                             << "down" << QList<int>{2011, 12, 1, 12, 2011};
        QTest::newRow("December 2100 up: nothing changes")
            << QList<int>{2100, 12, 5} << "month"
            << "up" << QList<int>{2100, 12, 5, 12, 2100};
        QTest::newRow("January of year 1 down: nothing changes")
            << QList<int>{1, 1, 5} << "month"
            << "down" << QList<int>{1, 1, 5, 1, 1};
        QTest::newRow("29 February 2012, year up") << QList<int>{2012, 2, 29} << "year"
                                                   << "up" << QList<int>{2013, 2, 28, 2, 2013};
        QTest::newRow("year 2100 up: at the maximum") << QList<int>{2100, 6, 1} << "year"
                                                      << "up" << QList<int>{2100, 6, 1, 6, 2100};
    }

    void spinControlsStepMonthsAndYears()
    {
        QFETCH(QList<int>, start);
        QFETCH(QString, spin);
        QFETCH(QString, arrow);
        QFETCH(QList<int>, expected);
        Fixture f;
        QVERIFY(f.Start(EncodeDate(start[0], start[1], start[2])));
        // Any spin name other than "month" selects the year spin.
        SpinArrows* s = spin == "month" ? f.cal->MonthUpDown() : f.cal->YearUpDown();
        QTest::mouseClick(Arrow(s, arrow.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(f.Date(), (CivilDate{expected[0], expected[1], expected[2]}));
        QCOMPARE(int(f.cal->MonthUpDown()->Position()), expected[3]);
        QCOMPARE(int(f.cal->YearUpDown()->Position()), expected[4]);
        // The result is exactly midnight of the new date, not the old time of day carried over.
        QCOMPARE(f.cal->DateTime(), EncodeDate(expected[0], expected[1], expected[2])); // midnight
    }

    // At either end of the years 1..2100 an arrow that would leave them
    // changes nothing, and the next arrow the other way steps once from the
    // month shown.
    void spinArrowsStopAtTheEndsOfTheRange_data()
    {
        QTest::addColumn<QList<int>>("start"); // y, m, d
        QTest::addColumn<QString>("spin");
        QTest::addColumn<QString>("outward");
        QTest::addColumn<QList<int>>("back"); // y, m, d after the arrow the other way
        QTest::newRow("month, December 2100") << QList<int>{2100, 12, 5} << "month"
                                              << "up" << QList<int>{2100, 11, 5};
        QTest::newRow("month, January of year 1") << QList<int>{1, 1, 5} << "month"
                                                  << "down" << QList<int>{1, 2, 5};
        QTest::newRow("year 2100") << QList<int>{2100, 3, 5} << "year"
                                   << "up" << QList<int>{2099, 3, 5};
        QTest::newRow("year 1") << QList<int>{1, 3, 5} << "year"
                                << "down" << QList<int>{2, 3, 5};
    }
    void spinArrowsStopAtTheEndsOfTheRange()
    {
        QFETCH(QList<int>, start);
        QFETCH(QString, spin);
        QFETCH(QString, outward);
        QFETCH(QList<int>, back);
        Fixture f;
        QVERIFY(f.Start(EncodeDate(start[0], start[1], start[2])));
        SpinArrows* s = spin == "month" ? f.cal->MonthUpDown() : f.cal->YearUpDown();
        // The opposite arrow, which would lead back into the range.
        const char* inward = outward == "up" ? "down" : "up";
        // Pressing twice shows that refused presses do not pile up: if they were counted, the
        // single inward step below would land somewhere other than back.
        for (int press = 0; press < 2; ++press) {
            QTest::mouseClick(Arrow(s, outward.toLatin1().constData()), Qt::LeftButton);
            QCOMPARE(f.Date(), (CivilDate{start[0], start[1], start[2]}));
            QCOMPARE(int(f.cal->YearUpDown()->Position()), start[0]);
            QCOMPARE(int(f.cal->MonthUpDown()->Position()), start[1]);
        }
        // Refused presses emit no signal at all.
        QCOMPARE(f.log, std::vector<std::string>{});
        QTest::mouseClick(Arrow(s, inward), Qt::LeftButton);
        QCOMPARE(f.Date(), (CivilDate{back[0], back[1], back[2]}));
        QCOMPARE(int(f.cal->YearUpDown()->Position()), back[0]);
        QCOMPARE(int(f.cal->MonthUpDown()->Position()), back[1]);
    }

    // Page keys and the wheel move by months and years as the spin arrows
    // do: the day of month kept where the target month has it, no move out
    // of the years 1..2100. Home and End go to the month's first and last day.
    void pageKeysAndTheWheelStepMonths_data()
    {
        // A leading "^" means the key is pressed with Ctrl. Traced wheel rows: -120 is one notch
        // towards later months, so 31 March becomes 30 April; -240 is two, so 9 November 2012
        // becomes 9 January 2013; -60 is half a notch and moves nothing.
        QTest::addColumn<QList<int>>("start");    // y, m, d
        QTest::addColumn<QString>("input");       // a key, or "wheel N" in eighths of a degree
        QTest::addColumn<QList<int>>("expected"); // y, m, d
        // clang-format off
        QTest::newRow("PageDown, 31 Jan 2012")  << QList<int>{2012, 1, 31} << "PgDn"      << QList<int>{2012, 2, 29};
        QTest::newRow("PageUp across the year") << QList<int>{2012, 1, 15} << "PgUp"      << QList<int>{2011, 12, 15};
        QTest::newRow("Ctrl+PageDown, 29 Feb")  << QList<int>{2012, 2, 29} << "^PgDn"     << QList<int>{2013, 2, 28};
        QTest::newRow("Ctrl+PageUp")            << QList<int>{2012, 4, 22} << "^PgUp"     << QList<int>{2011, 4, 22};
        QTest::newRow("Home")                   << QList<int>{2012, 4, 22} << "Home"      << QList<int>{2012, 4, 1};
        QTest::newRow("End of February 2100")   << QList<int>{2100, 2, 3}  << "End"       << QList<int>{2100, 2, 28};
        QTest::newRow("PageDown, December 2100") << QList<int>{2100, 12, 5} << "PgDn"     << QList<int>{2100, 12, 5};
        QTest::newRow("PageUp, January of year 1") << QList<int>{1, 1, 5}  << "PgUp"      << QList<int>{1, 1, 5};
        QTest::newRow("Ctrl+PageDown in 2100")  << QList<int>{2100, 1, 5}  << "^PgDn"     << QList<int>{2100, 1, 5};
        QTest::newRow("Ctrl+PageUp in year 1")  << QList<int>{1, 12, 5}    << "^PgUp"     << QList<int>{1, 12, 5};
        QTest::newRow("wheel down a notch")     << QList<int>{2012, 3, 31} << "wheel -120" << QList<int>{2012, 4, 30};
        QTest::newRow("wheel up a notch")       << QList<int>{2012, 3, 31} << "wheel 120"  << QList<int>{2012, 2, 29};
        QTest::newRow("wheel down two notches") << QList<int>{2012, 11, 9} << "wheel -240" << QList<int>{2013, 1, 9};
        QTest::newRow("half a notch: no move")  << QList<int>{2012, 4, 22} << "wheel -60"  << QList<int>{2012, 4, 22};
        QTest::newRow("wheel down, December 2100") << QList<int>{2100, 12, 5} << "wheel -120" << QList<int>{2100, 12, 5};
        // clang-format on
    }
    void pageKeysAndTheWheelStepMonths()
    {
        QFETCH(QList<int>, start);
        QFETCH(QString, input);
        QFETCH(QList<int>, expected);
        Fixture f;
        QVERIFY(f.Start(EncodeDate(start[0], start[1], start[2])));
        f.Grid()->setFocus();
        QCursor::setPos(f.cal->mapToGlobal(QPoint(-50, -50)));
        // Input after "wheel " is parsed as the vertical angle delta in eighths of a degree.
        if (input.startsWith(QLatin1String("wheel"))) {
            const QPoint at = f.AtCell(17);
            // The wheel is aimed at cell 17, a day of the month, with an empty pixel delta, so
            // only the angle delta can drive the step.
            QWheelEvent wheel(at, f.Grid()->mapToGlobal(at), {}, {0, input.mid(6).toInt()},
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.Grid(), &wheel);
        } else {
            const bool ctrl = input.startsWith(QLatin1Char('^'));
            const QString name = ctrl ? input.mid(1) : input;
            // Any name other than PgDn, PgUp or Home maps to End.
            const Qt::Key key = name == "PgDn"   ? Qt::Key_PageDown
                                : name == "PgUp" ? Qt::Key_PageUp
                                : name == "Home" ? Qt::Key_Home
                                                 : Qt::Key_End;
            QTest::keyClick(f.Grid(), key, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        }
        const CivilDate want{expected[0], expected[1], expected[2]};
        QCOMPARE(f.Date(), want);
        // Exactly one change when the date moved and none when it stayed. The start is passed
        // through EncodeDate and DecodeDate so both sides of the comparison are normalised the
        // same way.
        QCOMPARE(f.log, want == DecodeDate(EncodeDate(start[0], start[1], start[2]))
                            ? std::vector<std::string>{}
                            : std::vector<std::string>{"change"});
        // The spin controls follow, so their next arrow steps from here.
        QCOMPARE(int(f.cal->YearUpDown()->Position()), expected[0]);
        QCOMPARE(int(f.cal->MonthUpDown()->Position()), expected[1]);
        // The selected cell is the new day's.
        QCOMPARE(f.cal->Model().Cells[MonthModel::CellAt(f.Grid()->Row(), f.Grid()->Col())].Day,
                 expected[2]);
    }

    // Two half notches in the same direction make one step; a turn the other
    // way in between starts the count afresh.
    void halfNotchesAddUpInOneDirection()
    {
        // Traced: -60 is half a step down; +60 turns the other way and starts the count afresh;
        // -60 again is half a step, so no move yet; a further -60 makes -120 and steps once, from
        // April to May.
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, 22)));
        const QPoint at = f.AtCell(17);
        auto turn = [&](int delta) {
            QWheelEvent wheel(at, f.Grid()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(f.Grid(), &wheel);
        };
        turn(-60);
        turn(60);
        turn(-60);
        QCOMPARE(f.Date(), (CivilDate{2012, 4, 22}));
        turn(-60);
        QCOMPARE(f.Date(), (CivilDate{2012, 5, 22}));
    }

    void todayLinkSetsNowEveryTime()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(1999, 9, 9)));
        // Now is read before and after the click, so the set time must lie between the two
        // readings.
        const double before = MonthCalendar::Now();
        QTest::mouseClick(f.cal->TodayLabel(), Qt::LeftButton);
        QVERIFY(f.cal->DateTime() >= before && f.cal->DateTime() <= MonthCalendar::Now());
        // Gives the clock time to advance, so the second click sets a later time and logs a second
        // change.
        QTest::qWait(5);
        QTest::mouseClick(f.cal->TodayLabel(), Qt::LeftButton);
        QCOMPARE(f.log, (std::vector<std::string>{"change", "change"}));
    }

    void aFailingDateClickFallsBackToNow()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, 22)));
        // The first click leaves the calendar pressed, so the second click emits dateClicked.
        f.Click(f.AtCell(10)); // sets MousePressed
        // Connected after the Fixture's own lambda; the throwing handler makes dateClicked fail,
        // and the test expects the calendar to end up at the current time instead of the 12th.
        QObject::connect(f.cal.get(), &MonthCalendar::dateClicked,
                         [] { throw std::runtime_error("handler failed"); });
        const double before = MonthCalendar::Now();
        f.Click(f.AtCell(12));
        QVERIFY(f.cal->DateTime() >= before && f.cal->DateTime() <= MonthCalendar::Now());
    }

    void menusAreBuiltAsTabulated()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, 22)));
        const QList<QAction*> month = f.cal->MonthMenu()->actions();
        // Fourteen entries: today, a separator and the twelve months, each month at index m + 1
        // with its number as data.
        QCOMPARE(month.size(), 14);
        QCOMPARE(month[0]->text(), QStringLiteral("今日"));
        QCOMPARE(month[0]->objectName(), QStringLiteral("MenuMonth_ToDay"));
        QCOMPARE(f.cal->MonthMenu()->defaultAction(), month[0]);
        QVERIFY(month[1]->isSeparator());
        QCOMPARE(month[1]->objectName(), QStringLiteral("MenuMonth_ToDay_"));
        for (int m = 1; m <= 12; ++m) {
            QCOMPARE(month[m + 1]->text(), QLocale::system().monthName(m, QLocale::LongFormat));
            QCOMPARE(month[m + 1]->objectName(), QStringLiteral("MenuMonth_%1").arg(m - 1));
            QCOMPARE(month[m + 1]->data().toInt(), m);
        }

        const QList<QAction*> year = f.cal->YearMenu()->actions();
        // Twenty-four entries: today, a separator, the history submenu, a second separator and
        // twenty decade submenus from 1900 to 2090.
        QCOMPARE(year.size(), 24);
        QCOMPARE(year[0]->text(), QStringLiteral("今日"));
        QCOMPARE(year[0]->objectName(), QStringLiteral("MenuYear_ToDay"));
        QCOMPARE(f.cal->YearMenu()->defaultAction(), year[0]);
        QVERIFY(year[1]->isSeparator() && year[3]->isSeparator());
        QCOMPARE(year[1]->objectName(), QStringLiteral("MenuYear_ToDay_1"));
        QCOMPARE(year[3]->objectName(), QStringLiteral("MenuYear_ToDay_2"));
        QCOMPARE(year[2]->text(), QStringLiteral("历史日期"));
        QCOMPARE(year[2]->objectName(), QStringLiteral("MenuYear_History"));
        const QList<QAction*> centuries = year[2]->menu()->actions();
        QCOMPARE(centuries.size(), 19);
        for (int k = 0; k < 19; ++k) {
            // Traced: k = 0 gives r = 10, a submenu titled "0" whose entries run from 10 to 100; k
            // = 18 gives r = 1810, titled "1800", running from 1810 to 1900.
            const int r = 10 + 100 * k;
            QCOMPARE(centuries[k]->text(), QString::number(r - 10));
            QCOMPARE(centuries[k]->objectName(), QStringLiteral("MenuYear_History_%1").arg(r));
            const QList<QAction*> years = centuries[k]->menu()->actions();
            QCOMPARE(years.size(), 10);
            QCOMPARE(years.first()->data().toInt(), r);
            QCOMPARE(years.last()->text(), QString::number(r + 90));
            QCOMPARE(years.last()->objectName(), QStringLiteral("MenuYear_History_%1").arg(r + 90));
        }
        for (int k = 0; k < 20; ++k) {
            const int decade = 1900 + 10 * k;
            QAction* group = year[4 + k];
            QCOMPARE(group->text(), QString::number(decade));
            QCOMPARE(group->objectName(), QStringLiteral("MenuYear_%1").arg(decade));
            // Decade entries carry 0 as data; ItemTagged skips them anyway, since they open
            // submenus.
            QCOMPARE(group->data().toInt(), 0);
            const QList<QAction*> years = group->menu()->actions();
            QCOMPARE(years.size(), 10);
            for (int j = 0; j < 10; ++j) {
                QCOMPARE(years[j]->text(), QString::number(decade + j));
                QCOMPARE(years[j]->objectName(), QStringLiteral("MenuYear_%1").arg(decade + j));
                QCOMPARE(years[j]->data().toInt(), decade + j);
            }
        }
    }

    void menuPicksKeepTheDayWhereTheMonthHasIt()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 1, 31)));
        // Index 3 is month 2, one past the today entry and the separator. From 31 January the day
        // falls to 29, the last day of February 2012.
        f.cal->MonthMenu()->actions()[3]->trigger(); // the second month
        QCOMPARE(f.Date(), (CivilDate{2012, 2, 29}));
        // Index 4 + 11 is the decade submenu for 2010.
        QAction* y2013 = ItemTagged(f.cal->YearMenu()->actions()[4 + 11]->menu(), 2013);
        QVERIFY(y2013);
        y2013->trigger();
        QCOMPARE(f.Date(), (CivilDate{2013, 2, 28}));

        f.cal->SetDateTime(EncodeDate(2012, 8, 15));
        QMenu* history = f.cal->YearMenu()->actions()[2]->menu();
        // History index 18 is the century with r = 1810, whose last entry carries 1900; the decade
        // submenu at index 4 offers 1900 too, and both paths must agree.
        ItemTagged(history->actions()[18]->menu(), 1900)->trigger();
        QCOMPARE(f.Date(), (CivilDate{1900, 8, 15}));
        f.cal->SetDateTime(EncodeDate(2012, 8, 15));
        ItemTagged(f.cal->YearMenu()->actions()[4]->menu(), 1900)->trigger();
        QCOMPARE(f.Date(), (CivilDate{1900, 8, 15}));

        // History index 0 reaches year 10, near the bottom of the range, to check the date label
        // there.
        ItemTagged(history->actions()[0]->menu(), 10)->trigger();
        QCOMPARE(f.Date(), (CivilDate{10, 8, 15}));
        // The label must not show the year padded to four digits and must still carry the lunar
        // part.
        QVERIFY(!f.cal->DateTextLabel()->text().startsWith(QStringLiteral("0010")));
        QVERIFY(f.cal->DateTextLabel()->text().contains(QStringLiteral(" 农历")));

        const double before = MonthCalendar::Now();
        // The year menu's today entry sets the current time, as the month menu's and the label's
        // do.
        f.cal->YearMenu()->actions()[0]->trigger(); // 今日
        QVERIFY(f.cal->DateTime() >= before && f.cal->DateTime() <= MonthCalendar::Now());
    }

    void titleClicksAndHiddenTitleOpenTheMenus()
    {
        Fixture f;
        QVERIFY(f.Start(EncodeDate(2012, 4, 22)));
        QTest::mouseClick(f.cal->MonthUnitLabel(), Qt::LeftButton);
        // QTRY_VERIFY polls, because the menu may open only once the event loop has run.
        QTRY_VERIFY(f.cal->MonthMenu()->isVisible());
        f.cal->MonthMenu()->close();
        QTest::mouseClick(f.cal->YearLabel(), Qt::LeftButton);
        QTRY_VERIFY(f.cal->YearMenu()->isVisible());
        f.cal->YearMenu()->close();

        // With the title shown the grid has no menu; hidden, it has the year menu.
        QContextMenuEvent onGrid(QContextMenuEvent::Mouse, f.AtCell(10),
                                 f.Grid()->mapToGlobal(f.AtCell(10)));
        QCoreApplication::sendEvent(f.Grid(), &onGrid);
        // A short wait gives a menu that wrongly opens time to appear before the check.
        QTest::qWait(20);
        QVERIFY(!f.cal->YearMenu()->isVisible());
        f.cal->SetShowTitle(false);
        QCoreApplication::sendEvent(f.Grid(), &onGrid);
        QTRY_VERIFY(f.cal->YearMenu()->isVisible());
        f.cal->YearMenu()->close();
    }
};

// QTEST_MAIN creates the application object itself, which is why font substitutions are registered
// in initTestCase and not in a custom main.
QTEST_MAIN(InteractionTest)
#include "interaction_test.moc"
