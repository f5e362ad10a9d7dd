/*
 * Implements TChnCalendar, a month-view widget whose private data holds a TMonthModel, the
 * selected date as a double, and the child widgets: a day grid, two up-down controls, title labels
 * and two menus. Setting a date runs ApplyDate. ApplyDate moves the up-downs, has the model fill
 * the captions and day cells, and moves the grid's current cell to the day. It then rebuilds the
 * face bitmap and repaints the grid. The face is a white image with a frame, year and month
 * watermarks and an optional blended picture. It is painted under everything and copied beneath
 * each day cell. Cell selection, the up-downs and the menu items all end in SetDateTime.
 */
#include "month_view/chn_calendar.h"

#include "annotations/day_serial.h"
#include "month_view/painting.h"
#include "platform/qt/draw_grid.h"
#include "platform/qt/fonts.h"
#include "platform/qt/up_down.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <charconv>
#include <initializer_list>

namespace tarnel
{
namespace
{

constexpr TColor kWhite = 0xFFFFFF;

QString Q(const std::string& s)
{
    // Converts with the string's exact length, so the conversion does not depend on a terminating
    // zero.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A title label: transparent, sized to its text, with a click callback and an
// optional context menu. An empty label is as wide as one space, so that a
// right-justified label keeps a right edge to grow from.
class TitleLabel : public QLabel
{
  public:
    explicit TitleLabel(QWidget* parent) : QLabel(parent) {}

    std::function<void()> OnClick;
    QMenu* PopupMenu = nullptr;
    bool RightJustify = false;

    // Records the right edge after the first fit; once RightJustify is set, FitToText keeps that
    // edge, so longer captions grow leftwards.
    void Place(int left, int top)
    {
        move(left, top);
        FitToText();
        right_ = x() + width();
    }

    void SetCaption(const QString& text)
    {
        setText(text);
        FitToText();
    }

    void SetFontColor(TColor c)
    {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, ToQColor(c));
        setPalette(p);
    }

    [[nodiscard]] TColor FontColor() const
    {
        return FromQColor(palette().color(QPalette::WindowText));
    }

    void FitToText()
    {
        const QFontMetrics fm(font());
        const QString shown = text().isEmpty() ? QStringLiteral(" ") : text();
        const QSize s(fm.horizontalAdvance(shown), fm.height());
        // Right-justified labels move so that their right edge stays at right_, e.g. with right_
        // 70 and a text 40 pixels wide the label is placed at x 30.
        if (RightJustify)
            setGeometry(right_ - s.width(), y(), s.width(), s.height());
        else
            resize(s);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A click is a left-button release inside the label, so sliding off before releasing
        // cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            OnClick)
            OnClick();
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (PopupMenu)
            PopupMenu->popup(event->globalPos());
    }

  private:
    int right_ = 0;
};

int DayNumber(const std::string& text)
{
    int n = 0;
    // Reads the leading decimal digits only; text without any, such as an empty string, gives 0
    // because n keeps its initial value on failure.
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

bool IsValidCivilDate(int y, int m, int d)
{
    // Used by the up-down handlers, which step the day back until this accepts it.
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= GregorianDaysInMonth(y, m);
}

// One-pixel lines and outlines as filled rectangles, so that they land on
// whole pixels at every device pixel ratio.
void HLine(QPainter& p, int x0, int x1, int y, const QColor& c)
{
    // Covers x0 up to but not including x1, i.e. width x1 - x0.
    p.fillRect(QRect(x0, y, x1 - x0, 1), c);
}
void VLine(QPainter& p, int x, int y0, int y1, const QColor& c)
{
    p.fillRect(QRect(x, y0, 1, y1 - y0), c);
}
void Outline(QPainter& p, const QRect& r, const QColor& c)
{
    HLine(p, r.left(), r.left() + r.width(), r.top(), c);
    // The bottom and right lines lie on the last row and column inside r, so the outline never
    // leaves the rectangle.
    HLine(p, r.left(), r.left() + r.width(), r.top() + r.height() - 1, c);
    VLine(p, r.left(), r.top(), r.top() + r.height(), c);
    VLine(p, r.left() + r.width() - 1, r.top(), r.top() + r.height(), c);
}

} // namespace

struct TChnCalendar::Private {
    TChnCalendar* q = nullptr;
    TMonthModel model;
    // The selected moment as built by EncodeDate and EncodeTime; 0 until CreateWnd sets the
    // current time, so that first SetDateTime never returns early.
    double dateTime = 0;

    bool showTitle = false;
    bool showWeekNum = false;
    bool showFrame = true;
    bool showBackYearMonth = true;
    bool showWeekNumLine = true;
    bool hideSelection = false;
    bool center = false;
    bool stretch = false;
    bool transparent = false;
    int alphaBlend = 50;

    // Set by the grid's OnMouseDown and cleared when the pointer leaves the control or any child;
    // SelectDayCell raises OnDateClick only while it is set.
    bool mousePressed = false;
    // True while ApplyDate moves the grid's current cell, so that SelectDayCell lets those moves
    // through without setting the date again.
    bool settingCell = false;
    // Makes CreateWnd run once, on the first show.
    bool windowCreated = false;
    bool menusBuilt = false;
    // True while the title is hidden; the grid then opens the year menu on a context-menu request.
    bool gridHasYearMenu = false;

    TColor colorTitleWeekLine = 0xC5C5C5;
    TColor colorTitleWeekEnd = 255;
    TColor colorTitleWeek = 0x4F4F4F;
    TColor colorSelectedStart = 0x53AE00;
    TColor colorSelectedEnd = 0x65D500;
    TColor colorSelectedFrame = 0x469300;
    TColor colorWeekNum = 0x808080;
    TColor colorShowFrame = 0x808080;
    TColor colorBackYear = 0xDDE8FF;
    TColor colorBackMonth = 0xEBEBEB;
    TColor colorTitleConstellation = 0;
    TColor colorTitleAnimalsYear = 0;

    QFont fontDate;
    QFont fontCnDate;
    QFont smallSongFont = MakeFont("宋体", 9); // week numbers and title cells
    // Off-screen image in which each day cell is composed; it is reallocated only when the cell's
    // device size changes.
    QImage cellBitmap;
    // The control's background in device pixels: white, frame, watermarks and the blended picture;
    // paintEvent copies it and every cell copies its part.
    QImage faceBitmap;
    // The background picture laid out at the control's size before blending; null when there is no
    // picture.
    QImage pictureBitmap;
    QImage backGround;

    TDrawGrid* dayGrid = nullptr;
    TUpDown* monthUpDown = nullptr;
    TUpDown* yearUpDown = nullptr;
    TitleLabel* todayLabel = nullptr;
    TitleLabel* monthLabel = nullptr;
    TitleLabel* monthUnitLabel = nullptr;
    TitleLabel* yearLabel = nullptr;
    TitleLabel* yearUnitLabel = nullptr;
    TitleLabel* dateTextLabel = nullptr;
    QMenu* yearMenu = nullptr;
    QMenu* monthMenu = nullptr;

    void ApplyDate();
    void RepaintGrid() { dayGrid->RepaintAll(); }
    void RefillIfRunning() { q->RefillCells(); }
    void DrawDayCell(int col, int row, QRect R, TGridDrawState state, QPainter& gridCanvas);
    void ComposeCell(int col, int row, const QRect& R, TGridDrawState state, QPainter& c);
    void SelectDayCell(int col, int row, bool& canSelect);
    void GridClick();
    void BuildMenus();
    void DrawWatermark(QPainter& p, const QRect& r, const QString& text, TColor color, int points);
};

// ---------------------------------------------------------------------------
// Construction

TChnCalendar::TChnCalendar(QWidget* owner) : QWidget(owner), d(std::make_unique<Private>())
{
    d->q = this;
    // The face covers every pixel; Qt's backing store double-buffers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(313, 253);

    d->yearMenu = new QMenu(this);
    d->monthMenu = new QMenu(this);

    // Children in the written order; later siblings lie above earlier ones.
    d->dayGrid = new TDrawGrid(this);
    d->dayGrid->setObjectName(QStringLiteral("DayGrid"));
    d->dayGrid->setGeometry(8, 40, 298, 186);
    d->dayGrid->SetColCount(9);
    d->dayGrid->SetRowCount(7);
    d->dayGrid->SetRowHeight(0, 18);
    // Column 0 is 6 pixels without week numbers and 18 with them (SetShowWeekNum, BuildMenus).
    d->dayGrid->SetColWidth(0, 6);
    d->dayGrid->OnDrawCell = [this](TDrawGrid*, int col, int row, QRect rect, TGridDrawState st,
                                    QPainter& p) { d->DrawDayCell(col, row, rect, st, p); };
    d->dayGrid->OnSelectCell = [this](TDrawGrid*, int col, int row, bool& can) {
        d->SelectDayCell(col, row, can);
    };
    // Any button press on the grid counts as a press in progress, which lets SelectDayCell raise
    // OnDateClick.
    d->dayGrid->OnMouseDown = [this](TDrawGrid*, Qt::MouseButton, QPoint) {
        d->mousePressed = true;
    };
    d->dayGrid->OnClick = [this](TDrawGrid*) { d->GridClick(); };
    // The control watches the grid's Leave events in eventFilter.
    d->dayGrid->installEventFilter(this);
    d->dayGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid has a context menu only with the title hidden, when the grid covers the year label
    // and its menu.
    connect(d->dayGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (d->gridHasYearMenu)
            d->yearMenu->popup(d->dayGrid->mapToGlobal(pos));
    });

    // The caption is set before Place, so the label is fitted to it; hand gives the pointing
    // cursor to clickable labels.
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
    d->todayLabel = makeLabel("TodayLabel", 272, 18, "今天",
                              MakeFont("宋体", 9, {.underline = true}), 0xFF0000, true);
    d->todayLabel->OnClick = [this] { GoToToday(); };
    d->monthLabel =
        makeLabel("MonthLabel", 34, 3, "", MakeFont("Arial", 24, {.bold = true}), 0xC08080, true);
    d->monthLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Set after Place has recorded the right edge of the one-space label at left 34, so the month
    // number grows leftwards from that edge.
    d->monthLabel->RightJustify = true;
    d->monthUnitLabel = makeLabel("MonthUnitLabel", 45, 20, "月", MakeFont("宋体", 9), 0, true);
    d->yearLabel = makeLabel("YearLabel", 120, 0, "", MakeFont("Arial Black", 22), 0xFF0000, true);
    d->yearUnitLabel = makeLabel("YearUnitLabel", 205, 18, "年", MakeFont("宋体", 9), 0, true);
    d->dateTextLabel =
        makeLabel("DateTextLabel", 10, 236, "", MakeFont("宋体", 9), 0x808080, false);
    // A click or a context menu on the number or on its unit opens the same menu.
    for (TitleLabel* l : {d->monthLabel, d->monthUnitLabel}) {
        l->OnClick = [this] { ShowMonthMenu(); };
        l->PopupMenu = d->monthMenu;
    }
    for (TitleLabel* l : {d->yearLabel, d->yearUnitLabel}) {
        l->OnClick = [this] { ShowYearMenu(); };
        l->PopupMenu = d->yearMenu;
    }

    d->monthUpDown = new TUpDown(this);
    d->monthUpDown->setObjectName(QStringLiteral("MonthUpDown"));
    d->monthUpDown->move(60, 10);
    d->monthUpDown->SetMin(0);
    // The range 0..13 lets the arrows step one past either end; MonthUpDownClick turns 13 into
    // January of the next year and 0 into December of the previous one.
    d->monthUpDown->SetMax(13);
    d->monthUpDown->OnClick = [this](TUpDown*, TUDBtnType) { MonthUpDownClick(); };
    d->yearUpDown = new TUpDown(this);
    d->yearUpDown->setObjectName(QStringLiteral("YearUpDown"));
    d->yearUpDown->move(220, 10);
    d->yearUpDown->SetMin(1);
    d->yearUpDown->SetMax(2100);
    d->yearUpDown->OnClick = [this](TUpDown*, TUDBtnType) { YearUpDownClick(); };

    // Labels are painted on the control, beneath the grid: with the title
    // hidden, or in a tall control, the grid covers them.
    d->dayGrid->raise();
    d->monthUpDown->raise();
    d->yearUpDown->raise();
    // The up-downs stay hidden until SetShowTitle(true) runs, first in CreateWnd.
    d->monthUpDown->setVisible(false);
    d->yearUpDown->setVisible(false);
    // Leaving any child counts as leaving the control (see eventFilter).
    for (QWidget* child : std::initializer_list<QWidget*>{
             d->todayLabel, d->monthLabel, d->monthUnitLabel, d->yearLabel, d->yearUnitLabel,
             d->dateTextLabel, d->monthUpDown, d->yearUpDown})
        child->installEventFilter(this);

    d->fontCnDate = MakeFont("宋体", 9);
    d->fontDate = MakeFont("黑体", 9, {.bold = true});
    RebuildFace();
}

TChnCalendar::~TChnCalendar() = default;

void TChnCalendar::CreateWnd()
{
    // Runs once, at the first show. Menus and the first layout come first, then the current date,
    // then the title. Setting the title places the grid, lays it out again and rebuilds the face
    // for that date.
    d->BuildMenus();
    SetDateTime(Now());
    SetShowTitle(true);
}

double TChnCalendar::Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    return EncodeDate(date.year(), date.month(), date.day()) +
           EncodeTime(time.hour(), time.minute(), time.second(), time.msec());
}

// ---------------------------------------------------------------------------
// Date setting

double TChnCalendar::DateTime() const
{
    return d->dateTime;
}

void TChnCalendar::SetDateTime(double value)
{
    // An unchanged value returns at once, so reassigning the same moment neither refills the cells
    // nor raises OnChange; RefillCells forces both.
    if (value == d->dateTime)
        return;
    // A value outside the model's range is ignored and the old date stays.
    if (!TMonthModel::InRange(value))
        return;
    d->dateTime = value;
    d->ApplyDate();
}

void TChnCalendar::RefillCells()
{
    // Refills for the current date even when it has not changed, e.g. after a cell colour has been
    // set.
    if (!TMonthModel::InRange(d->dateTime))
        return;
    d->ApplyDate();
}

void TChnCalendar::Private::ApplyDate()
{
    const CivilDate c = DecodeDate(dateTime);
    // The up-downs follow the date, so their next click steps from it.
    yearUpDown->SetPosition(std::int16_t(c.year));
    monthUpDown->SetPosition(std::int16_t(c.month));

    // The captions and date text come from FillSelection before any cell is filled; ClearCells
    // then empties the cells for FillDays.
    model.FillSelection(dateTime);
    yearLabel->SetCaption(Q(model.YearCaption));
    monthLabel->SetCaption(Q(model.MonthCaption));
    dateTextLabel->SetCaption(Q(model.DateText));
    model.ClearCells();

    // A failure from here on is swallowed: the cells keep what was filled so
    // far, and the face, the grid picture and OnChange are skipped.
    try {
        // FillDays reports the row and column of the selected day. The row is set before the
        // column, and settingCell makes SelectDayCell let both moves through.
        model.FillDays(dateTime, [this](int row, int col) {
            settingCell = true;
            dayGrid->SetRow(row);
            dayGrid->SetCol(col);
            settingCell = false;
        });
        // The face depends on the date through its watermarks, so it is rebuilt before the grid
        // repaints over it.
        q->RebuildFace();
        RepaintGrid();
        if (q->OnChange)
            q->OnChange(q);
    } catch (...) {
        // Cleared here too, so a throw inside the move callback does not leave later moves
        // unchecked.
        settingCell = false;
    }
}

const std::string& TChnCalendar::CnDate() const
{
    return d->model.CnDate;
}
const std::string& TChnCalendar::CnMonth() const
{
    return d->model.CnMonth;
}
const std::string& TChnCalendar::CnDay() const
{
    return d->model.CnDay;
}
void TChnCalendar::SetCnDate(const std::string& v)
{
    // Stores the text in the model only; nothing is refilled or repainted.
    d->model.CnDate = v;
}
void TChnCalendar::SetCnMonth(const std::string& v)
{
    d->model.CnMonth = v;
}
void TChnCalendar::SetCnDay(const std::string& v)
{
    d->model.CnDay = v;
}

// ---------------------------------------------------------------------------
// Switches

bool TChnCalendar::ShowTitle() const
{
    return d->showTitle;
}

void TChnCalendar::SetShowTitle(bool value)
{
    d->showTitle = value;
    d->monthUpDown->setVisible(value);
    d->yearUpDown->setVisible(value);
    if (value) {
        // With the title the grid sits at (8, 40) and leaves a strip below for the date text, e.g.
        // the 313 by 253 control gives a 298 by 186 grid.
        d->dayGrid->setGeometry(8, 40, width() - 15, height() - 67);
        d->gridHasYearMenu = false;
    } else {
        // Without the title the grid fills the control inside a 2-pixel margin.
        d->dayGrid->setGeometry(2, 2, width() - 4, height() - 4);
        d->gridHasYearMenu = true;
    }
    // The layout follows the new grid size, and the face is rebuilt because the watermarks are
    // placed by the grid's rectangle.
    LayoutGrid();
    RebuildFace(); // sizes the face and picture bitmaps to the control
    d->RepaintGrid();
}

bool TChnCalendar::ShowWeekNum() const
{
    return d->showWeekNum;
}

void TChnCalendar::SetShowWeekNum(bool value)
{
    if (value == d->showWeekNum)
        return;
    d->showWeekNum = value;
    // Only column 0 changes; the day columns keep their widths until the next layout.
    d->dayGrid->SetColWidth(0, value ? 18 : 6);
    d->RepaintGrid();
}

bool TChnCalendar::ShowFrame() const
{
    return d->showFrame;
}
void TChnCalendar::SetShowFrame(bool value)
{
    d->showFrame = value;
    RebuildFace();
}

bool TChnCalendar::ShowBackYearMonth() const
{
    return d->showBackYearMonth;
}
void TChnCalendar::SetShowBackYearMonth(bool value)
{
    d->showBackYearMonth = value;
    RebuildFace();
}

bool TChnCalendar::ShowWeekNumLine() const
{
    return d->showWeekNumLine;
}
void TChnCalendar::SetShowWeekNumLine(bool value)
{
    d->showWeekNumLine = value;
    d->RepaintGrid();
}

bool TChnCalendar::HideSelection() const
{
    return d->hideSelection;
}
void TChnCalendar::SetHideSelection(bool value)
{
    d->hideSelection = value;
}

// ---------------------------------------------------------------------------
// Fonts and colours

QFont TChnCalendar::FontDate() const
{
    return d->fontDate;
}
void TChnCalendar::SetFontDate(const QFont& font)
{
    d->fontDate = font;
    d->RepaintGrid();
}
QFont TChnCalendar::FontCnDate() const
{
    return d->fontCnDate;
}
void TChnCalendar::SetFontCnDate(const QFont& font)
{
    d->fontCnDate = font;
    d->RepaintGrid();
}

// Three setter families differ in what they redo. Grid colours are read when a cell is drawn, so
// they only repaint the grid. Cell colours belong to the model and need RefillCells, because drawn
// cells use the colours stored in each cell at fill time. Face colours rebuild the face.
#define TARNEL_GRID_COLOR(Name, field)                                                             \
    TColor TChnCalendar::Name() const                                                              \
    {                                                                                              \
        return d->field;                                                                           \
    }                                                                                              \
    void TChnCalendar::Set##Name(TColor c)                                                         \
    {                                                                                              \
        d->field = c;                                                                              \
        d->RepaintGrid();                                                                          \
    }
TARNEL_GRID_COLOR(ColorTitleWeekLine, colorTitleWeekLine)
TARNEL_GRID_COLOR(ColorTitleWeekEnd, colorTitleWeekEnd)
TARNEL_GRID_COLOR(ColorTitleWeek, colorTitleWeek)
TARNEL_GRID_COLOR(ColorSelectedStart, colorSelectedStart)
TARNEL_GRID_COLOR(ColorSelectedEnd, colorSelectedEnd)
TARNEL_GRID_COLOR(ColorSelectedFrame, colorSelectedFrame)
#undef TARNEL_GRID_COLOR

#define TARNEL_CELL_COLOR(Name)                                                                    \
    TColor TChnCalendar::Name() const                                                              \
    {                                                                                              \
        return d->model.Name;                                                                      \
    }                                                                                              \
    void TChnCalendar::Set##Name(TColor c)                                                         \
    {                                                                                              \
        d->model.Name = c;                                                                         \
        RefillCells();                                                                             \
    }
TARNEL_CELL_COLOR(ColorCnDate)
TARNEL_CELL_COLOR(ColorDate)
TARNEL_CELL_COLOR(ColorHoliday)
TARNEL_CELL_COLOR(ColorLunarHolDay)
TARNEL_CELL_COLOR(ColorCnHolDay)
#undef TARNEL_CELL_COLOR

#define TARNEL_FACE_COLOR(Name, field)                                                             \
    TColor TChnCalendar::Name() const                                                              \
    {                                                                                              \
        return d->field;                                                                           \
    }                                                                                              \
    void TChnCalendar::Set##Name(TColor c)                                                         \
    {                                                                                              \
        d->field = c;                                                                              \
        RebuildFace();                                                                             \
    }
TARNEL_FACE_COLOR(ColorBackYear, colorBackYear)
TARNEL_FACE_COLOR(ColorBackMonth, colorBackMonth)
#undef TARNEL_FACE_COLOR

TColor TChnCalendar::ColorWeekNum() const
{
    return d->colorWeekNum;
}
void TChnCalendar::SetColorWeekNum(TColor c)
{
    d->colorWeekNum = c;
    // The week-number colour shows only while week numbers are on, so otherwise no repaint is
    // queued.
    if (d->showWeekNum)
        d->RepaintGrid();
}

TColor TChnCalendar::ColorShowFrame() const
{
    return d->colorShowFrame;
}
void TChnCalendar::SetColorShowFrame(TColor c)
{
    d->colorShowFrame = c;
    // The frame colour shows only while the frame is on, so otherwise the face is left as it is.
    if (d->showFrame)
        RebuildFace();
}

TColor TChnCalendar::ColorTitleToday() const
{
    // Title colours are kept only in each label's palette, so the getters read them back from
    // there.
    return d->todayLabel->FontColor();
}
void TChnCalendar::SetColorTitleToday(TColor c)
{
    d->todayLabel->SetFontColor(c);
}
TColor TChnCalendar::ColorTitleMonth() const
{
    return d->monthLabel->FontColor();
}
void TChnCalendar::SetColorTitleMonth(TColor c)
{
    d->monthLabel->SetFontColor(c);
}
TColor TChnCalendar::ColorTitleYear() const
{
    return d->yearLabel->FontColor();
}
void TChnCalendar::SetColorTitleYear(TColor c)
{
    d->yearLabel->SetFontColor(c);
}
TColor TChnCalendar::ColorTitleSelected() const
{
    return d->dateTextLabel->FontColor();
}
void TChnCalendar::SetColorTitleSelected(TColor c)
{
    d->dateTextLabel->SetFontColor(c);
}

// Used at the next grid repaint; assigning them repaints nothing.
TColor TChnCalendar::ColorTitleConstellation() const
{
    return d->colorTitleConstellation;
}
void TChnCalendar::SetColorTitleConstellation(TColor c)
{
    d->colorTitleConstellation = c;
}
TColor TChnCalendar::ColorTitleAnimalsYear() const
{
    return d->colorTitleAnimalsYear;
}
void TChnCalendar::SetColorTitleAnimalsYear(TColor c)
{
    d->colorTitleAnimalsYear = c;
}

// ---------------------------------------------------------------------------
// Background picture

const QImage& TChnCalendar::BackGround() const
{
    return d->backGround;
}
void TChnCalendar::SetBackGround(const QImage& picture)
{
    d->backGround = picture;
    // The picture is placed in the control's pixels, whatever its own ratio.
    if (!d->backGround.isNull())
        d->backGround.setDevicePixelRatio(1.0);
    RebuildFace();
}
bool TChnCalendar::Center() const
{
    return d->center;
}
void TChnCalendar::SetCenter(bool value)
{
    d->center = value;
    RebuildFace();
}
bool TChnCalendar::Stretch() const
{
    return d->stretch;
}
void TChnCalendar::SetStretch(bool value)
{
    d->stretch = value;
    RebuildFace();
}
bool TChnCalendar::Transparent() const
{
    return d->transparent;
}
void TChnCalendar::SetTransparent(bool value)
{
    d->transparent = value; // stored only: the face does not depend on it
    RebuildFace();
}
int TChnCalendar::AlphaBlend() const
{
    return d->alphaBlend;
}
void TChnCalendar::SetAlphaBlend(int percent)
{
    // Kept to a byte, e.g. 300 becomes 44; BlendPicture takes it in RebuildFace.
    d->alphaBlend = percent & 0xFF; // a byte
    RebuildFace();
}

// ---------------------------------------------------------------------------
// Parts

TDrawGrid* TChnCalendar::DayGrid() const
{
    // The parts are children of the control through Qt parentage and live as long as it does.
    return d->dayGrid;
}
TUpDown* TChnCalendar::MonthUpDown() const
{
    return d->monthUpDown;
}
TUpDown* TChnCalendar::YearUpDown() const
{
    return d->yearUpDown;
}
QLabel* TChnCalendar::TodayLabel() const
{
    return d->todayLabel;
}
QLabel* TChnCalendar::MonthLabel() const
{
    return d->monthLabel;
}
QLabel* TChnCalendar::MonthUnitLabel() const
{
    return d->monthUnitLabel;
}
QLabel* TChnCalendar::YearLabel() const
{
    return d->yearLabel;
}
QLabel* TChnCalendar::YearUnitLabel() const
{
    return d->yearUnitLabel;
}
QLabel* TChnCalendar::DateTextLabel() const
{
    return d->dateTextLabel;
}
QMenu* TChnCalendar::YearMenu() const
{
    return d->yearMenu;
}
QMenu* TChnCalendar::MonthMenu() const
{
    return d->monthMenu;
}
const TMonthModel& TChnCalendar::Model() const
{
    return d->model;
}
const QImage& TChnCalendar::FaceBitmap() const
{
    return d->faceBitmap;
}
const QImage& TChnCalendar::PictureBitmap() const
{
    return d->pictureBitmap;
}
bool TChnCalendar::MousePressed() const
{
    return d->mousePressed;
}

// ---------------------------------------------------------------------------
// Layout

void TChnCalendar::LayoutGrid()
{
    TDrawGrid* g = d->dayGrid;
    const int rows = g->RowCount();
    const int cols = g->ColCount();
    // The divisions below are by rows - 1 and cols - 2, so a header row plus one more row and
    // column 0 plus two more columns are needed.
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
    // The divisor counts the seven weekday columns and the filler: width 298 with column 0 at 6
    // gives w = 292 / 7 = 41, so columns 1..7 get 40 each, used = 286, and filler column 8 gets
    // 12.
    const int w = (g->ClientWidth() - g->ColWidth(0)) / (cols - 2);
    used = g->ColWidth(0);
    for (int c = 1; c <= cols - 2; ++c) {
        g->SetColWidth(c, w - 1);
        used += w - 1;
    }
    g->SetColWidth(cols - 1, g->ClientWidth() - used);
}

// ---------------------------------------------------------------------------
// Face

void TChnCalendar::Private::DrawWatermark(QPainter& p, const QRect& r, const QString& text,
                                          TColor color, int points)
{
    // Nothing is drawn in an empty rectangle, e.g. when the grid is too small for its watermark
    // band.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.setFont(MakeFont("Arial Black", points));
    // Elided to the rectangle's width, so a long number stays on one line.
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
    const int flags = Qt::AlignCenter | Qt::TextSingleLine;
    // The digits stand on an opaque white text background, which hides what
    // an earlier watermark drew under their box.
    p.save();
    p.setClipRect(r);
    p.fillRect(p.boundingRect(r, flags, shown), Qt::white);
    p.setPen(ToQColor(color));
    p.drawText(r, flags, shown);
    p.restore();
}

void TChnCalendar::RebuildFace()
{
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels, at least 1 by 1, so the face stays sharp at fractional ratios, e.g.
    // 313 by 253 at ratio 1.5 gives 470 by 380.
    const QSize device(qMax(1, qRound(width() * dpr)), qMax(1, qRound(height() * dpr)));
    QImage& face = d->faceBitmap;
    // Reallocated only on a change of size or format; otherwise the old image is painted over.
    if (face.size() != device || face.format() != QImage::Format_RGB32)
        face = QImage(device, QImage::Format_RGB32);
    // Set on each rebuild so the painter below works in control coordinates.
    face.setDevicePixelRatio(dpr);
    const QRect client(0, 0, width(), height());
    {
        QPainter p(&face);
        p.setFont(font());
        p.fillRect(client, Qt::white);
        if (d->showFrame)
            Outline(p, client, ToQColor(d->colorShowFrame));
        if (d->showBackYearMonth) {
            const QRect g = d->dayGrid->geometry();
            const int left = g.x();
            const int top = g.y();
            const int right = g.x() + g.width();
            const int bottom = g.y() + g.height();
            // The watermarks show the year and month of the selected date.
            const CivilDate c = DecodeDate(d->dateTime);
            // The year takes the grid's upper part down to half the grid's
            // bottom coordinate, moved 6 pixels down; the month the rest.
            const QRect yearRect(left, top + 6, right - left, bottom / 2 - top);
            // Worked case: the grid at (8, 40), 298 by 186, has bottom 226, so the year band
            // starts at y 46 with height 73 and the month band starts at y 113 with height 113.
            const QRect monthRect(left, bottom / 2, right - left, bottom - bottom / 2);
            d->DrawWatermark(p, yearRect, QString::number(c.year), d->colorBackYear, 48);
            d->DrawWatermark(p, monthRect, QString::number(c.month), d->colorBackMonth, 90);
        }
    }

    // Without a picture the face is complete and any earlier picture bitmap is dropped.
    if (d->backGround.isNull()) {
        d->pictureBitmap = QImage();
    } else {
        QImage& pic = d->pictureBitmap;
        pic = QImage(device, QImage::Format_RGB32);
        pic.setDevicePixelRatio(dpr);
        {
            QPainter p(&pic);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.fillRect(client, Qt::white);
            const int bw = width();
            const int bh = height();
            const int pw = d->backGround.width();
            const int ph = d->backGround.height();
            if (d->stretch) {
                // FitPictureRect chooses the stretched rectangle; an empty result draws nothing.
                const QRect r = FitPictureRect(pw, ph, bw, bh, d->center);
                if (!r.isEmpty())
                    p.drawImage(r, d->backGround);
            } else if (d->center) {
                // Centred without stretching: a picture larger than the control gets negative
                // offsets and is cropped evenly on both sides.
                p.drawImage(QPoint((bw - pw) / 2, (bh - ph) / 2), d->backGround);
            } else {
                p.drawImage(QPoint(0, 0), d->backGround);
            }
        }
        // The laid-out picture is blended into the face with the alphaBlend percentage.
        BlendPicture(face, pic, QPoint(0, 0), -1, d->alphaBlend);
        face.setDevicePixelRatio(dpr);
    }
    update();
}

void TChnCalendar::paintEvent(QPaintEvent*)
{
    // The face is composed at the screen's pixel ratio; moving to another
    // screen, or a size change not yet seen, composes it again.
    if (d->faceBitmap.devicePixelRatio() != devicePixelRatioF() ||
        d->faceBitmap.size() !=
            QSize(qRound(width() * devicePixelRatioF()), qRound(height() * devicePixelRatioF())))
        RebuildFace();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), d->faceBitmap);
}

// ---------------------------------------------------------------------------
// Cells

void TChnCalendar::Private::DrawDayCell(int col, int row, QRect R, TGridDrawState state,
                                        QPainter& gridCanvas)
{
    const qreal dpr = q->devicePixelRatioF();
    const int w = R.width();
    const int h = R.height();
    // Composed off-screen at device resolution, e.g. a 40 by 27 cell at ratio 1.5 is 60 by 41
    // pixels, since 40.5 rounds to 41.
    const QSize device(qMax(1, qRound(w * dpr)), qMax(1, qRound(h * dpr)));
    if (cellBitmap.size() != device)
        cellBitmap = QImage(device, QImage::Format_RGB32);
    cellBitmap.setDevicePixelRatio(dpr);
    {
        QPainter c(&cellBitmap);
        try {
            ComposeCell(col, row, R, state, c);
        } catch (...) {
            // The cell as far as it was drawn still reaches the grid.
            c.end();
            gridCanvas.drawImage(R.topLeft(), cellBitmap);
            // Rethrown to the caller after the partial cell has been drawn.
            throw;
        }
    }
    gridCanvas.drawImage(R.topLeft(), cellBitmap);
}

void TChnCalendar::Private::ComposeCell(int col, int row, const QRect& R, TGridDrawState state,
                                        QPainter& c)
{
    const qreal dpr = q->devicePixelRatioF();
    const int w = R.width();
    const int h = R.height();
    c.setFont(q->font());
    // The face under the cell: watermark and picture show through the grid.
    const QPoint onFace = dayGrid->pos() + R.topLeft();
    // The face is sampled in device pixels at the cell's place in the control, so watermarks and
    // picture line up across cells.
    c.drawImage(QRectF(0, 0, w, h), faceBitmap,
                QRectF(onFace.x() * dpr, onFace.y() * dpr, w * dpr, h * dpr));
    const QColor weekLine = ToQColor(colorTitleWeekLine);

    if (row == 0) {
        const QRect T(0, 0, w - 2, h);
        QString text;
        if (col == 0)
            text = showWeekNum ? QStringLiteral("W") : QString();
        else if (col >= 1 && col <= 7)
            text = WeekdayCaption(col, w - 2 > 36);
        TColor color = colorTitleWeek;
        if (col == 0)
            color = colorWeekNum;
        else if (col == 1 || col == 7)
            color = colorTitleWeekEnd;
        c.setPen(ToQColor(color));
        DrawTextInRect(c, T, text, kDtSingleLine | kDtCenter | kDtTop | kDtEndEllipsis);
        // The rule under the weekday names lies 4 pixels above the bottom of the header cell.
        HLine(c, 0, w, h - 4, weekLine);
        if (col == 0 && showWeekNum && showWeekNumLine)
            VLine(c, w - 1, 0, h, weekLine);
        return;
    }

    if (col == 0) {
        // WeekNumbers is indexed by row, 1..6 here; an empty entry leaves only the face showing.
        if (!showWeekNum || row > 6 || model.WeekNumbers[row].empty())
            return;
        c.setFont(smallSongFont);
        c.setPen(ToQColor(colorWeekNum));
        DrawTextInRect(c, QRect(0, 0, w, h), Q(model.WeekNumbers[row]),
                       kDtSingleLine | kDtCenter | kDtVCenter | kDtEndEllipsis);
        if (showWeekNumLine)
            VLine(c, w - 1, 0, h, weekLine);
        return;
    }
    if (col > 7 || row > 6)
        return; // the filler column shows only the face

    // With hideSelection the highlight shows only while the grid has the focus.
    const bool showSelection = state.selected && (!hideSelection || state.focused);
    if (showSelection)
        GradientFill(c, QRect(0, 0, w, h), 256, colorSelectedStart, colorSelectedEnd);

    // CellAt maps a grid position to the model's cell index.
    const int i = TMonthModel::CellAt(row, col);
    const TDayCell& cell = model.Cells[i];
    if (!cell.Valid)
        return;

    // Indices from kConstellationCell on hold title text instead of a day and are drawn in the
    // small font, 8 pixels below the cell's top.
    if (i >= TMonthModel::kConstellationCell) {
        if (cell.DayText.empty())
            return;
        c.setFont(smallSongFont);
        c.setPen(ToQColor(i == TMonthModel::kConstellationCell ? colorTitleConstellation
                                                               : colorTitleAnimalsYear));
        // The year's stem-branch name (right-aligned) and its animal year
        // (left-aligned) meet at the column border and read as one phrase.
        const unsigned align = i == TMonthModel::kConstellationCell ? kDtCenter
                               : i == TMonthModel::kYearCycleCell   ? kDtRight
                                                                    : kDtLeft;
        DrawTextInRect(c, QRect(0, 8, w, h - 8), Q(cell.DayText),
                       align | kDtEndEllipsis | kDtWordEllipsis);
        return;
    }

    QRect whole(0, 0, w, h);
    // Upper line: the day number at the bottom of the upper half.
    {
        std::string text = cell.DayText;
        c.setFont(fontDate);
        c.setPen(ToQColor(cell.DayColor));
        bool defaultDraw = true;
        // A handler may change the text, or paint the cell itself and clear defaultDraw so the
        // standard text is left out.
        if (q->OnDrawDateCell)
            q->OnDrawDateCell(q, DayNumber(cell.DayText), c, whole, state.selected, text,
                              defaultDraw);
        if (defaultDraw)
            DrawTextInRect(c, QRect(2, 0, w - 4, h / 2), Q(text),
                           kDtSingleLine | kDtCenter | kDtBottom | kDtEndEllipsis);
    }
    // Lower line: the lunar text at the top of the lower half, then the frame.
    {
        std::string text = cell.LunarText;
        c.setFont(fontCnDate);
        c.setPen(ToQColor(cell.LunarColor));
        bool defaultDraw = true;
        if (q->OnDrawCnDateCell)
            q->OnDrawCnDateCell(q, DayNumber(cell.DayText), c, whole, state.selected, text,
                                defaultDraw);
        if (defaultDraw) {
            DrawTextInRect(c, QRect(2, h / 2, w - 4, h - h / 2), Q(text),
                           kDtSingleLine | kDtCenter | kDtTop | kDtEndEllipsis);
            // The selection frame comes last, over the lunar text, and only with default drawing,
            // so a handler that clears defaultDraw also leaves out the frame.
            if (showSelection)
                Outline(c, QRect(0, 0, w, h), ToQColor(colorSelectedFrame));
        }
    }
}

// ---------------------------------------------------------------------------
// Interaction

void TChnCalendar::Private::SelectDayCell(int col, int row, bool& canSelect)
{
    if (settingCell)
        return; // the date setting moves the grid itself
    // Refused unless the checks below prove the cell selectable.
    canSelect = false;
    // Header, week numbers and filler are never selectable.
    if (col == 0 || col == 8 || row == 0)
        return;
    const int i = TMonthModel::CellAt(row, col);
    // Only day cells up to kLastDayCell can be chosen, and only when the model marks them valid.
    if (i >= 0 && i <= TMonthModel::kLastDayCell)
        canSelect = model.Cells[i].Valid;
    if (!canSelect)
        return;
    try {
        const CivilDate c = DecodeDate(dateTime);
        // The new date keeps the current year and month, takes the cell's day and drops the time
        // of day; SetDateTime then refills through ApplyDate.
        q->SetDateTime(EncodeDate(c.year, c.month, model.Cells[i].Day));
        if (q->OnDateClick && mousePressed)
            q->OnDateClick(q);
    } catch (...) {
        // Any failure falls back to the current date and time.
        q->SetDateTime(Now());
    }
}

void TChnCalendar::Private::GridClick()
{
    int col = 0;
    int row = 0;
    // The click carries no position, so the pointer's position now decides the cell.
    if (!dayGrid->MouseToCell(dayGrid->mapFromGlobal(QCursor::pos()), col, row))
        return;
    // OnDateSelect is raised only when the click lands on the current cell, i.e. the move was
    // accepted or the cell was already current.
    if (col == dayGrid->Col() && row == dayGrid->Row() && q->OnDateSelect)
        q->OnDateSelect(q);
}

void TChnCalendar::MonthUpDownClick()
{
    const CivilDate c = DecodeDate(d->dateTime);
    int y = c.year;
    // 13 and 0 are the positions one past either end, e.g. 13 in 2023 becomes January 2024, and
    // both up-downs are set to match.
    if (d->monthUpDown->Position() == 13) {
        ++y;
        d->yearUpDown->SetPosition(std::int16_t(y));
        d->monthUpDown->SetPosition(1);
    } else if (d->monthUpDown->Position() == 0) {
        --y;
        d->yearUpDown->SetPosition(std::int16_t(y));
        d->monthUpDown->SetPosition(12);
    }
    const int m = d->monthUpDown->Position();
    // Keep the day of month where the target month has it, else its last day.
    for (int day = c.day; day >= 1; --day) {
        if (IsValidCivilDate(y, m, day)) {
            SetDateTime(EncodeDate(y, m, day));
            return;
        }
    }
    // Reached only when no day 1..c.day is valid, e.g. stepping back from January of year 1 gives
    // year 0.
    SetDateTime(Now());
}

void TChnCalendar::YearUpDownClick()
{
    const CivilDate c = DecodeDate(d->dateTime);
    const int y = d->yearUpDown->Position();
    // E.g. 29 February 2024 to 2023 tries 29, then 28.
    for (int day = c.day; day >= 1; --day) {
        if (IsValidCivilDate(y, c.month, day)) {
            SetDateTime(EncodeDate(y, c.month, day));
            return;
        }
    }
    SetDateTime(Now());
}

void TChnCalendar::GoToToday()
{
    SetDateTime(Now());
}
void TChnCalendar::ShowMonthMenu()
{
    d->monthMenu->popup(QCursor::pos());
}
void TChnCalendar::ShowYearMenu()
{
    d->yearMenu->popup(QCursor::pos());
}

void TChnCalendar::MonthItemClick(int tag)
{
    // The menu item sets the up-down first, so the click handler reads the chosen month from it.
    d->monthUpDown->SetPosition(std::int16_t(tag));
    MonthUpDownClick();
}

void TChnCalendar::YearItemClick(int tag)
{
    d->yearUpDown->SetPosition(std::int16_t(tag));
    YearUpDownClick();
}

// ---------------------------------------------------------------------------
// Menus

void TChnCalendar::Private::BuildMenus()
{
    // The menus are built once; the sizes of the header row and column 0 and the layout are
    // applied again on every call.
    if (!menusBuilt) {
        menusBuilt = true;
        auto item = [](QMenu* menu, const QString& caption, const QString& name, int tag) {
            QAction* a = menu->addAction(caption);
            a->setObjectName(name);
            // The tag, the month or year number, is kept in the action's data; today, separators
            // and submenus carry 0.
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
        // History groups are captioned 0 to 1800, each listing ten years r to r + 90 in steps of
        // 10, e.g. the group captioned 0 holds 10, 20, up to 100.
        for (int r = 10; r <= 1810; r += 100) {
            QMenu* century = group(history, QString::number(r - 10),
                                   QStringLiteral("MenuYear_History_%1").arg(r));
            for (int y = r; y <= r + 90; y += 10)
                yearItem(century, y, QStringLiteral("MenuYear_History_%1").arg(y));
        }
        separator(yearMenu, QStringLiteral("MenuYear_ToDay_2"));
        // Then one submenu for each decade from 1900 to 2090, listing every year from 1900 to
        // 2099.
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

// ---------------------------------------------------------------------------
// Notifications

void TChnCalendar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // CreateWnd waits for the first show, so the menus and the first date are set once, when the
    // control is shown.
    if (!d->windowCreated) {
        d->windowCreated = true;
        CreateWnd();
    }
}

void TChnCalendar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Running SetShowTitle again recomputes the grid's geometry from the new size, lays it out
    // again and rebuilds the face.
    SetShowTitle(d->showTitle);
    update();
}

void TChnCalendar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        update();
}

void TChnCalendar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // Forgets the press, so a later selection not made by the pointer does not raise OnDateClick.
    d->mousePressed = false;
}

bool TChnCalendar::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the grid or another child counts as leaving the control, so a
    // press is forgotten as soon as the pointer leaves the grid.
    if (event->type() == QEvent::Leave && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->parentWidget() == this)
        d->mousePressed = false;
    // The event is not consumed here; QWidget's filter lets it pass on to the watched child.
    return QWidget::eventFilter(watched, event);
}

} // namespace tarnel
