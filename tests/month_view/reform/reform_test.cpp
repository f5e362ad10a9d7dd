// The month view before 15 October 1582 shows the Julian calendar, as the
// lunar calendar of the time was reckoned against: October 1582 goes from
// Thursday the 4th to Friday the 15th, February 1500 has a 29th, and the
// tooltip, the selection and the keys agree with the grid.
#include "month_view/month_calendar.h"

#include "annotations/day_serial.h"
#include "month_view/cell_grid.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

using namespace tarnel;

namespace
{

// Column (1 = Sunday) and row of a day of the shown month, {0, 0} if none.
QPoint CellOfDay(const MonthCalendar& cal, int day)
{
    for (int i = 1; i <= MonthModel::kLastDayCell; ++i)
        if (cal.Model().Cells[i].Valid && cal.Model().Cells[i].Day == day)
            return {MonthModel::ColOfCell(i), MonthModel::RowOfCell(i)};
    return {};
}

QRect CellRectOfDay(const MonthCalendar& cal, int day)
{
    const QPoint c = CellOfDay(cal, day);
    return cal.DayGrid()->CellRect(c.x(), c.y());
}

CivilDate Shown(const MonthCalendar& cal)
{
    return DecodeDate(cal.DateTime());
}

} // namespace

class ReformTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<MonthCalendar> cal_;

  private Q_SLOTS:
    void init()
    {
        cal_ = std::make_unique<MonthCalendar>();
        ApplyCalendarLook(*cal_);
        cal_->resize(353, 376);
        cal_->show();
        QVERIFY(QTest::qWaitForWindowExposed(cal_.get()));
    }
    void cleanup() { cal_.reset(); }

    void october1582GoesFromTheFourthToTheFifteenth()
    {
        cal_->SetDateTime(EncodeDate(1582, 10, 4));
        QList<int> days;
        for (int i = 1; i <= MonthModel::kLastDayCell; ++i)
            if (cal_->Model().Cells[i].Valid)
                days << cal_->Model().Cells[i].Day;
        QCOMPARE(days.size(), 21);
        QCOMPARE(days.mid(0, 5), (QList<int>{1, 2, 3, 4, 15}));
        QCOMPARE(days.last(), 31);
        // Thursday the 4th and Friday the 15th side by side in one row.
        QCOMPARE(CellOfDay(*cal_, 4), QPoint(5, 1));
        QCOMPARE(CellOfDay(*cal_, 15), QPoint(6, 1));

        // The tooltip names the day and weekday the cell shows.
        const auto tipOf = [&](int day) {
            const QPoint p = CellRectOfDay(*cal_, day).center();
            QTest::mouseMove(cal_->DayGrid(), p);
            QHelpEvent help(QEvent::ToolTip, p, cal_->DayGrid()->mapToGlobal(p));
            QApplication::sendEvent(cal_->DayGrid(), &help);
            return QToolTip::text().split(QLatin1Char('\n'));
        };
        QTRY_COMPARE(tipOf(4).first(), QStringLiteral("1582年10月4日 星期四"));
        QTRY_COMPARE(tipOf(15).first(), QStringLiteral("1582年10月15日 星期五"));
        QVERIFY(tipOf(15).contains(QStringLiteral("农历九月十九 壬午马年")));

        // Clicking the cell after the 4th selects the 15th.
        QTest::mouseClick(cal_->DayGrid(), Qt::LeftButton, {}, CellRectOfDay(*cal_, 15).center());
        QCOMPARE(Shown(*cal_), (CivilDate{1582, 10, 15}));
        QCOMPARE(cal_->Model().CnDate, std::string("九月十九"));
        QTest::keyClick(cal_->DayGrid(), Qt::Key_Left);
        QCOMPARE(Shown(*cal_), (CivilDate{1582, 10, 4}));
    }

    void keysStepJulianMonthsAndSkipTheDroppedDays()
    {
        // From the 10th of September the next month has no 10th: the 15th.
        cal_->SetDateTime(EncodeDate(1582, 9, 10));
        QTest::keyClick(cal_->DayGrid(), Qt::Key_PageDown);
        QCOMPARE(Shown(*cal_), (CivilDate{1582, 10, 15}));
        QTest::keyClick(cal_->DayGrid(), Qt::Key_End);
        QCOMPARE(Shown(*cal_), (CivilDate{1582, 10, 31}));
        QTest::keyClick(cal_->DayGrid(), Qt::Key_Home);
        QCOMPARE(Shown(*cal_), (CivilDate{1582, 10, 1}));

        // 1500 is a Julian leap year: 31 January steps to 29 February, a Saturday.
        cal_->SetDateTime(EncodeDate(1500, 1, 31));
        QTest::keyClick(cal_->DayGrid(), Qt::Key_PageDown);
        QCOMPARE(Shown(*cal_), (CivilDate{1500, 2, 29}));
        QCOMPARE(CellOfDay(*cal_, 29).x(), 7);
        QCOMPARE(cal_->Model().CnDate, std::string("二月初一"));
    }
};

QTEST_MAIN(ReformTest)
#include "reform_test.moc"
