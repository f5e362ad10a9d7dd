// The calendar's look, written once: the main window shows it, tarnel-render
// draws it, and the month control and its cell model start with it. Plain
// data, so that the Qt-free cell model can take its colours from here.
#pragma once

#include <cstdint>

namespace tarnel
{

using TColor = std::uint32_t; // 0x00BBGGRR, red in the low byte

// A font by its written family name and point size (see platform/qt/fonts.h
// for how these become installed fonts of the written pixel size).
struct FontSpec {
    const char* Family = "";
    int Points = 9;
    bool Bold = false;
};

struct CalendarLook {
    // The main window's font, which the control inherits, and the control's
    // size in the window.
    FontSpec WindowFont{"MS Sans Serif", 8};
    int Width = 353;
    int Height = 376;

    bool ShowTitle = true;
    bool ShowWeekNum = false;
    bool ShowFrame = true;
    bool ShowWeekNumLine = true;
    bool HideSelection = false;
    bool Center = false;
    int AlphaBlend = 50;

    // 12-pixel characters (9 point at 96 dots per inch).
    FontSpec FontDate{"黑体", 9, true};
    FontSpec FontCnDate{"宋体", 9};

    // clang-format off
    TColor ColorTitleWeekLine      = 0xC5C5C5; // the rule under the weekday names
    TColor ColorTitleWeekEnd       = 0x0000FF; // Sunday and Saturday names: red
    TColor ColorTitleWeek          = 0x4F4F4F;
    TColor ColorCnDate             = 0x008000; // lunar line: green
    TColor ColorDate               = 0x4F4F4F;
    TColor ColorFestival            = 0x0080FF; // days with a festival: orange
    TColor ColorSolarTerm        = 0xFF5353; // days of a solar term: blue
    TColor ColorLunarFestival           = 0x0080FF; // lunar festivals: orange
    TColor ColorSelectedStart      = 0x53AE00; // selection gradient, top
    TColor ColorSelectedEnd        = 0x65D500; // selection gradient, bottom
    TColor ColorSelectedFrame      = 0x469300;
    TColor ColorWeekNum            = 0x808080;
    TColor ColorShowFrame          = 0x808080;
    TColor ColorBackYear           = 0xDDE8FF; // watermark year digits
    TColor ColorBackMonth          = 0xEBEBEB; // watermark month digits
    TColor ColorTitleToday         = 0xFF0000; // the "今天" link: blue
    TColor ColorTitleMonth         = 0xC08080;
    TColor ColorTitleYear          = 0xFF0000;
    TColor ColorTitleSelected      = 0x808080; // the date text under the grid
    TColor ColorTitleConstellation = 0x000000;
    TColor ColorTitleAnimalsYear   = 0x000000;
    TColor ColorNoteMark           = 0x0050E8; // the dot of a day with a note: red-orange
    // clang-format on
};

inline constexpr CalendarLook kCalendarLook{};

} // namespace tarnel
