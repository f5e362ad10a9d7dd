// The skinned window frame. Attached to a top-level widget, it removes the
// system frame and draws its own from the skin: a border the pointer resizes
// the window by, and a caption bar with the window's title and the caption
// buttons. Dragging the caption moves the window, double-clicking it
// maximises or restores, a right click opens the system menu.
//
// The frame puts the caption bar and a client widget inside the form; the
// form's own components go into Client().
#pragma once

#include "app/frame/skin.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QAbstractButton;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace tarnel
{

// Caption buttons offered (close is always offered).
enum BorderIcon : unsigned {
    biSystemMenu = 1u << 0,
    biMinimize = 1u << 1,
    biMaximize = 1u << 2,
    biRollUp = 1u << 3,
    biMinimizeToTray = 1u << 4,
};

class SkinnedFrame : public QObject
{
    Q_OBJECT
  public:
    // `form` must be a top-level widget without a layout; the frame becomes
    // its child object and lives as long as it does.
    explicit SkinnedFrame(QWidget* form);
    ~SkinnedFrame() override;

    [[nodiscard]] QWidget* Form() const { return form_; }
    // Where the form's components go.
    [[nodiscard]] QWidget* Client() const { return client_; }
    [[nodiscard]] QWidget* CaptionBar() const;

    // Settings, as the form gives them.
    void SetBorderIcons(unsigned icons);
    [[nodiscard]] unsigned BorderIcons() const { return borderIcons_; }
    // Whether the caption shows the window's icon before the title.
    void SetShowIcon(bool show);
    [[nodiscard]] bool ShowIcon() const { return showIcon_; }
    // Right click on the caption opens the frame's standard system menu.
    void SetUseDefaultSysMenu(bool use) { useDefaultSysMenu_ = use; }
    [[nodiscard]] bool UseDefaultSysMenu() const { return useDefaultSysMenu_; }
    // A translucent window when true (opacity 220 of 255); opaque otherwise.
    void SetAlphaBlend(bool blend);
    [[nodiscard]] bool AlphaBlend() const { return alphaBlend_; }
    // Caption font where the skin gives none.
    void SetDefCaptionFont(const QFont& font);
    [[nodiscard]] QFont DefCaptionFont() const { return defCaptionFont_; }

    // nullptr selects the built-in skin.
    void SetSkinData(const Skin* skin);
    [[nodiscard]] const Skin& SkinData() const;

    // Sizes the window so that its client area gets `size`.
    void SetClientSize(const QSize& size);

    // What the caption buttons do.
    void Close();
    void ToggleMaximize();
    void Minimize();
    // Where the desktop has a notification area (system tray), hides the
    // window into an icon there: the window's icon, TrayToolTip() as its
    // tooltip; a click on it brings the window back, its menu offers 显示
    // (the same) and 退出 (closes the window as the close button does).
    // Without a notification area the window minimises to the task bar: one
    // that vanished without an icon could not be brought back.
    void MinimizeToTray();
    // Shows the window again from its tray icon and takes the icon away.
    void RestoreFromTray();
    // The text of the tray icon's tooltip, asked when the window goes into
    // the tray and once a minute while it is there (the day may change).
    std::function<QString()> TrayToolTip;
    // The tray icon; null before the window first went into the tray.
    [[nodiscard]] QSystemTrayIcon* TrayIcon() const { return tray_; }
    // Between the full window and its caption bar alone.
    void ToggleRollUp();
    [[nodiscard]] bool RolledUp() const { return rolledUp_; }

    // The caption button of a kind; Maximize and Restore name the same
    // button, as do RollUp and RollDown. nullptr when not offered.
    [[nodiscard]] QAbstractButton* CaptionButton(CaptionButtonKind kind) const;
    [[nodiscard]] QMenu* SystemMenu() const { return systemMenu_; }

    // Which edges a point (form coordinates) would resize; 0 for none.
    [[nodiscard]] Qt::Edges EdgesAt(const QPoint& pos) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class SkinCaptionBar;
    void RebuildButtons();
    void LayoutButtons();
    void UpdateButtonImages();
    void ShowSystemMenu(const QPoint& globalPos);
    void BeginResize(Qt::Edges edges, const QPoint& globalPos);
    void BeginMove(const QPoint& globalPos);
    void DragTo(const QPoint& globalPos);
    void PaintBorder();

    QWidget* form_;
    QWidget* caption_ = nullptr;
    QWidget* client_ = nullptr;
    QMenu* systemMenu_ = nullptr;
    const Skin* skin_ = nullptr;

    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    bool showIcon_ = false;
    bool useDefaultSysMenu_ = true;
    bool alphaBlend_ = false;
    QFont defCaptionFont_;

    // Caption buttons in the order they sit from the right edge.
    struct Button {
        CaptionButtonKind kind; // Close, Maximize, Minimize, RollUp or Tray
        QAbstractButton* widget;
    };
    std::vector<Button> buttons_;

    bool rolledUp_ = false;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QTimer* trayToolTipTimer_ = nullptr;
    void UpdateTrayToolTip();
    int unrolledHeight_ = 0;
    int unrolledMinHeight_ = 0;

    // A drag of the caption or the border that the window system did not take.
    enum class Drag { None, Move, Resize };
    Drag drag_ = Drag::None;
    Qt::Edges dragEdges_;
    QPoint dragStartGlobal_;
    QRect dragStartGeometry_;
};

} // namespace tarnel
