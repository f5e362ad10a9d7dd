// The window skin: images and metrics of the frame, caption buttons, panels
// and status bar, read from a skin folder carried inside the program as Qt
// resources. No skin file is ever read from disk.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QPainter;
class QRect;

#include <array>
#include <vector>

namespace tarnel
{

// The skins the program carries. Each item names a resource folder holding a
// "skin.ini" and the images it mentions; the resource compiler stores them
// compressed inside the executable.
class BuiltInSkins
{
  public:
    struct Item {
        QString Name;     // "Skin0"
        QString FileName; // "skin.ini"
        QString Folder;   // resource folder, e.g. ":/tarnel/skins/Skin0"
    };

    // The list with the one skin built into the program.
    BuiltInSkins();

    [[nodiscard]] int Count() const { return int(items_.size()); }
    [[nodiscard]] const Item& operator[](int index) const { return items_.at(std::size_t(index)); }

  private:
    std::vector<Item> items_;
};

enum class CaptionButtonKind { Close, Maximize, Restore, Minimize, RollUp, RollDown, Tray };
inline constexpr int kCaptionButtonKinds = 7;

// The active skin, loaded from one item of a skin list.
class Skin
{
  public:
    // Options of the skin engine, as the window sets them.
    bool Effects = true;           // hover states
    bool CaptionButtonGlow = true; // glow (hot image) on caption buttons

    Skin() = default;

    // Loads the skin of item `index`; false (and the skin left as it was) when
    // the item or its skin.ini is missing or an image it names cannot be read.
    bool LoadFromList(const BuiltInSkins& list, int index);
    bool LoadFromFolder(const QString& folder, const QString& iniName = QStringLiteral("skin.ini"));
    [[nodiscard]] bool Loaded() const { return loaded_; }

    // The skin every skinned widget uses unless given another: skin 0 of the
    // built-in list, loaded on first use.
    static const Skin& Builtin();

    // Frame
    int Border = 4;
    QColor FrameColor{0x1D, 0x74, 0x47};
    QColor FrameOutline{0x14, 0x5C, 0x36};

    // Caption bar
    QPixmap CaptionImage; // stretched across the bar
    int CaptionHeight = 26;
    QColor CaptionTextColor = Qt::white;
    int CaptionTextLeft = 8;
    int ButtonWidth = 24;
    int ButtonHeight = 18;
    int ButtonTop = 4;
    int ButtonRight = 4;
    int ButtonSpacing = 1;
    // Three states side by side per button: normal, hot, pressed. A null
    // pixmap means the skin does not offer that button.
    std::array<QPixmap, kCaptionButtonKinds> ButtonImages;
    [[nodiscard]] const QPixmap& ButtonImage(CaptionButtonKind kind) const
    {
        return ButtonImages[std::size_t(kind)];
    }

    // Panels: a nine-slice image with equal margins.
    QPixmap PanelImage;
    int PanelMargin = 3;
    QColor PanelFace{0xF3, 0xF7, 0xF4};

    // Status bar
    QPixmap StatusImage; // stretched across the bar
    QColor StatusTextColor{0x2F, 0x4F, 0x3A};
    QColor StatusSeparator{0xB5, 0xCD, 0xBD};
    QPixmap SizeGripImage;

  private:
    bool loaded_ = false;
};

// Draws `image` into `target` as a nine-slice: corners kept, edges and centre
// stretched. `margin` is the corner size in source pixels.
void DrawNineSlice(QPainter& painter, const QRect& target, const QPixmap& image, int margin);

} // namespace tarnel
