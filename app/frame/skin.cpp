/*
 * Loads a skin from an INI file and its images. LoadFromFolder reads the Frame, Caption, Panel and
 * StatusBar groups into a copy of the current skin, where a missing or unreadable colour or number
 * keeps the copy's value. It replaces *this only when every named image loaded and a Close image
 * exists. BuiltInSkins registers the resource folder after running the resource initialiser, and
 * Builtin loads its first item once into a function-static skin. DrawNineSlice paints a pixmap in
 * nine pieces.
 */
#include "app/frame/skin.h"

#include <QFile>
#include <QPainter>
#include <QSettings>

// The skin's resources live in this static library; a static library's
// resource initialiser is only linked in when something references it.
static void InitSkinResources()
{
    // Kept outside the namespace, since Q_INIT_RESOURCE cannot be used inside one.
    Q_INIT_RESOURCE(skin);
}

namespace tarnel
{

BuiltInSkins::BuiltInSkins()
{
    // Every BuiltInSkins construction runs the initialiser again before naming the resource
    // folder.
    InitSkinResources();
    items_.push_back({QStringLiteral("Skin0"), QStringLiteral("skin.ini"),
                      QStringLiteral(":/tarnel/skins/Skin0")});
}

bool Skin::LoadFromList(const BuiltInSkins& list, int index)
{
    // Out-of-range indexes are refused here, before operator[], whose at() would throw.
    if (index < 0 || index >= list.Count())
        return false;
    return LoadFromFolder(list[index].Folder, list[index].FileName);
}

namespace
{

QColor ColorValue(const QSettings& ini, const char* key, const QColor& fallback)
{
    // Reads a colour name such as "#RRGGBB"; a missing key or a string QColor cannot parse keeps
    // the fallback.
    const QColor c(ini.value(QLatin1String(key)).toString());
    return c.isValid() ? c : fallback;
}

int IntValue(const QSettings& ini, const char* key, int fallback)
{
    bool ok = false;
    // A missing key or non-numeric text fails toInt and keeps the fallback.
    const int v = ini.value(QLatin1String(key)).toInt(&ok);
    return ok ? v : fallback;
}

// An image the skin names; an absent key gives a null pixmap (the element is
// not offered), a named file that cannot be read fails the whole load.
bool ImageValue(const QSettings& ini, const char* key, const QString& folder, QPixmap& out)
{
    const QString name = ini.value(QLatin1String(key)).toString();
    if (name.isEmpty()) {
        out = QPixmap();
        return true;
    }
    return out.load(folder + QLatin1Char('/') + name);
}

} // namespace

bool Skin::LoadFromFolder(const QString& folder, const QString& iniName)
{
    const QString iniPath = folder + QLatin1Char('/') + iniName;
    // Checked first because QSettings on a missing file reports no error and yields an empty
    // group.
    if (!QFile::exists(iniPath))
        return false;
    QSettings ini(iniPath, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return false;

    // Working on a copy means a failed load leaves the current skin untouched; the copy also keeps
    // Effects, CaptionButtonGlow and any value the file does not set.
    Skin next = *this; // options are kept; only the look is replaced
    bool ok = true;

    ini.beginGroup(QStringLiteral("Frame"));
    next.Border = IntValue(ini, "Border", next.Border);
    next.FrameColor = ColorValue(ini, "Color", next.FrameColor);
    next.FrameOutline = ColorValue(ini, "Outline", next.FrameOutline);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("Caption"));
    // The call comes before && ok, so every image is still tried after an earlier failure.
    ok = ImageValue(ini, "Image", folder, next.CaptionImage) && ok;
    next.CaptionHeight = IntValue(ini, "Height", next.CaptionHeight);
    next.CaptionTextColor = ColorValue(ini, "TextColor", next.CaptionTextColor);
    next.CaptionTextLeft = IntValue(ini, "TextLeft", next.CaptionTextLeft);
    next.ButtonWidth = IntValue(ini, "ButtonWidth", next.ButtonWidth);
    next.ButtonHeight = IntValue(ini, "ButtonHeight", next.ButtonHeight);
    next.ButtonTop = IntValue(ini, "ButtonTop", next.ButtonTop);
    next.ButtonRight = IntValue(ini, "ButtonRight", next.ButtonRight);
    next.ButtonSpacing = IntValue(ini, "ButtonSpacing", next.ButtonSpacing);
    // Index i is used both as the key and as the slot in ButtonImages, so this order must match
    // CaptionButtonKind's order.
    static constexpr const char* kButtonKeys[kCaptionButtonKinds] = {
        "Close", "Maximize", "Restore", "Minimize", "RollUp", "RollDown", "Tray"};
    for (int i = 0; i < kCaptionButtonKinds; ++i)
        ok = ImageValue(ini, kButtonKeys[i], folder, next.ButtonImages[std::size_t(i)]) && ok;
    ini.endGroup();

    ini.beginGroup(QStringLiteral("Panel"));
    ok = ImageValue(ini, "Image", folder, next.PanelImage) && ok;
    next.PanelMargin = IntValue(ini, "Margin", next.PanelMargin);
    next.PanelFace = ColorValue(ini, "Face", next.PanelFace);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("StatusBar"));
    ok = ImageValue(ini, "Image", folder, next.StatusImage) && ok;
    next.StatusTextColor = ColorValue(ini, "TextColor", next.StatusTextColor);
    next.StatusSeparator = ColorValue(ini, "Separator", next.StatusSeparator);
    ok = ImageValue(ini, "SizeGrip", folder, next.SizeGripImage) && ok;
    ini.endGroup();

    // Close is always offered, so a skin without its image is unusable.
    if (!ok || next.ButtonImage(CaptionButtonKind::Close).isNull())
        return false;
    next.loaded_ = true;
    *this = std::move(next);
    return true;
}

const Skin& Skin::Builtin()
{
    // The lambda runs once on first use. Q_ASSERT only acts in debug builds, so a failed load
    // there returns a skin with the header's default values and loaded_ false.
    static const Skin skin = [] {
        Skin s;
        const bool loaded = s.LoadFromList(BuiltInSkins(), 0);
        Q_ASSERT(loaded); // the built-in skin is part of the program
        (void)loaded;
        return s;
    }();
    return skin;
}

void DrawNineSlice(QPainter& painter, const QRect& target, const QPixmap& image, int margin)
{
    if (image.isNull() || target.isEmpty())
        return;
    const int sw = image.width();
    const int sh = image.height();
    // Example: margin 3, image 10x8 and target 4x20 give m = min(3, 5, 4, 2, 10) = 2. The target
    // columns are then left, left+2, left+2 and left+4, so the middle column has width 0 and is
    // skipped.
    const int m = std::min({margin, sw / 2, sh / 2, target.width() / 2, target.height() / 2});
    const int xs[4] = {0, m, sw - m, sw};
    const int ys[4] = {0, m, sh - m, sh};
    // QRect's right() and bottom() are inclusive, so +1 gives the edge just past the target.
    const int xt[4] = {target.left(), target.left() + m, target.right() + 1 - m,
                       target.right() + 1};
    const int yt[4] = {target.top(), target.top() + m, target.bottom() + 1 - m,
                       target.bottom() + 1};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRect src(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            const QRect dst(xt[col], yt[row], xt[col + 1] - xt[col], yt[row + 1] - yt[row]);
            if (!src.isEmpty() && !dst.isEmpty())
                painter.drawPixmap(dst, image, src);
        }
    }
}

} // namespace tarnel
