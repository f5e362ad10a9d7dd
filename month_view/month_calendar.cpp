// MonthCalendar: construction and the children's literal geometry, the date,
// the parts, the grid layout and the widget notifications.
#include "month_view/civil_qdate.h"
#include "month_view/month_calendar_private.h"

#include "annotations/day_facts.h"
#include "annotations/day_serial.h"

#include <QDateTime>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <initializer_list>

namespace tarnel
{

// ---------------------------------------------------------------------------
// Construction

MonthCalendar::MonthCalendar(QWidget* owner) : QWidget(owner), d(std::make_unique<Private>())
{
    d->q = this;
    // The face covers every pixel; Qt's backing store double-buffers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The control starts at 313 by 253 pixels; each later resizeEvent calls SetShowTitle again
    // with the current showTitle and repaints.
    resize(313, 253);

    // Both menus are parented to the control, so Qt deletes them with it; the title labels and the
    // grid's context menu below share these two objects.
    d->yearMenu = new QMenu(this);
    d->monthMenu = new QMenu(this);

    // Children in the written order; later siblings lie above earlier ones.
    d->dayGrid = new CellGrid(this);
    d->dayGrid->setObjectName(QStringLiteral("DayGrid"));
    d->dayGrid->setGeometry(8, 40, 298, 186);
    // Row 0 is an 18-pixel header and column 0 is six pixels wide. GridToolTip treats only rows 1
    // to 6 and columns 1 to 7 as day cells, so with 9 columns the first and last columns hold no
    // day.
    d->dayGrid->SetColCount(9);
    d->dayGrid->SetRowCount(7);
    d->dayGrid->SetRowHeight(0, 18);
    d->dayGrid->SetColWidth(0, 6);
    d->dayGrid->OnDrawCell = [this](CellGrid*, int col, int row, QRect rect, CellDrawState st,
                                    QPainter& p) { d->DrawDayCell(col, row, rect, st, p); };
    // SelectDayCell answers through can whether the grid may accept the move to that cell.
    d->dayGrid->OnSelectCell = [this](CellGrid*, int col, int row, bool& can) {
        d->SelectDayCell(col, row, can);
    };
    // Any button sets the flag; only a Leave on the control or on one of its direct children
    // clears it.
    d->dayGrid->OnMouseDown = [this](CellGrid*, Qt::MouseButton, QPoint) {
        d->mousePressed = true;
    };
    d->dayGrid->OnClick = [this](CellGrid*) { d->GridClick(); };
    // With the filter installed, tooltips, keys and the wheel in the grid reach eventFilter before
    // the grid sees them.
    d->dayGrid->installEventFilter(this);
    d->dayGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->dayGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Without gridHasYearMenu, a right click in the grid shows nothing, though the request is
        // still taken.
        if (d->gridHasYearMenu)
            d->yearMenu->popup(d->dayGrid->mapToGlobal(pos));
    });

    // The font and the caption are set before Place, which positions the label at its left and
    // top; only labels that react to clicks get the hand cursor.
    auto makeLabel = [this](const char* name, int left, int top, const char* caption, QFont font,
                            TColor color, bool hand) {
        auto* l = new TitleLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(font);
        l->SetFontColor(color);
        l->setText(QString::fromUtf8(caption));
        if (hand)
            l->setCursor(Qt::PointingHandCursor);
        l->Place(left, top);
        return l;
    };
    d->todayLabel =
        makeLabel("TodayLabel", 272, 18, "今天", MakeFont("宋体", 9, {.underline = true}),
                  kCalendarLook.ColorTitleToday, true);
    d->todayLabel->OnClick = [this] { GoToToday(); };
    // The month and year labels start with empty text; ApplyDate sets their captions from the
    // model.
    d->monthLabel = makeLabel("MonthLabel", 34, 3, "", MakeFont("Arial", 24, {.bold = true}),
                              kCalendarLook.ColorTitleMonth, true);
    d->monthLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    d->monthLabel->RightJustify = true;
    d->monthUnitLabel = makeLabel("MonthUnitLabel", 45, 20, "月", MakeFont("宋体", 9), 0, true);
    d->yearLabel = makeLabel("YearLabel", 120, 0, "", MakeFont("Arial Black", 22),
                             kCalendarLook.ColorTitleYear, true);
    d->yearUnitLabel = makeLabel("YearUnitLabel", 205, 18, "年", MakeFont("宋体", 9), 0, true);
    d->dateTextLabel = makeLabel("DateTextLabel", 10, 236, "", MakeFont("宋体", 9),
                                 kCalendarLook.ColorTitleSelected, false);
    // A label and its unit label share one click handler and one popup menu, so clicking either
    // does the same thing.
    for (TitleLabel* l : {d->monthLabel, d->monthUnitLabel}) {
        l->OnClick = [this] { ShowMonthMenu(); };
        l->PopupMenu = d->monthMenu;
    }
    for (TitleLabel* l : {d->yearLabel, d->yearUnitLabel}) {
        l->OnClick = [this] { ShowYearMenu(); };
        l->PopupMenu = d->yearMenu;
    }

    d->monthUpDown = new SpinArrows(this);
    d->monthUpDown->setObjectName(QStringLiteral("MonthUpDown"));
    d->monthUpDown->move(60, 10);
    d->monthUpDown->SetMin(0);
    // ApplyDate writes the decoded month into this control as an std::int16_t.
    d->monthUpDown->SetMax(13);
    d->monthUpDown->OnClick = [this](SpinArrows*, SpinArrow) { MonthUpDownClick(); };
    d->yearUpDown = new SpinArrows(this);
    d->yearUpDown->setObjectName(QStringLiteral("YearUpDown"));
    d->yearUpDown->move(220, 10);
    d->yearUpDown->SetMin(1);
    // The year is cast to std::int16_t in ApplyDate, which holds every year up to this maximum of
    // 2100.
    d->yearUpDown->SetMax(2100);
    d->yearUpDown->OnClick = [this](SpinArrows*, SpinArrow) { YearUpDownClick(); };

    // Labels are painted on the control, beneath the grid: with the title
    // hidden, or in a tall control, the grid covers them.
    d->dayGrid->raise();
    d->monthUpDown->raise();
    d->yearUpDown->raise();
    // The arrows sit above the grid but start hidden.
    d->monthUpDown->setVisible(false);
    d->yearUpDown->setVisible(false);
    // Leaving any child counts as leaving the control (see eventFilter).
    for (QWidget* child : std::initializer_list<QWidget*>{
             d->todayLabel, d->monthLabel, d->monthUnitLabel, d->yearLabel, d->yearUnitLabel,
             d->dateTextLabel, d->monthUpDown, d->yearUpDown})
        child->installEventFilter(this);

    // The face is built once here, before any date is set; the first date arrives from CreateWnd
    // when the control is first shown.
    RebuildFace();
}

// The destructor is defined here, where Private's definition is included, because
// std::unique_ptr<Private> needs the complete type to delete it.
MonthCalendar::~MonthCalendar() = default;

void MonthCalendar::CreateWnd()
{
    // CreateWnd runs once, from the first showEvent: it builds the menus, then sets the current
    // date and time, then shows the title.
    d->BuildMenus();
    SetDateTime(Now());
    SetShowTitle(true);
}

double MonthCalendar::Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The day part goes through CivilDateOf, so the calendar that names the QDate's Julian Day
    // decides the year, month and day; the time of day, to the millisecond, is then added to the
    // encoded date.
    const CivilDate date = CivilDateOf(now.date());
    const QTime time = now.time();
    return EncodeDate(date.year, date.month, date.day) +
           EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

// ---------------------------------------------------------------------------
// Date setting

QDate MonthCalendar::selectedDate() const
{
    const CivilDate c = DecodeDate(d->dateTime);
    // A decoded month of 0 is taken to mean no date, and an invalid QDate is returned for it.
    return c.month == 0 ? QDate() : QDateOf(c);
}

void MonthCalendar::setSelectedDate(const QDate& date)
{
    if (!date.isValid())
        return;
    const CivilDate c = CivilDateOf(date);
    // Only the date is encoded, so a time of day already held in dateTime is dropped.
    SetDateTime(EncodeDate(c.year, c.month, c.day));
}

double MonthCalendar::DateTime() const
{
    return d->dateTime;
}

void MonthCalendar::SetDateTime(double value)
{
    // Equal values are compared exactly as doubles. A repeat does nothing: no refill, and
    // selectedDateChanged is not emitted.
    if (value == d->dateTime)
        return;
    // A value that MonthModel::InRange rejects is dropped without notice, and the old date stays.
    if (!MonthModel::InRange(value))
        return;
    d->dateTime = value;
    d->ApplyDate();
}

// Unlike SetDateTime, this skips the equality check. It refills the current date and emits
// selectedDateChanged again if the fill succeeds.
void MonthCalendar::RefillCells()
{
    if (!MonthModel::InRange(d->dateTime))
        return;
    d->ApplyDate();
}

void MonthCalendar::Private::ApplyDate()
{
    const CivilDate c = DecodeDate(dateTime);
    yearUpDown->SetPosition(std::int16_t(c.year));
    monthUpDown->SetPosition(std::int16_t(c.month));

    // The model first computes the captions from dateTime, the labels then read them, and the
    // cells are cleared before FillDays refills them.
    model.FillSelection(dateTime);
    yearLabel->SetCaption(Q(model.YearCaption));
    monthLabel->SetCaption(Q(model.MonthCaption));
    dateTextLabel->SetCaption(Q(model.DateText));
    model.ClearCells();

    // A failure while filling is swallowed: the cells keep what was filled
    // so far, and the face, the grid picture and selectedDateChanged are skipped.
    try {
        model.FillDays(dateTime, [this](int row, int col) {
            // settingCell is true only while the fill moves the grid's current cell, marking that
            // move as the control's own rather than the user's.
            settingCell = true;
            dayGrid->SetRow(row);
            dayGrid->SetCol(col);
            settingCell = false;
        });
        q->RebuildFace();
        RepaintGrid();
    } catch (...) {
        // If SetRow or SetCol throws, the reset after them is skipped, so it is repeated here.
        settingCell = false;
        return;
    }
    // Outside the guard: what the owner's handler throws is the owner's to
    // report, not the control's to hide.
    Q_EMIT q->selectedDateChanged(q->selectedDate());
}

const std::string& MonthCalendar::CnDate() const
{
    return d->model.CnDate;
}
const std::string& MonthCalendar::CnMonth() const
{
    return d->model.CnMonth;
}
const std::string& MonthCalendar::CnDay() const
{
    return d->model.CnDay;
}
void MonthCalendar::SetCnDate(const std::string& v)
{
    // These setters only store the string in the model; nothing is refilled or repainted here.
    d->model.CnDate = v;
}
void MonthCalendar::SetCnMonth(const std::string& v)
{
    d->model.CnMonth = v;
}
void MonthCalendar::SetCnDay(const std::string& v)
{
    d->model.CnDay = v;
}

// ---------------------------------------------------------------------------
// Day notes and the day at a glance

void MonthCalendar::SetNoteSource(TNoteDaysFunc days, TNoteLineFunc firstLine)
{
    // The day list goes to the model and the line getter stays in Private; NotesChanged marks the
    // days and repaints at once.
    d->model.NoteDays = std::move(days);
    d->noteLine = std::move(firstLine);
    NotesChanged();
}

void MonthCalendar::NotesChanged()
{
    d->model.MarkNoteDays();
    d->RepaintGrid();
}

void MonthCalendar::SetAnniversarySource(TNoteDaysFunc days, TAnniversaryTitlesFunc titles)
{
    // Here too, AnniversariesChanged marks the days and repaints immediately.
    d->model.AnniversaryDays = std::move(days);
    d->anniversaryTitles = std::move(titles);
    AnniversariesChanged();
}

void MonthCalendar::AnniversariesChanged()
{
    d->model.MarkAnniversaryDays();
    d->RepaintGrid();
}

QString MonthCalendar::DayToolTip(int year, int month, int day) const
{
    // With no note source, the note is empty.
    const std::string note = d->noteLine ? d->noteLine(year, month, day) : std::string();
    std::vector<std::string> lines = DayFactLines(year, month, day, *d->model.Schedule, note);
    // Titles are added only if DayFactLines returned at least one line.
    if (d->anniversaryTitles && !lines.empty()) {
        // Before the note's line, which stays last.
        auto at = note.empty() ? lines.end() : lines.end() - 1;
        // Each title goes in after the one before it. For example, lines [A, B, note] with titles
        // T1 and T2 become [A, B, T1, T2, note]; with no note, the titles go at the end.
        for (const std::string& title : d->anniversaryTitles(year, month, day))
            at = lines.insert(at, "纪念日：" + title) + 1;
    }
    // The lines are joined with single newlines, with none at the start or end.
    QString tip;
    for (const std::string& line : lines) {
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        tip += Q(line);
    }
    return tip;
}

QString MonthCalendar::GridToolTip(QPoint gridPos) const
{
    int col = 0, row = 0;
    // A point that misses every cell, or lands in the header row or an outer column, gives an
    // empty tip.
    if (!d->dayGrid->MouseToCell(gridPos, col, row) || row < 1 || row > 6 || col < 1 || col > 7)
        return {};
    const int i = MonthModel::CellAt(row, col);
    // Indices past kLastDayCell and cells not marked Valid give no tip either.
    if (i > MonthModel::kLastDayCell || !d->model.Cells[i].Valid)
        return {};
    // The year and month are the ones shown; only the day comes from the cell.
    return DayToolTip(d->model.ShownYear, d->model.ShownMonth, d->model.Cells[i].Day);
}

QString MonthCalendar::WeekdayHeader(int col) const
{
    // The caption is fitted to the column's width less two pixels, in the control's font.
    return d->HeaderCaption(col, d->dayGrid->ColWidth(col) - 2, font());
}

// ---------------------------------------------------------------------------
// Parts

CellGrid* MonthCalendar::DayGrid() const
{
    return d->dayGrid;
}
SpinArrows* MonthCalendar::MonthUpDown() const
{
    return d->monthUpDown;
}
SpinArrows* MonthCalendar::YearUpDown() const
{
    return d->yearUpDown;
}
QLabel* MonthCalendar::TodayLabel() const
{
    return d->todayLabel;
}
QLabel* MonthCalendar::MonthLabel() const
{
    return d->monthLabel;
}
QLabel* MonthCalendar::MonthUnitLabel() const
{
    return d->monthUnitLabel;
}
QLabel* MonthCalendar::YearLabel() const
{
    return d->yearLabel;
}
QLabel* MonthCalendar::YearUnitLabel() const
{
    return d->yearUnitLabel;
}
QLabel* MonthCalendar::DateTextLabel() const
{
    return d->dateTextLabel;
}
QMenu* MonthCalendar::YearMenu() const
{
    return d->yearMenu;
}
QMenu* MonthCalendar::MonthMenu() const
{
    return d->monthMenu;
}
const MonthModel& MonthCalendar::Model() const
{
    return d->model;
}
const QImage& MonthCalendar::FaceBitmap() const
{
    return d->faceBitmap;
}
const QImage& MonthCalendar::PictureBitmap() const
{
    return d->pictureBitmap;
}
bool MonthCalendar::MousePressed() const
{
    return d->mousePressed;
}

// ---------------------------------------------------------------------------
// Layout

void MonthCalendar::LayoutGrid()
{
    CellGrid* g = d->dayGrid;
    const int rows = g->RowCount();
    const int cols = g->ColCount();
    // Fewer than two rows or three columns would make a divisor below 1, so the layout is left as
    // it is.
    if (rows < 2 || cols < 3)
        return;
    // Equal shares, one pixel narrower than the share; the last row and column
    // take what is left, so the cells fill the grid exactly.
    const int h = (g->ClientHeight() - g->RowHeight(0)) / (rows - 1);
    int used = g->RowHeight(0);
    for (int r = 1; r <= rows - 2; ++r) {
        g->SetRowHeight(r, h - 1);
        used += h - 1;
    }
    g->SetRowHeight(rows - 1, g->ClientHeight() - used);
    const int w = (g->ClientWidth() - g->ColWidth(0)) / (cols - 2);
    used = g->ColWidth(0);
    for (int c = 1; c <= cols - 2; ++c) {
        g->SetColWidth(c, w - 1);
        used += w - 1;
    }
    g->SetColWidth(cols - 1, g->ClientWidth() - used);
}

// ---------------------------------------------------------------------------
// Notifications

void MonthCalendar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flag makes CreateWnd run on the first show only, not on later hide and show cycles.
    if (!d->windowCreated) {
        d->windowCreated = true;
        CreateWnd();
    }
}

void MonthCalendar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Any resize applies the title layout again with the flag already held.
    SetShowTitle(d->showTitle);
    update();
}

void MonthCalendar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // On a font change the control only repaints.
    if (event->type() == QEvent::FontChange)
        update();
}

void MonthCalendar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // A press recorded by the grid is forgotten once the pointer leaves the control.
    d->mousePressed = false;
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event)
{
    // The day at a glance: a day cell's facts as the grid's tooltip.
    if (watched == d->dayGrid && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = GridToolTip(help->pos());
        int col = 0, row = 0;
        // An empty tip, or a point outside any cell, hides any tooltip already showing.
        if (tip.isEmpty() || !d->dayGrid->MouseToCell(help->pos(), col, row))
            QToolTip::hideText();
        else // the tip stays while the pointer is over the same cell
            QToolTip::showText(help->globalPos(), tip, d->dayGrid, d->dayGrid->CellRect(col, row));
        // The tooltip event is always consumed, so the grid's own tooltip handling never runs.
        return true;
    }
    // Leaving the grid or another child counts as leaving the control, so a
    // press is forgotten as soon as the pointer leaves the grid.
    if (event->type() == QEvent::Leave && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->parentWidget() == this)
        d->mousePressed = false;
    // The grid's own keys move within the month; these move by months.
    if (watched == d->dayGrid && event->type() == QEvent::KeyPress &&
        d->GridKey(*static_cast<QKeyEvent*>(event)))
        return true;
    // Every wheel event over the grid goes to GridWheel and is consumed; the grid never scrolls by
    // itself.
    if (watched == d->dayGrid && event->type() == QEvent::Wheel) {
        d->GridWheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    // All other events, including keys that GridKey declines, reach the grid as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace tarnel
