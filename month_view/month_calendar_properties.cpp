// The month control's properties. What assigning each one does is stated once,
// in the tables below:
//   None              stored only; read at the next paint or layout
//   Repaint           the grid repaints (fonts and colours the cells are drawn in)
//   Refill            the cells are filled again (colours the model gives each cell)
//   Face              the face is rebuilt (frame, watermark digits, picture)
//   RepaintIfWeekNum  Repaint while the week numbers are shown
//   FaceIfFramed      Face while the frame is shown
// The title label colours are the labels' own font colours, which repaint
// themselves. Five properties do more than store and are written out below
// the tables: ShowTitle, ShowWeekNum, BackGround, AlphaBlend and OfficialDays.
#include "month_view/month_calendar_private.h"

#include <type_traits>

namespace tarnel
{
namespace
{
// Setter parameter: scalars by value, the rest by const reference.
template <class T> using In = std::conditional_t<std::is_scalar_v<T>, T, const T&>;
} // namespace

void MonthCalendar::Private::After(Effect effect)
{
    switch (effect) {
    case Effect::None:
        break;
    case Effect::Repaint:
        RepaintGrid();
        break;
    case Effect::Refill:
        q->RefillCells();
        break;
    case Effect::Face:
        q->RebuildFace();
        break;
    case Effect::RepaintIfWeekNum:
        if (showWeekNum)
            RepaintGrid();
        break;
    case Effect::FaceIfFramed:
        if (showFrame)
            q->RebuildFace();
        break;
    }
}

#define TARNEL_PROPERTY(Type, Name, field, effect)                                                 \
    Type MonthCalendar::Name() const                                                               \
    {                                                                                              \
        return d->field;                                                                           \
    }                                                                                              \
    void MonthCalendar::Set##Name(In<Type> value)                                                  \
    {                                                                                              \
        d->field = value;                                                                          \
        d->After(Private::Effect::effect);                                                         \
    }

// clang-format off
//              type    property                 field                    on assignment
TARNEL_PROPERTY(bool,   ShowFrame,               showFrame,               Face)
TARNEL_PROPERTY(bool,   ShowBackYearMonth,       showBackYearMonth,       Face)
TARNEL_PROPERTY(bool,   ShowWeekNumLine,         showWeekNumLine,         Repaint)
TARNEL_PROPERTY(bool,   HideSelection,           hideSelection,           None)
TARNEL_PROPERTY(bool,   Center,                  center,                  Face)
TARNEL_PROPERTY(bool,   Stretch,                 stretch,                 Face)
TARNEL_PROPERTY(bool,   Transparent,             transparent,             Face) // the face does not read it
TARNEL_PROPERTY(QFont,  FontDate,                fontDate,                Repaint)
TARNEL_PROPERTY(QFont,  FontCnDate,              fontCnDate,              Repaint)
TARNEL_PROPERTY(TColor, ColorTitleWeekLine,      colorTitleWeekLine,      Repaint)
TARNEL_PROPERTY(TColor, ColorTitleWeekEnd,       colorTitleWeekEnd,       Repaint)
TARNEL_PROPERTY(TColor, ColorTitleWeek,          colorTitleWeek,          Repaint)
TARNEL_PROPERTY(TColor, ColorSelectedStart,      colorSelectedStart,      Repaint)
TARNEL_PROPERTY(TColor, ColorSelectedEnd,        colorSelectedEnd,        Repaint)
TARNEL_PROPERTY(TColor, ColorSelectedFrame,      colorSelectedFrame,      Repaint)
TARNEL_PROPERTY(TColor, ColorWeekNum,            colorWeekNum,            RepaintIfWeekNum)
TARNEL_PROPERTY(TColor, ColorTitleConstellation, colorTitleConstellation, None)
TARNEL_PROPERTY(TColor, ColorTitleAnimalsYear,   colorTitleAnimalsYear,   None)
TARNEL_PROPERTY(TColor, ColorCnDate,             model.ColorCnDate,       Refill)
TARNEL_PROPERTY(TColor, ColorDate,               model.ColorDate,         Refill)
TARNEL_PROPERTY(TColor, ColorFestival,            model.ColorFestival,      Refill)
TARNEL_PROPERTY(TColor, ColorSolarTerm,        model.ColorSolarTerm,  Refill)
TARNEL_PROPERTY(TColor, ColorLunarFestival,           model.ColorLunarFestival,     Refill)
TARNEL_PROPERTY(TColor, ColorBackYear,           colorBackYear,           Face)
TARNEL_PROPERTY(TColor, ColorBackMonth,          colorBackMonth,          Face)
TARNEL_PROPERTY(TColor, ColorShowFrame,          colorShowFrame,          FaceIfFramed)
TARNEL_PROPERTY(TColor, ColorNoteMark,           colorNoteMark,           Repaint)
TARNEL_PROPERTY(TColor, ColorAnniversaryMark,    colorAnniversaryMark,    Repaint)
// clang-format on
#undef TARNEL_PROPERTY

#define TARNEL_LABEL_COLOR(Name, label)                                                            \
    TColor MonthCalendar::Name() const                                                             \
    {                                                                                              \
        return d->label->FontColor();                                                              \
    }                                                                                              \
    void MonthCalendar::Set##Name(TColor c)                                                        \
    {                                                                                              \
        d->label->SetFontColor(c);                                                                 \
    }

// clang-format off
TARNEL_LABEL_COLOR(ColorTitleMonth,    monthLabel)
TARNEL_LABEL_COLOR(ColorTitleYear,     yearLabel)
TARNEL_LABEL_COLOR(ColorTitleSelected, dateTextLabel)
// clang-format on
#undef TARNEL_LABEL_COLOR

// The "今天" link's colour also frames today's cell.
TColor MonthCalendar::ColorTitleToday() const
{
    return d->todayLabel->FontColor();
}
void MonthCalendar::SetColorTitleToday(TColor c)
{
    d->todayLabel->SetFontColor(c);
    d->RepaintGrid();
}

// ShowTitle: the spin controls show or hide, the grid takes the space under
// the title or the whole control (and the year menu with it), is laid out
// again, the face is rebuilt at the new size and the grid repaints.
bool MonthCalendar::ShowTitle() const
{
    return d->showTitle;
}
void MonthCalendar::SetShowTitle(bool value)
{
    d->showTitle = value;
    d->monthUpDown->setVisible(value);
    d->yearUpDown->setVisible(value);
    if (value) {
        d->dayGrid->setGeometry(TitledGridRect(width(), height()));
        d->gridHasYearMenu = false;
    } else {
        d->dayGrid->setGeometry(2, 2, width() - 4, height() - 4);
        d->gridHasYearMenu = true;
    }
    LayoutGrid();
    RebuildFace(); // sizes the face and picture bitmaps to the control
    d->RepaintGrid();
}

// ShowWeekNum: a change widens or narrows column 0 and repaints the grid; the
// day columns keep their widths until the next layout.
bool MonthCalendar::ShowWeekNum() const
{
    return d->showWeekNum;
}
void MonthCalendar::SetShowWeekNum(bool value)
{
    if (value == d->showWeekNum)
        return;
    d->showWeekNum = value;
    d->dayGrid->SetColWidth(0, value ? 18 : 6);
    d->RepaintGrid();
}

// BackGround: placed in the control's pixels whatever its own pixel ratio;
// Face. A null image removes the picture.
const QImage& MonthCalendar::BackGround() const
{
    return d->backGround;
}
void MonthCalendar::SetBackGround(const QImage& picture)
{
    d->backGround = picture;
    if (!d->backGround.isNull())
        d->backGround.setDevicePixelRatio(1.0);
    RebuildFace();
}

// AlphaBlend: kept as a byte; Face.
int MonthCalendar::AlphaBlend() const
{
    return d->alphaBlend;
}
void MonthCalendar::SetAlphaBlend(int percent)
{
    d->alphaBlend = percent & 0xFF;
    RebuildFace();
}

QFont LookFont(const FontSpec& font)
{
    return MakeFont(font.Family, font.Points, {.bold = font.Bold});
}

void ApplyCalendarLook(MonthCalendar& c, const CalendarLook& look)
{
    c.SetShowTitle(look.ShowTitle);
    c.SetShowWeekNum(look.ShowWeekNum);
    c.SetShowFrame(look.ShowFrame);
    c.SetShowWeekNumLine(look.ShowWeekNumLine);
    c.SetHideSelection(look.HideSelection);
    c.SetFontDate(LookFont(look.FontDate));
    c.SetFontCnDate(LookFont(look.FontCnDate));
    c.SetColorTitleWeekLine(look.ColorTitleWeekLine);
    c.SetColorTitleWeekEnd(look.ColorTitleWeekEnd);
    c.SetColorTitleWeek(look.ColorTitleWeek);
    c.SetColorCnDate(look.ColorCnDate);
    c.SetColorDate(look.ColorDate);
    c.SetColorFestival(look.ColorFestival);
    c.SetColorSolarTerm(look.ColorSolarTerm);
    c.SetColorLunarFestival(look.ColorLunarFestival);
    c.SetColorSelectedStart(look.ColorSelectedStart);
    c.SetColorSelectedEnd(look.ColorSelectedEnd);
    c.SetColorSelectedFrame(look.ColorSelectedFrame);
    c.SetColorWeekNum(look.ColorWeekNum);
    c.SetColorShowFrame(look.ColorShowFrame);
    c.SetColorBackYear(look.ColorBackYear);
    c.SetColorBackMonth(look.ColorBackMonth);
    c.SetColorTitleToday(look.ColorTitleToday);
    c.SetColorTitleMonth(look.ColorTitleMonth);
    c.SetColorTitleYear(look.ColorTitleYear);
    c.SetColorTitleSelected(look.ColorTitleSelected);
    c.SetColorTitleConstellation(look.ColorTitleConstellation);
    c.SetColorTitleAnimalsYear(look.ColorTitleAnimalsYear);
    c.SetColorNoteMark(look.ColorNoteMark);
    c.SetColorAnniversaryMark(look.ColorAnniversaryMark);
    c.SetCenter(look.Center);
    c.SetAlphaBlend(look.AlphaBlend);
}

// OfficialDays: the shown month's cells are marked anew and the grid
// repaints; the date, the texts and selectedDateChanged are left alone, so a schedule
// arriving while a note is being typed costs nothing. Null: the built-in rows.
std::shared_ptr<const OfficialSchedule> MonthCalendar::OfficialDays() const
{
    return d->model.Schedule;
}
void MonthCalendar::SetOfficialDays(std::shared_ptr<const OfficialSchedule> schedule)
{
    d->model.Schedule = schedule ? std::move(schedule) : std::make_shared<const OfficialSchedule>();
    d->model.MarkOfficialDays();
    d->RepaintGrid();
}

} // namespace tarnel
