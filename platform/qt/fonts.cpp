#include "platform/qt/fonts.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarnel
{

void RegisterFontSubstitutions()
{
    // 宋体 is a Song (Ming) face: serif CJK first. 黑体 is a Hei (gothic) face.
    // Latin faces fall back to the CJK faces so that mixed texts stay legible.
    QFont::insertSubstitutions(QStringLiteral("宋体"), {QStringLiteral("Noto Serif CJK SC"),
                                                        QStringLiteral("Noto Sans CJK SC"),
                                                        QStringLiteral("WenQuanYi Zen Hei"),
                                                        QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("黑体"), {QStringLiteral("Noto Sans CJK SC"),
                                                        QStringLiteral("WenQuanYi Zen Hei"),
                                                        QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Zen Hei")});
    // The classic small dialog face of the window's own texts.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Zen Hei")});
}

int PointsToPixels(int points)
{
    // 96 / 72 pixels per point, rounded as the written sizes were (9 pt = 12 px).
    return int(std::lround(std::abs(points) * 96.0 / 72.0));
}

void SetFontPoints(QFont& font, int points)
{
    font.setPixelSize(std::max(1, PointsToPixels(points)));
}

QFont MakeFont(std::string_view family, int points, FontStyle style)
{
    const QString name = QString::fromUtf8(family.data(), qsizetype(family.size()));
    QFont font(name);
    SetFontPoints(font, points);
    const bool black = name == QStringLiteral("Arial Black");
    font.setWeight(black ? QFont::Black : (style.bold ? QFont::Bold : QFont::Normal));
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    return font;
}

} // namespace tarnel
