// TColor: a 32-bit colour 0x00BBGGRR (red in the low byte). A value whose
// high byte is set names a system colour, resolved through the application
// palette at the moment it is used, so a palette change recolours it.
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace tarnel
{

using TColor = std::uint32_t;

// System colours: the high byte marks them, the low byte is the classic
// system-colour index (window text is 8, button face 15, ...).
inline constexpr TColor kSystemColorFlag = 0xFF000000u;
inline constexpr TColor clScrollBar = kSystemColorFlag | 0;
inline constexpr TColor clBackground = kSystemColorFlag | 1;
inline constexpr TColor clActiveCaption = kSystemColorFlag | 2;
inline constexpr TColor clInactiveCaption = kSystemColorFlag | 3;
inline constexpr TColor clMenu = kSystemColorFlag | 4;
inline constexpr TColor clWindow = kSystemColorFlag | 5;
inline constexpr TColor clWindowFrame = kSystemColorFlag | 6;
inline constexpr TColor clMenuText = kSystemColorFlag | 7;
inline constexpr TColor clWindowText = kSystemColorFlag | 8;
inline constexpr TColor clCaptionText = kSystemColorFlag | 9;
inline constexpr TColor clHighlight = kSystemColorFlag | 13;
inline constexpr TColor clHighlightText = kSystemColorFlag | 14;
inline constexpr TColor clBtnFace = kSystemColorFlag | 15;
inline constexpr TColor clBtnShadow = kSystemColorFlag | 16;
inline constexpr TColor clGrayText = kSystemColorFlag | 17;
inline constexpr TColor clBtnText = kSystemColorFlag | 18;
inline constexpr TColor clBtnHighlight = kSystemColorFlag | 20;
inline constexpr TColor cl3DDkShadow = kSystemColorFlag | 21;
inline constexpr TColor cl3DLight = kSystemColorFlag | 22;
inline constexpr TColor clInfoText = kSystemColorFlag | 23;
inline constexpr TColor clInfoBk = kSystemColorFlag | 24;

[[nodiscard]] constexpr bool IsSystemColor(TColor c)
{
    return (c & 0xFF000000u) != 0;
}

// Plain RGB parts of a non-system colour.
[[nodiscard]] constexpr int RedOf(TColor c)
{
    return int(c & 0xFF);
}
[[nodiscard]] constexpr int GreenOf(TColor c)
{
    return int((c >> 8) & 0xFF);
}
[[nodiscard]] constexpr int BlueOf(TColor c)
{
    return int((c >> 16) & 0xFF);
}
[[nodiscard]] constexpr TColor RgbColor(int red, int green, int blue)
{
    return TColor(red & 0xFF) | (TColor(green & 0xFF) << 8) | (TColor(blue & 0xFF) << 16);
}

// Resolves a system colour to its plain RGB value through the palette; a plain
// colour is returned unchanged (without its unused high byte).
[[nodiscard]] TColor ResolveColor(TColor c, const QPalette& palette);
[[nodiscard]] TColor ResolveColor(TColor c); // the application palette

[[nodiscard]] QColor ToQColor(TColor c, const QPalette& palette);
[[nodiscard]] QColor ToQColor(TColor c); // the application palette
// The plain TColor of an opaque Qt colour (alpha is dropped).
[[nodiscard]] TColor FromQColor(const QColor& c);

} // namespace tarnel
