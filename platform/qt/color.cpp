/*
 * Turns TColor values into plain RGB or QColor. For a system colour, the low byte picks a palette
 * role through SystemQColor, read from the given palette or from the application palette at the
 * moment of the call. A plain colour only loses its high byte. FromQColor goes the other way,
 * converting through RGB first, so colours held in other specs still give their red, green and
 * blue parts.
 */
#include "platform/qt/color.h"

#include <QGuiApplication>

namespace tarnel
{
namespace
{
// The palette role closest to each classic system-colour index. Caption and
// 3-D edge colours have no palette role; they map to the nearest look.
QColor SystemQColor(int index, const QPalette& p)
{
    // The index is the TColor's low byte (0 to 255); 25 and every index past 26 fall back to the
    // window colour.
    switch (index) {
    case 0:
        return p.color(QPalette::Button); // scroll bar
    case 1:
        return p.color(QPalette::Window); // desktop
    case 2:
        // The active and inactive caption colours use the highlight of the matching colour group.
        return p.color(QPalette::Active, QPalette::Highlight);
    case 3:
        return p.color(QPalette::Inactive, QPalette::Highlight);
    case 4:
        return p.color(QPalette::Window); // menu
    case 5:
        return p.color(QPalette::Base); // window
    case 6:
        return p.color(QPalette::Shadow); // window frame
    case 7:
        return p.color(QPalette::WindowText); // menu text
    case 8:
        return p.color(QPalette::Text); // window text
    case 9:
        return p.color(QPalette::Active, QPalette::HighlightedText);
    case 10:
    case 11:
        return p.color(QPalette::Mid); // borders
    case 12:
        return p.color(QPalette::Dark); // MDI workspace
    case 13:
        return p.color(QPalette::Highlight);
    case 14:
        return p.color(QPalette::HighlightedText);
    case 15:
        return p.color(QPalette::Button); // button face
    case 16:
        return p.color(QPalette::Dark); // button shadow
    case 17:
        return p.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return p.color(QPalette::ButtonText);
    case 19:
        return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20:
        return p.color(QPalette::Light); // button highlight
    case 21:
        return p.color(QPalette::Shadow);
    case 22:
        return p.color(QPalette::Midlight);
    case 23:
        return p.color(QPalette::ToolTipText);
    case 24:
        return p.color(QPalette::ToolTipBase);
    case 26:
        return p.color(QPalette::Link); // hot-track
    default:
        return p.color(QPalette::Window);
    }
}
} // namespace

TColor FromQColor(const QColor& c)
{
    const QColor rgb = c.toRgb();
    return RgbColor(rgb.red(), rgb.green(), rgb.blue());
}

TColor ResolveColor(TColor c, const QPalette& palette)
{
    if (IsSystemColor(c))
        return FromQColor(SystemQColor(int(c & 0xFF), palette));
    return c & 0x00FFFFFFu;
}

TColor ResolveColor(TColor c)
{
    return ResolveColor(c, QGuiApplication::palette());
}

QColor ToQColor(TColor c, const QPalette& palette)
{
    const TColor rgb = ResolveColor(c, palette);
    // Resolving first means RedOf, GreenOf and BlueOf always see a plain 0x00BBGGRR value; for
    // example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

QColor ToQColor(TColor c)
{
    return ToQColor(c, QGuiApplication::palette());
}

} // namespace tarnel
