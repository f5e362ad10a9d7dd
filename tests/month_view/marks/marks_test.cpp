// What the month view marks beyond the selection: today's frame, a dot on
// days with a note, the whole day as a tooltip and weekday names that fit.
// CTest runs it as it is, at twice the scale and in a Chinese locale.
#include "month_view/month_calendar.h"

#include "annotations/day_facts.h"
#include "annotations/day_serial.h"
#include "month_view/cell_grid.h"
#include "platform/qt/fonts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include <set>

using namespace tarnel;

namespace
{

// The cell index of a day of the shown month.
int CellOfDay(const MonthCalendar& cal, int day)
{
    for (int i = 1; i <= MonthModel::kLastDayCell; ++i)
        if (cal.Model().Cells[i].Valid && cal.Model().Cells[i].Day == day)
            return i;
    return 0;
}

QRect CellRectOfDay(const MonthCalendar& cal, int day)
{
    const int i = CellOfDay(cal, day);
    return cal.DayGrid()->CellRect(MonthModel::ColOfCell(i), MonthModel::RowOfCell(i));
}

bool Near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class MarksTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    void init()
    {
        cal_ = std::make_unique<MonthCalendar>();
        ApplyCalendarLook(*cal_);
        cal_->resize(353, 376);
        cal_->show();
        QVERIFY(QTest::qWaitForWindowExposed(cal_.get()));
        dpr_ = cal_->devicePixelRatioF();
    }
    void cleanup() { cal_.reset(); }

    void todayKeepsItsFrameWhenAnotherDayIsClicked()
    {
        const CivilDate today = DecodeDate(MonthCalendar::Now());
        QCOMPARE(DecodeDate(cal_->DateTime()).day, today.day); // the control opens on today
        const int other = today.day == 1 ? 2 : 1;
        QTest::mouseClick(cal_->DayGrid(), Qt::LeftButton, {},
                          CellRectOfDay(*cal_, other).center());
        QCOMPARE(DecodeDate(cal_->DateTime()).day, other);

        const QImage grid = cal_->DayGrid()->grab().toImage();
        const QColor todayColor = ToQColor(cal_->ColorTitleToday());
        const QRect t = CellRectOfDay(*cal_, today.day);
        // One logical pixel on all four sides: dpr device pixels deep.
        for (const QPoint corner : {t.topLeft(), QPoint(t.right(), t.bottom())})
            for (int k = 0; k < int(dpr_); ++k)
                QCOMPARE(grid.pixelColor(corner * dpr_ + QPoint(k, k)), todayColor);
        QCOMPARE(grid.pixelColor(QPoint(t.center().x(), t.top()) * dpr_), todayColor);
        QVERIFY(grid.pixelColor((t.topLeft() + QPoint(1, 1)) * dpr_) != todayColor);
        // The clicked day has the selection frame, no other day a frame.
        QCOMPARE(grid.pixelColor(CellRectOfDay(*cal_, other).topLeft() * dpr_),
                 ToQColor(cal_->ColorSelectedFrame()));
        const int plain = today.day == 3 || other == 3 ? 4 : 3;
        const QColor plainCorner = grid.pixelColor(CellRectOfDay(*cal_, plain).topLeft() * dpr_);
        QVERIFY(plainCorner != todayColor && plainCorner != ToQColor(cal_->ColorSelectedFrame()));

        // Another month does not show today; coming back shows the frame again.
        cal_->SetDateTime(cal_->DateTime() + 40);
        cal_->SetDateTime(cal_->DateTime() - 40);
        QCOMPARE(cal_->DayGrid()->grab().toImage().pixelColor(
                     CellRectOfDay(*cal_, today.day).topLeft() * dpr_),
                 todayColor);
        // Today selected: the selection frame, as before.
        QTest::mouseClick(cal_->DayGrid(), Qt::LeftButton, {}, t.center());
        QCOMPARE(cal_->DayGrid()->grab().toImage().pixelColor(t.topLeft() * dpr_),
                 ToQColor(cal_->ColorSelectedFrame()));
    }

    void daysWithANoteHaveADotThatFollowsTheNotes()
    {
        std::set<int> days{3, 17};
        cal_->SetDateTime(EncodeDate(2024, 2, 10));
        cal_->SetNoteSource(
            [&](int y, int m) {
                std::uint32_t bits = 0;
                for (int d : days)
                    bits |= (y == 2024 && m == 2) ? 1u << d : 0;
                return bits;
            },
            {});
        const QColor dot = ToQColor(cal_->ColorNoteMark());
        const auto dotAt = [&](int day) {
            const QRect r = CellRectOfDay(*cal_, day);
            // A device pixel well inside the dot in the lower-left corner.
            const QPoint p(int((r.left() + 5) * dpr_), int((r.top() + r.height() - 6) * dpr_));
            return Near(cal_->DayGrid()->grab().toImage().pixelColor(p), dot);
        };
        QVERIFY(dotAt(3));
        QVERIFY(dotAt(17));
        QVERIFY(!dotAt(4));
        QVERIFY(dotAt(10) == false); // the selected day, no note
        // A note deleted and one saved: the owner says so, the dots follow.
        days = {4, 10};
        cal_->NotesChanged();
        QVERIFY(!dotAt(3));
        QVERIFY(dotAt(4));
        QVERIFY(dotAt(10)); // over the selection gradient too
        // The next month asks again.
        cal_->SetDateTime(EncodeDate(2024, 3, 10));
        QVERIFY(!dotAt(4));
    }

    void hoveringADayShowsEverythingKnownOfIt()
    {
        cal_->SetNoteSource({}, [](int y, int m, int d) {
            return y == 2010 && m == 2 && d == 14 ? std::string("回家过年") : std::string();
        });
        cal_->SetDateTime(EncodeDate(2010, 2, 1));
        QTRY_VERIFY(!QToolTip::isVisible());
        CellGrid* grid = cal_->DayGrid();
        const auto hover = [&](QPoint p) {
            QTest::mouseMove(grid, p);
            QHelpEvent help(QEvent::ToolTip, p, grid->mapToGlobal(p));
            QApplication::sendEvent(grid, &help);
        };
        hover(CellRectOfDay(*cal_, 14).center());
        QTRY_VERIFY(QToolTip::isVisible());
        const QStringList lines = QToolTip::text().split(QLatin1Char('\n'));
        QCOMPARE(lines.first(), QStringLiteral("2010年2月14日 星期日"));
        for (const char* fact :
             {"农历正月初一 庚寅虎年", "年柱庚寅 月柱戊寅 日柱乙未", "星座：宝瓶座",
              "公历节日：情人节", "农历节日：春节", "休（放假）：春节"})
            QVERIFY2(lines.contains(QString::fromUtf8(fact)), fact);
        QCOMPARE(lines.last(), QStringLiteral("记事：回家过年"));
        // The very lines of the Qt-free function (the terminal tool's too).
        QStringList expected;
        for (const std::string& l : DayFactLines(2010, 2, 14, OfficialSchedule(), "回家过年"))
            expected << QString::fromStdString(l);
        QCOMPARE(lines, expected);

        // Another day, then the weekday row: no tooltip there.
        hover(CellRectOfDay(*cal_, 4).center());
        QTRY_VERIFY(QToolTip::text().startsWith(QStringLiteral("2010年2月4日 星期四")));
        hover(grid->CellRect(3, 0).center());
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void weekdayNamesFitTheirColumnsWithoutAnEllipsis()
    {
        const QLocale locale = QLocale::system();
        const bool chinese = locale.language() == QLocale::Chinese;
        const QFontMetrics metrics(cal_->font());
        const int width = cal_->DayGrid()->ColWidth(3) - 2;
        for (int col = 1; col <= 7; ++col) {
            const QString name = cal_->WeekdayHeader(col);
            const int qtDay = col == 1 ? 7 : col - 1;
            QVERIFY(!name.contains(QChar(0x2026)));
            QVERIFY2(metrics.horizontalAdvance(name) <= width, qPrintable(name));
            // A Chinese locale keeps 星期日 .. 星期六; the C locale's
            // "Wednesday" does not fit, so its short names are used.
            QCOMPARE(name,
                     locale.dayName(qtDay, chinese ? QLocale::LongFormat : QLocale::ShortFormat));
        }
        if (chinese)
            QCOMPARE(cal_->WeekdayHeader(1), QStringLiteral("星期日"));

        // The grid shows the name whole: the ink of Tuesday's header is as
        // wide as the name, not the width of a cut name and its "…".
        const QImage grid = cal_->DayGrid()->grab().toImage();
        const QRect header = cal_->DayGrid()->CellRect(3, 0);
        int left = INT_MAX, right = -1;
        for (int y = int(header.top() * dpr_); y < int((header.bottom() - 4) * dpr_); ++y)
            for (int x = int(header.left() * dpr_); x < int((header.right() + 1) * dpr_); ++x)
                if (qGray(grid.pixel(x, y)) < 150) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        const double ink = (right - left + 1) / dpr_;
        const int advance = metrics.horizontalAdvance(cal_->WeekdayHeader(3));
        QVERIFY2(std::abs(ink - advance) <= 3,
                 qPrintable(QStringLiteral("ink %1, advance %2").arg(ink).arg(advance)));
    }

  private:
    std::unique_ptr<MonthCalendar> cal_;
    qreal dpr_ = 1;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterFontSubstitutions();
    MarksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "marks_test.moc"
