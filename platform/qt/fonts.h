// Fonts by the names the calendar's looks are written in ("宋体", "黑体",
// "Arial", "Arial Black"), resolved to installed fonts that render Chinese
// well, and sized in pixels so that the written point sizes give the written
// pixel geometry on every screen.
#pragma once

#include <QFont>

#include <string_view>

namespace tarnel
{

// Registers family substitutions for the written font names. Call once at
// start-up, after the application object exists; calling it again is harmless.
void RegisterFontSubstitutions();

// Pixel height of a font size in points on the 96-dots-per-inch grid the
// calendar's layout is written for (size 9 -> 12 pixels, 24 -> 32).
[[nodiscard]] int PointsToPixels(int points);

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// A font of the given written family and point size. "Arial Black" is a heavy
// face of its own; its substitute is asked for the black weight.
[[nodiscard]] QFont MakeFont(std::string_view family, int points, FontStyle style = {});

// Sets the point size of an existing font the same way.
void SetFontPoints(QFont& font, int points);

} // namespace tarnel
