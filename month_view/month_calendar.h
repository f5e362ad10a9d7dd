// MonthCalendar: the month calendar control. It shows the month of its
// DateTime (a Day serial) as a grid of day cells, each with the Gregorian day
// number and a coloured lunar line, under a title strip with the month and
// year, their spin controls and a "今天" link; large pale year and month
// digits and an optional blended picture lie behind the grid.
//
// Synopsis
//   Properties are getter/setter pairs named as written (ShowTitle /
//   SetShowTitle, ColorDate / SetColorDate, ...); assigning one runs its side
//   effect at once: a grid repaint, a face rebuild or a cell refill.
//   SetDateTime(x) is the one route by which the shown date changes; it
//   ignores dates outside the years 1..2100 and an unchanged value, and raises
//   selectedDateChanged after every completed setting.
//   Signals: selectedDateChanged(QDate) after every completed date setting,
//   dateClicked(QDate) when a press selects a day, dateActivated(QDate) when
//   the selected day is clicked again. OnDrawDateCell and OnDrawCnDateCell
//   (TDrawDateCellEvent) are owner drawing of a cell's day number / lunar line.
//   The first show of the control fills its menus, sets the date to now and
//   shows the title.
#pragma once

#include "month_view/calendar_look.h"
#include "month_view/month_model.h"
#include "platform/qt/color.h"

#include <QDate>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QPainter;

namespace tarnel
{

class CellGrid;
class SpinArrows;

class MonthCalendar : public QWidget
{
    Q_OBJECT
  public:
    // Day: the cell's day of month; aCanvas: the cell being composed, with the
    // font and pen colour the control is about to use; R: the whole cell at
    // (0, 0); Text may be replaced; defaultDraw set false draws nothing.
    using TDrawDateCellEvent =
        std::function<void(MonthCalendar* Sender, int Day, QPainter& aCanvas, QRect& R,
                           bool Selected, std::string& Text, bool& defaultDraw)>;

    explicit MonthCalendar(QWidget* owner = nullptr);
    ~MonthCalendar() override;

    // --- the date -----------------------------------------------------------
    // The selected day. Setting it is SetDateTime with that day's midnight;
    // every completed setting emits selectedDateChanged.
    [[nodiscard]] QDate selectedDate() const;
    void setSelectedDate(const QDate& date);
    // The selection as a Day serial (with the time of day it was given).
    [[nodiscard]] double DateTime() const;
    void SetDateTime(double value);
    // Refills the cells for the current DateTime, even if unchanged.
    void RefillCells();
    // Lunar date of the selection ("四月", "初二", "四月初二"); assignable,
    // overwritten by every date setting.
    [[nodiscard]] const std::string& CnDate() const;
    [[nodiscard]] const std::string& CnMonth() const;
    [[nodiscard]] const std::string& CnDay() const;
    void SetCnDate(const std::string& v);
    void SetCnMonth(const std::string& v);
    void SetCnDay(const std::string& v);

    // --- switches -------------------------------------------------------------
    [[nodiscard]] bool ShowTitle() const;
    void SetShowTitle(bool value);
    [[nodiscard]] bool ShowWeekNum() const;
    void SetShowWeekNum(bool value);
    [[nodiscard]] bool ShowFrame() const;
    void SetShowFrame(bool value);
    [[nodiscard]] bool ShowBackYearMonth() const;
    void SetShowBackYearMonth(bool value);
    [[nodiscard]] bool ShowWeekNumLine() const;
    void SetShowWeekNumLine(bool value);
    [[nodiscard]] bool HideSelection() const;
    void SetHideSelection(bool value);

    // --- fonts ----------------------------------------------------------------
    [[nodiscard]] QFont FontDate() const;
    void SetFontDate(const QFont& font);
    [[nodiscard]] QFont FontCnDate() const;
    void SetFontCnDate(const QFont& font);

    // --- colours (TColor 0x00BBGGRR) -------------------------------------------
    [[nodiscard]] TColor ColorTitleWeekLine() const;
    void SetColorTitleWeekLine(TColor c);
    [[nodiscard]] TColor ColorTitleWeekEnd() const;
    void SetColorTitleWeekEnd(TColor c);
    [[nodiscard]] TColor ColorTitleWeek() const;
    void SetColorTitleWeek(TColor c);
    [[nodiscard]] TColor ColorCnDate() const;
    void SetColorCnDate(TColor c);
    [[nodiscard]] TColor ColorDate() const;
    void SetColorDate(TColor c);
    [[nodiscard]] TColor ColorFestival() const;
    void SetColorFestival(TColor c);
    [[nodiscard]] TColor ColorSolarTerm() const;
    void SetColorSolarTerm(TColor c);
    [[nodiscard]] TColor ColorLunarFestival() const;
    void SetColorLunarFestival(TColor c);
    [[nodiscard]] TColor ColorSelectedStart() const;
    void SetColorSelectedStart(TColor c);
    [[nodiscard]] TColor ColorSelectedEnd() const;
    void SetColorSelectedEnd(TColor c);
    [[nodiscard]] TColor ColorSelectedFrame() const;
    void SetColorSelectedFrame(TColor c);
    [[nodiscard]] TColor ColorWeekNum() const;
    void SetColorWeekNum(TColor c);
    [[nodiscard]] TColor ColorShowFrame() const;
    void SetColorShowFrame(TColor c);
    [[nodiscard]] TColor ColorBackYear() const;
    void SetColorBackYear(TColor c);
    [[nodiscard]] TColor ColorBackMonth() const;
    void SetColorBackMonth(TColor c);
    // The dot in the lower-left corner of a day that has a note.
    [[nodiscard]] TColor ColorNoteMark() const;
    void SetColorNoteMark(TColor c);
    // The ring in the lower-right corner of a day with an anniversary.
    [[nodiscard]] TColor ColorAnniversaryMark() const;
    void SetColorAnniversaryMark(TColor c);
    // These four are the font colours of the title labels themselves;
    // ColorTitleToday also frames today's cell when another day is selected.
    [[nodiscard]] TColor ColorTitleToday() const;
    void SetColorTitleToday(TColor c);
    [[nodiscard]] TColor ColorTitleMonth() const;
    void SetColorTitleMonth(TColor c);
    [[nodiscard]] TColor ColorTitleYear() const;
    void SetColorTitleYear(TColor c);
    [[nodiscard]] TColor ColorTitleSelected() const;
    void SetColorTitleSelected(TColor c);
    [[nodiscard]] TColor ColorTitleConstellation() const;
    void SetColorTitleConstellation(TColor c);
    [[nodiscard]] TColor ColorTitleAnimalsYear() const;
    void SetColorTitleAnimalsYear(TColor c);

    // --- official rest and working days ------------------------------------------
    // The schedule whose rest days (休) and make-up working days (班) get a badge
    // in their cell's top-right corner; the built-in rows until one is
    // assigned. Assigning marks the shown month's cells anew and repaints the
    // grid; the date, the texts and the memo are left alone (no selectedDateChanged). A
    // null pointer stands for the built-in rows.
    [[nodiscard]] std::shared_ptr<const OfficialSchedule> OfficialDays() const;
    void SetOfficialDays(std::shared_ptr<const OfficialSchedule> schedule);

    // --- day notes ---------------------------------------------------------------
    // The owner keeps the notes: days tells which days of a month have one
    // (bit d for day d), firstLine gives a day's first line for the tooltip.
    // Either may be empty. Assigning marks the shown month anew.
    using TNoteDaysFunc = std::function<std::uint32_t(int year, int month)>;
    using TNoteLineFunc = std::function<std::string(int year, int month, int day)>;
    void SetNoteSource(TNoteDaysFunc days, TNoteLineFunc firstLine);
    // The notes changed: the shown month's dots are set anew and the grid
    // repaints; the date and the texts are left alone (no selectedDateChanged).
    void NotesChanged();

    // --- anniversaries ---------------------------------------------------------------
    // The owner keeps the anniversaries: days tells which days of a month have
    // one (bit d for day d), titles names those of a day with their count
    // ("妈妈 60 岁生日") for the tooltip. Assigning marks the shown month anew.
    using TAnniversaryTitlesFunc =
        std::function<std::vector<std::string>(int year, int month, int day)>;
    void SetAnniversarySource(TNoteDaysFunc days, TAnniversaryTitlesFunc titles);
    // The anniversaries changed: the shown month's rings are set anew and the
    // grid repaints; the date and the texts are left alone (no OnChange).
    void AnniversariesChanged();

    // --- the day at a glance --------------------------------------------------------
    // The tooltip of a day: DayFactLines of the date with the official days
    // and the note's first line, one fact a line, with a line "纪念日：…" for
    // each anniversary before the note. Hovering a day cell shows it.
    [[nodiscard]] QString DayToolTip(int year, int month, int day) const;
    // The tooltip at a point of the day grid; empty outside the day cells.
    [[nodiscard]] QString GridToolTip(QPoint gridPos) const;

    // The name over a weekday column 1..7 (Sunday..Saturday) at the grid's
    // present column width: the locale's long names when all seven fit, else
    // its short ones, never cut with "…"; the one-character Chinese names in
    // columns of 36 pixels or less.
    [[nodiscard]] QString WeekdayHeader(int col) const;

    // --- background picture -----------------------------------------------------
    [[nodiscard]] const QImage& BackGround() const;
    void SetBackGround(const QImage& picture); // a null image removes the picture
    [[nodiscard]] bool Center() const;
    void SetCenter(bool value);
    [[nodiscard]] bool Stretch() const;
    void SetStretch(bool value);
    [[nodiscard]] bool Transparent() const;
    void SetTransparent(bool value);
    [[nodiscard]] int AlphaBlend() const;
    void SetAlphaBlend(int percent); // a byte: 0..255

    // --- owner drawing ----------------------------------------------------------
    TDrawDateCellEvent OnDrawDateCell;
    TDrawDateCellEvent OnDrawCnDateCell;

    // --- the parts, for owners and tests ---------------------------------------------
    [[nodiscard]] CellGrid* DayGrid() const;
    [[nodiscard]] SpinArrows* MonthUpDown() const;
    [[nodiscard]] SpinArrows* YearUpDown() const;
    [[nodiscard]] QLabel* TodayLabel() const;
    [[nodiscard]] QLabel* MonthLabel() const;
    [[nodiscard]] QLabel* MonthUnitLabel() const;
    [[nodiscard]] QLabel* YearLabel() const;
    [[nodiscard]] QLabel* YearUnitLabel() const;
    [[nodiscard]] QLabel* DateTextLabel() const;
    [[nodiscard]] QMenu* YearMenu() const;
    [[nodiscard]] QMenu* MonthMenu() const;
    [[nodiscard]] const MonthModel& Model() const; // cells 1..42, week numbers
    [[nodiscard]] const QImage& FaceBitmap() const;
    [[nodiscard]] const QImage& PictureBitmap() const;
    [[nodiscard]] bool MousePressed() const;

    // --- layout and face ----------------------------------------------------------
    void LayoutGrid();
    void RebuildFace();

    // --- navigation -------------------------------------------------------------
    void GoToToday();
    void ShowMonthMenu();
    void ShowYearMenu();
    void MonthUpDownClick();
    void YearUpDownClick();
    void MonthItemClick(int tag);
    void YearItemClick(int tag);
    // Moves the date by whole months (negative: earlier), keeping the day of
    // month where the target month has it (else its last day), as the spin
    // controls do; a step out of the years 1..2100 changes nothing. The grid
    // steps by it at PageUp/PageDown (12 with Ctrl) and the mouse wheel.
    void StepMonths(int months);

    // The local date and time now, as a Day serial.
    [[nodiscard]] static double Now();

  Q_SIGNALS:
    // After every completed date setting, with the new selected day.
    void selectedDateChanged(const QDate& date);
    // A press on a day cell selected that day.
    void dateClicked(const QDate& date);
    // A click on the day that was already selected.
    void dateActivated(const QDate& date);

  protected:
    // Window creation: fills the menus (once), sets the date to now and shows
    // the title. Runs at the first show.
    virtual void CreateWnd();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A font of a look, made by the written family name and point size.
[[nodiscard]] QFont LookFont(const FontSpec& font);

// Gives the control the switches, fonts, colours and picture placement of a
// look, in that order (its size and window font are the owner's to set).
void ApplyCalendarLook(MonthCalendar& calendar, const CalendarLook& look = kCalendarLook);

} // namespace tarnel
