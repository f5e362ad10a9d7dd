#include "month_view/month_calendar_private.h"

#include "annotations/day_serial.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLocale>
#include <QWheelEvent>

#include <algorithm>

namespace tarnel
{

// ---------------------------------------------------------------------------
// Interaction

void MonthCalendar::Private::SelectDayCell(int col, int row, bool& canSelect)
{
    if (settingCell)
        return; // the date setting moves the grid itself
    canSelect = false;
    // Header, week numbers and filler are never selectable.
    if (col == 0 || col == 8 || row == 0)
        return;
    const int i = MonthModel::CellAt(row, col);
    if (i >= 0 && i <= MonthModel::kLastDayCell)
        canSelect = model.Cells[i].Valid;
    if (!canSelect)
        return;
    try {
        const CivilDate c = DecodeDate(dateTime);
        const double wanted = EncodeDate(c.year, c.month, model.Cells[i].Day);
        q->SetDateTime(wanted);
        // A selectedDateChanged receiver may have set another date (an owner that could
        // not keep what belongs to the old one sends it back): the grid then
        // stays where that date setting put it.
        if (dateTime != wanted) {
            canSelect = false;
            return;
        }
        if (mousePressed)
            Q_EMIT q->dateClicked(q->selectedDate());
    } catch (...) {
        q->SetDateTime(Now());
    }
}

void MonthCalendar::Private::GridClick()
{
    int col = 0;
    int row = 0;
    if (!dayGrid->MouseToCell(dayGrid->mapFromGlobal(QCursor::pos()), col, row))
        return;
    if (col == dayGrid->Col() && row == dayGrid->Row())
        Q_EMIT q->dateActivated(q->selectedDate());
}

// Goes to year-month-day, the day pulled back to the month's last day where
// the month is shorter (months are Julian before the reform: February 1500
// has a 29th) and moved on to 15 October 1582 from a day the reform dropped;
// a year outside 1..9999 or a month outside 1..12 goes to today instead.
void MonthCalendar::Private::GoToDay(int year, int month, int day)
{
    if (day < 1 || !IsValidCivilDate(year, month, 1)) {
        q->SetDateTime(Now());
        return;
    }
    day = std::min(day, CivilDaysInMonth(year, month));
    if (IsDroppedDay(year, month, day))
        day = 15;
    q->SetDateTime(EncodeDate(year, month, day));
}

// The month spin control runs 0..13: 0 and 13 step into the neighbouring
// year. A step out of the years the control shows changes nothing, and both
// spin controls go back to the shown month, so the next arrow steps from it.
void MonthCalendar::MonthUpDownClick()
{
    const CivilDate c = DecodeDate(d->dateTime);
    int y = c.year;
    int m = d->monthUpDown->Position();
    if (m == 13) {
        ++y;
        m = 1;
    } else if (m == 0) {
        --y;
        m = 12;
    }
    if (y < MonthModel::kMinYear || y > MonthModel::kMaxYear) {
        d->yearUpDown->SetPosition(std::int16_t(c.year));
        d->monthUpDown->SetPosition(std::int16_t(c.month));
        return;
    }
    d->yearUpDown->SetPosition(std::int16_t(y));
    d->monthUpDown->SetPosition(std::int16_t(m));
    d->GoToDay(y, m, c.day);
}

void MonthCalendar::StepMonths(int months)
{
    const CivilDate c = DecodeDate(d->dateTime);
    // Months counted from January of year 0, so the step crosses year ends.
    const long index = long(c.year) * 12 + (c.month - 1) + months;
    const long y = index >= 0 ? index / 12 : (index - 11) / 12;
    const int m = int(index - y * 12) + 1;
    // Like a spin arrow at the end of the years the control shows: no move.
    if (y < MonthModel::kMinYear || y > MonthModel::kMaxYear)
        return;
    d->GoToDay(int(y), m, c.day);
}

void MonthCalendar::Private::GoToMonthEdge(bool last)
{
    const CivilDate c = DecodeDate(dateTime);
    GoToDay(c.year, c.month, last ? CivilDaysInMonth(c.year, c.month) : 1);
}

bool MonthCalendar::Private::GridKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    if (mods != Qt::NoModifier && !ctrl)
        return false;
    switch (event.key()) {
    case Qt::Key_PageUp:
        q->StepMonths(ctrl ? -12 : -1);
        return true;
    case Qt::Key_PageDown:
        q->StepMonths(ctrl ? 12 : 1);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl)
            return false;
        GoToMonthEdge(event.key() == Qt::Key_End);
        return true;
    default:
        return false;
    }
}

void MonthCalendar::Private::GridWheel(const QWheelEvent& event)
{
    // One month per notch of 120 eighths of a degree; the finer steps of a
    // touch pad add up until they make a notch. Turning down (towards the
    // user, a negative delta) goes to later months, as scrolling down a list.
    const int delta = event.angleDelta().y();
    if (delta == 0)
        return;
    if ((wheelRemainder > 0) != (delta > 0))
        wheelRemainder = 0; // a change of direction starts afresh
    wheelRemainder += delta;
    const int notches = wheelRemainder / 120;
    if (notches == 0)
        return;
    wheelRemainder -= notches * 120;
    q->StepMonths(-notches);
}

void MonthCalendar::YearUpDownClick()
{
    const CivilDate c = DecodeDate(d->dateTime);
    d->GoToDay(d->yearUpDown->Position(), c.month, c.day);
}

void MonthCalendar::GoToToday()
{
    SetDateTime(Now());
}
void MonthCalendar::ShowMonthMenu()
{
    d->monthMenu->popup(QCursor::pos());
}
void MonthCalendar::ShowYearMenu()
{
    d->yearMenu->popup(QCursor::pos());
}

void MonthCalendar::MonthItemClick(int tag)
{
    d->monthUpDown->SetPosition(std::int16_t(tag));
    MonthUpDownClick();
}

void MonthCalendar::YearItemClick(int tag)
{
    d->yearUpDown->SetPosition(std::int16_t(tag));
    YearUpDownClick();
}

// ---------------------------------------------------------------------------
// Menus

void MonthCalendar::Private::BuildMenus()
{
    if (!menusBuilt) {
        menusBuilt = true;
        auto item = [](QMenu* menu, const QString& caption, const QString& name, int tag) {
            QAction* a = menu->addAction(caption);
            a->setObjectName(name);
            a->setData(tag);
            return a;
        };
        auto separator = [](QMenu* menu, const QString& name) {
            QAction* a = menu->addSeparator();
            a->setObjectName(name);
            a->setData(0);
        };
        auto group = [](QMenu* menu, const QString& caption, const QString& name) {
            QMenu* sub = menu->addMenu(caption);
            sub->menuAction()->setObjectName(name);
            sub->menuAction()->setData(0);
            return sub;
        };
        auto yearItem = [this, &item](QMenu* menu, int year, const QString& name) {
            QAction* a = item(menu, QString::number(year), name, year);
            QObject::connect(a, &QAction::triggered, q, [this, year] { q->YearItemClick(year); });
        };

        QAction* today =
            item(monthMenu, QStringLiteral("今日"), QStringLiteral("MenuMonth_ToDay"), 0);
        QObject::connect(today, &QAction::triggered, q, [this] { q->GoToToday(); });
        monthMenu->setDefaultAction(today);
        separator(monthMenu, QStringLiteral("MenuMonth_ToDay_"));
        const QLocale locale = QLocale::system();
        for (int m = 1; m <= 12; ++m) {
            QAction* a = item(monthMenu, locale.monthName(m, QLocale::LongFormat),
                              QStringLiteral("MenuMonth_%1").arg(m - 1), m);
            QObject::connect(a, &QAction::triggered, q, [this, m] { q->MonthItemClick(m); });
        }

        today = item(yearMenu, QStringLiteral("今日"), QStringLiteral("MenuYear_ToDay"), 0);
        QObject::connect(today, &QAction::triggered, q, [this] { q->GoToToday(); });
        yearMenu->setDefaultAction(today);
        separator(yearMenu, QStringLiteral("MenuYear_ToDay_1"));
        QMenu* history =
            group(yearMenu, QStringLiteral("历史日期"), QStringLiteral("MenuYear_History"));
        for (int r = 10; r <= 1810; r += 100) {
            QMenu* century = group(history, QString::number(r - 10),
                                   QStringLiteral("MenuYear_History_%1").arg(r));
            for (int y = r; y <= r + 90; y += 10)
                yearItem(century, y, QStringLiteral("MenuYear_History_%1").arg(y));
        }
        separator(yearMenu, QStringLiteral("MenuYear_ToDay_2"));
        for (int decade = 1900; decade <= 2090; decade += 10) {
            QMenu* sub =
                group(yearMenu, QString::number(decade), QStringLiteral("MenuYear_%1").arg(decade));
            for (int y = decade; y <= decade + 9; ++y)
                yearItem(sub, y, QStringLiteral("MenuYear_%1").arg(y));
        }
    }
    dayGrid->SetRowHeight(0, 18);
    dayGrid->SetColWidth(0, showWeekNum ? 18 : 6);
    q->LayoutGrid();
}

} // namespace tarnel
