// The month control's state, shared by its four source files:
//   month_calendar.cpp             construction, the date, layout, parts, notifications
//   month_calendar_properties.cpp  the properties and what assigning each one does
//   month_calendar_paint.cpp       the face and the four kinds of cell
//   month_calendar_navigation.cpp  cell selection, spin controls, today, menus
#pragma once

#include "annotations/civil_date.h"
#include "month_view/cell_grid.h"
#include "month_view/month_calendar.h"
#include "month_view/official_badge.h"
#include "month_view/spin_arrows.h"
#include "month_view/title_label.h"
#include "platform/qt/fonts.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QMenu>

class QKeyEvent;
class QWheelEvent;

#include <string>

namespace tarnel
{

inline QString Q(const std::string& s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Where the grid lies in a control of w x h pixels that shows its title:
// below the title strip, above the date line.
inline QRect TitledGridRect(int w, int h)
{
    return {8, 40, w - 15, h - 67};
}

struct MonthCalendar::Private {
    MonthCalendar* q = nullptr;
    MonthModel model;
    double dateTime = 0;

    bool showTitle = false;
    bool showWeekNum = kCalendarLook.ShowWeekNum;
    bool showFrame = kCalendarLook.ShowFrame;
    bool showBackYearMonth = true;
    bool showWeekNumLine = kCalendarLook.ShowWeekNumLine;
    bool hideSelection = kCalendarLook.HideSelection;
    bool center = kCalendarLook.Center;
    bool stretch = false;
    bool transparent = false;
    int alphaBlend = kCalendarLook.AlphaBlend;

    bool mousePressed = false;
    bool settingCell = false;
    bool windowCreated = false;
    bool menusBuilt = false;
    bool gridHasYearMenu = false;
    int wheelRemainder = 0; // eighths of a degree short of a notch

    TColor colorTitleWeekLine = kCalendarLook.ColorTitleWeekLine;
    TColor colorTitleWeekEnd = kCalendarLook.ColorTitleWeekEnd;
    TColor colorTitleWeek = kCalendarLook.ColorTitleWeek;
    TColor colorSelectedStart = kCalendarLook.ColorSelectedStart;
    TColor colorSelectedEnd = kCalendarLook.ColorSelectedEnd;
    TColor colorSelectedFrame = kCalendarLook.ColorSelectedFrame;
    TColor colorWeekNum = kCalendarLook.ColorWeekNum;
    TColor colorShowFrame = kCalendarLook.ColorShowFrame;
    TColor colorBackYear = kCalendarLook.ColorBackYear;
    TColor colorBackMonth = kCalendarLook.ColorBackMonth;
    TColor colorTitleConstellation = kCalendarLook.ColorTitleConstellation;
    TColor colorTitleAnimalsYear = kCalendarLook.ColorTitleAnimalsYear;
    TColor colorNoteMark = kCalendarLook.ColorNoteMark;
    TNoteLineFunc noteLine;
    CivilDate today;
    QElapsedTimer todayRead;

    QFont fontDate = LookFont(kCalendarLook.FontDate);
    QFont fontCnDate = LookFont(kCalendarLook.FontCnDate);
    QFont smallSongFont = MakeFont("宋体", 9); // week numbers and title cells
    QImage cellBitmap;
    OfficialBadges badges;
    QImage faceBitmap;
    QImage pictureBitmap;
    QImage backGround;

    CellGrid* dayGrid = nullptr;
    SpinArrows* monthUpDown = nullptr;
    SpinArrows* yearUpDown = nullptr;
    TitleLabel* todayLabel = nullptr;
    TitleLabel* monthLabel = nullptr;
    TitleLabel* monthUnitLabel = nullptr;
    TitleLabel* yearLabel = nullptr;
    TitleLabel* yearUnitLabel = nullptr;
    TitleLabel* dateTextLabel = nullptr;
    QMenu* yearMenu = nullptr;
    QMenu* monthMenu = nullptr;

    // What assigning a property does (see month_calendar_properties.cpp).
    enum class Effect { None, Repaint, Refill, Face, RepaintIfWeekNum, FaceIfFramed };
    void After(Effect effect);

    // month_calendar.cpp
    void ApplyDate();
    void RepaintGrid() { dayGrid->RepaintAll(); }

    // month_calendar_paint.cpp
    void DrawDayCell(int col, int row, QRect R, CellDrawState state, QPainter& gridCanvas);
    void ComposeCell(int col, int row, const QRect& R, CellDrawState state, QPainter& c);
    void PaintHeaderCell(int col, int w, int h, QPainter& c);
    void PaintWeekNumberCell(int row, int w, int h, QPainter& c);
    void PaintTitleCell(int i, const DayCell& cell, int w, int h, QPainter& c);
    void PaintDateCell(const DayCell& cell, bool selected, bool showSelection, int w, int h,
                       QPainter& c);
    // Today's date, for today's frame.
    CivilDate Today();
    // Weekday captions that fit a header cell w pixels wide (see PaintHeaderCell).
    QString HeaderCaption(int col, int w, const QFont& font);
    int headerWidth = -1;
    QFont headerFont;
    QLocale::FormatType headerFormat = QLocale::LongFormat;
    void DrawWatermark(QPainter& p, const QRect& r, const QString& text, TColor color, int points);

    // month_calendar_navigation.cpp
    void SelectDayCell(int col, int row, bool& canSelect);
    void GridClick();
    void GoToDay(int year, int month, int day);
    void GoToMonthEdge(bool last);
    // PageUp/PageDown (a month), Ctrl+PageUp/PageDown (a year), Home/End (the
    // month's first and last day) on the grid; false for any other key.
    bool GridKey(const QKeyEvent& event);
    void GridWheel(const QWheelEvent& event);
    void BuildMenus();
};

} // namespace tarnel
