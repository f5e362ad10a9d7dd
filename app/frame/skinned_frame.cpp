/*
 * Draws a frameless window's own frame. SkinnedFrame becomes a child object of the form, installs
 * itself as the form's event filter, and builds a vertical layout with a SkinCaptionBar above a
 * client widget, with margins equal to the skin's border. The filter paints the border, repaints
 * the caption on title changes, updates button images on state changes, sets resize cursors, and
 * starts or follows a resize. The caption bar starts or follows a move, maximises on a double
 * click and opens the system menu. Moves and resizes are first handed to the window system and
 * otherwise follow the pointer through drag_, dragStartGlobal_ and dragStartGeometry_.
 */
#include "app/frame/skinned_frame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace tarnel
{

namespace
{

// Within this distance of a corner, an edge grab resizes both ways.
constexpr int kCornerGrab = 12;

// A caption button: one of three images of the skin's strip, by state.
class SkinCaptionButton : public QAbstractButton
{
  public:
    SkinCaptionButton(QWidget* parent, const SkinnedFrame* frame)
        : QAbstractButton(parent), frame_(frame)
    {
        // With no focus, a click on a caption button leaves keyboard focus in the client. WA_Hover
        // delivers the HoverEnter and HoverLeave events that event() turns into repaints of the
        // hot image.
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
    }

    void SetImage(CaptionButtonKind kind)
    {
        image_ = kind;
        update();
    }
    [[nodiscard]] CaptionButtonKind Image() const { return image_; }

    QSize sizeHint() const override
    {
        // Read from the frame's current skin at each call, so a skin change needs no new button;
        // LayoutButtons sets the same size as geometry.
        return {frame_->SkinData().ButtonWidth, frame_->SkinData().ButtonHeight};
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        const Skin& skin = frame_->SkinData();
        const QPixmap& strip = skin.ButtonImage(image_);
        if (strip.isNull())
            return;
        // State picks one third of the strip: 0 normal, 1 hot, 2 pressed. Hot is shown only when
        // both skin options allow it. Example: a strip 72 pixels wide gives w = 24, so pressed
        // draws source x 48 to 71, stretched over the button.
        int state = 0;
        if (isDown())
            state = 2;
        else if (underMouse() && skin.Effects && skin.CaptionButtonGlow)
            state = 1;
        const int w = strip.width() / 3;
        QPainter painter(this);
        painter.drawPixmap(rect(), strip, QRect(state * w, 0, w, strip.height()));
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QAbstractButton::event(e);
    }

  private:
    const SkinnedFrame* frame_;
    CaptionButtonKind image_ = CaptionButtonKind::Close;
};

} // namespace

// The caption bar: the skin's strip, the window title, the buttons; moves the
// window when dragged.
class SkinCaptionBar : public QWidget
{
  public:
    SkinCaptionBar(QWidget* parent, SkinnedFrame* frame) : QWidget(parent), frame_(frame)
    {
        // paintEvent covers the whole bar with the image or FrameColor, so Qt need not clear the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Skin& skin = frame_->SkinData();
        if (skin.CaptionImage.isNull())
            painter.fillRect(rect(), skin.FrameColor);
        else
            painter.drawPixmap(rect(), skin.CaptionImage);

        // The title ends at the leftmost button's x; with no buttons it may run to the bar's right
        // edge.
        int textRight = width();
        for (const auto& b : frame_->buttons_)
            textRight = std::min(textRight, b.widget->x());
        int textLeft = skin.CaptionTextLeft;
        if (frame_->ShowIcon()) {
            // The window's icon at the left end, the title after it.
            constexpr int kIconSize = 16;
            const QIcon icon = frame_->Form()->windowIcon();
            icon.paint(&painter, QRect(textLeft, (height() - kIconSize) / 2, kIconSize, kIconSize));
            textLeft += kIconSize + 4;
        }
        // Keeps a 4-pixel gap before the buttons; when icon and buttons leave no room, no title is
        // drawn.
        QRect textRect(textLeft, 0, textRight - textLeft - 4, height());
        if (textRect.width() <= 0)
            return;
        painter.setFont(frame_->DefCaptionFont());
        painter.setPen(skin.CaptionTextColor);
        const QString title = frame_->Form()->windowTitle();
        painter.drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            QFontMetrics(painter.font()).elidedText(title, Qt::ElideRight, textRect.width()));
    }
    // Buttons are anchored to the right edge, so every width change lays them out again.
    void resizeEvent(QResizeEvent*) override { frame_->LayoutButtons(); }

    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            frame_->BeginMove(e->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (e->buttons() & Qt::LeftButton)
            frame_->DragTo(e->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent*) override { frame_->drag_ = SkinnedFrame::Drag::None; }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The press that began this double click has started a move; it is cancelled so the window
        // does not follow the pointer after maximising.
        frame_->drag_ = SkinnedFrame::Drag::None;
        if (e->button() == Qt::LeftButton && (frame_->BorderIcons() & biMaximize))
            frame_->ToggleMaximize();
    }
    void contextMenuEvent(QContextMenuEvent* e) override { frame_->ShowSystemMenu(e->globalPos()); }

  private:
    SkinnedFrame* frame_;
};

SkinnedFrame::SkinnedFrame(QWidget* form) : QObject(form), form_(form)
{
    // The frame installs its own layout on the form, so the form must have none yet.
    Q_ASSERT(form && !form->layout());
    defCaptionFont_ = QFont(QStringLiteral("Arial"));
    defCaptionFont_.setPixelSize(14);
    defCaptionFont_.setBold(true);

    form_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    form_->setMouseTracking(true);

    // Layout and caption must exist before SetSkinData, which sets their margins and height. With
    // buttons_ still empty, SetSkinData builds no buttons, so RebuildButtons follows explicitly.
    auto* layout = new QVBoxLayout(form_);
    layout->setSpacing(0);
    caption_ = new SkinCaptionBar(form_, this);
    client_ = new QWidget(form_);
    layout->addWidget(caption_);
    layout->addWidget(client_, 1);

    systemMenu_ = new QMenu(form_);
    SetSkinData(nullptr);
    RebuildButtons();
    form_->installEventFilter(this);
}

SkinnedFrame::~SkinnedFrame()
{
    if (form_)
        form_->removeEventFilter(this);
    // trayMenu_ has no parent, so only this destructor frees it.
    delete tray_; // before the menu it shows
    delete trayMenu_;
}

QWidget* SkinnedFrame::CaptionBar() const
{
    return caption_;
}

void SkinnedFrame::SetBorderIcons(unsigned icons)
{
    borderIcons_ = icons;
    RebuildButtons();
}

void SkinnedFrame::SetShowIcon(bool show)
{
    showIcon_ = show;
    caption_->update();
}

void SkinnedFrame::SetAlphaBlend(bool blend)
{
    alphaBlend_ = blend;
    // 220/255 gives roughly 86% opacity.
    form_->setWindowOpacity(blend ? 220.0 / 255.0 : 1.0);
}

void SkinnedFrame::SetDefCaptionFont(const QFont& font)
{
    defCaptionFont_ = font;
    caption_->update();
}

void SkinnedFrame::SetSkinData(const Skin* skin)
{
    // A null skin means SkinData() falls back to Skin::Builtin() from here on.
    skin_ = skin;
    const Skin& s = SkinData();
    form_->layout()->setContentsMargins(s.Border, s.Border, s.Border, s.Border);
    caption_->setFixedHeight(s.CaptionHeight);
    if (!buttons_.empty())
        RebuildButtons();
    form_->update();
}

const Skin& SkinnedFrame::SkinData() const
{
    return skin_ ? *skin_ : Skin::Builtin();
}

void SkinnedFrame::SetClientSize(const QSize& size)
{
    const Skin& s = SkinData();
    // Example: a 300x200 client with Border 4 and CaptionHeight 26 gives a 308x234 window.
    form_->resize(size.width() + 2 * s.Border, size.height() + s.CaptionHeight + 2 * s.Border);
}

void SkinnedFrame::RebuildButtons()
{
    // Buttons are destroyed and created anew on each call, so pointers returned earlier by
    // CaptionButton become invalid.
    for (const auto& b : buttons_)
        delete b.widget;
    buttons_.clear();

    const Skin& skin = SkinData();
    // From the right edge: close, maximise, minimise, roll-up, minimise-to-tray.
    const std::pair<CaptionButtonKind, unsigned> offered[] = {
        {CaptionButtonKind::Close, 0},
        {CaptionButtonKind::Maximize, biMaximize},
        {CaptionButtonKind::Minimize, biMinimize},
        {CaptionButtonKind::RollUp, biRollUp},
        {CaptionButtonKind::Tray, biMinimizeToTray},
    };
    for (const auto& [kind, flag] : offered) {
        // Close carries no flag and is always considered; the other kinds need their bit in
        // borderIcons_. Restore and RollDown are never buttons of their own, only images
        // UpdateButtonImages swaps in.
        if (flag && !(borderIcons_ & flag))
            continue;
        if (skin.ButtonImage(kind).isNull())
            continue; // as far as the skin defines them
        auto* button = new SkinCaptionButton(caption_, this);
        switch (kind) {
        case CaptionButtonKind::Close:
            button->setToolTip(QStringLiteral("关闭"));
            connect(button, &QAbstractButton::clicked, this, &SkinnedFrame::Close);
            break;
        case CaptionButtonKind::Maximize:
            connect(button, &QAbstractButton::clicked, this, &SkinnedFrame::ToggleMaximize);
            break;
        case CaptionButtonKind::Minimize:
            button->setToolTip(QStringLiteral("最小化"));
            connect(button, &QAbstractButton::clicked, this, &SkinnedFrame::Minimize);
            break;
        case CaptionButtonKind::RollUp:
            connect(button, &QAbstractButton::clicked, this, &SkinnedFrame::ToggleRollUp);
            break;
        case CaptionButtonKind::Tray:
            button->setToolTip(QStringLiteral("最小化到托盘"));
            connect(button, &QAbstractButton::clicked, this, &SkinnedFrame::MinimizeToTray);
            break;
        default:
            break;
        }
        buttons_.push_back({kind, button});
        button->show();
    }
    UpdateButtonImages();
    LayoutButtons();
}

void SkinnedFrame::LayoutButtons()
{
    const Skin& skin = SkinData();
    // Buttons are placed right to left in the order of offered. Example: caption width 400 with
    // ButtonRight 4, ButtonWidth 24 and ButtonSpacing 1 puts Close at x 372 and the next button at
    // x 347.
    int right = caption_->width() - skin.ButtonRight;
    for (const auto& b : buttons_) {
        right -= skin.ButtonWidth;
        b.widget->setGeometry(right, skin.ButtonTop, skin.ButtonWidth, skin.ButtonHeight);
        right -= skin.ButtonSpacing;
    }
    caption_->update();
}

void SkinnedFrame::UpdateButtonImages()
{
    for (const auto& b : buttons_) {
        auto* button = static_cast<SkinCaptionButton*>(b.widget);
        CaptionButtonKind image = b.kind;
        if (b.kind == CaptionButtonKind::Maximize && form_->isMaximized()) {
            image = CaptionButtonKind::Restore;
        } else if (b.kind == CaptionButtonKind::RollUp && rolledUp_) {
            image = CaptionButtonKind::RollDown;
        }
        // Fall back to the main image when the skin lacks the alternative.
        if (SkinData().ButtonImage(image).isNull())
            image = b.kind;
        button->SetImage(image);
        if (b.kind == CaptionButtonKind::Maximize)
            button->setToolTip(form_->isMaximized() ? QStringLiteral("还原")
                                                    : QStringLiteral("最大化"));
        if (b.kind == CaptionButtonKind::RollUp)
            button->setToolTip(rolledUp_ ? QStringLiteral("展开") : QStringLiteral("卷起"));
    }
}

QAbstractButton* SkinnedFrame::CaptionButton(CaptionButtonKind kind) const
{
    // buttons_ holds only the main kinds, so the alternative images map back to the button that
    // shows them.
    if (kind == CaptionButtonKind::Restore)
        kind = CaptionButtonKind::Maximize;
    if (kind == CaptionButtonKind::RollDown)
        kind = CaptionButtonKind::RollUp;
    for (const auto& b : buttons_)
        if (b.kind == kind)
            return b.widget;
    return nullptr;
}

void SkinnedFrame::Close()
{
    form_->close();
}

void SkinnedFrame::ToggleMaximize()
{
    // Rolling down first lifts the caption-only maximum height, which would otherwise cap the
    // maximised window.
    if (rolledUp_)
        ToggleRollUp();
    if (form_->isMaximized())
        form_->showNormal();
    else
        form_->showMaximized();
    UpdateButtonImages();
}

void SkinnedFrame::Minimize()
{
    form_->showMinimized();
}

void SkinnedFrame::MinimizeToTray()
{
    // Without a system tray, the window is minimised normally.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Minimize();
        return;
    }
    // The icon, menu and timer are created on the first use and kept; later calls only show them
    // again.
    if (tray_ == nullptr) {
        tray_ = new QSystemTrayIcon(this);
        tray_->setObjectName(QStringLiteral("TrayIcon"));
        // The menu is a top-level popup: parented to the form it would be
        // hidden with it, so it has no parent and the frame's destructor
        // deletes it.
        trayMenu_ = new QMenu;
        trayMenu_->setObjectName(QStringLiteral("TrayMenu"));
        trayMenu_->addAction(QStringLiteral("显示"), this, &SkinnedFrame::RestoreFromTray)
            ->setObjectName(QStringLiteral("TrayShow"));
        trayMenu_
            ->addAction(QStringLiteral("退出"), this,
                        [this] {
                            // Shown first: a close the window refuses (its unsaved
                            // text could not be written) leaves it on screen, where
                            // its message makes sense.
                            RestoreFromTray();
                            Close();
                        })
            ->setObjectName(QStringLiteral("TrayExit"));
        tray_->setContextMenu(trayMenu_);
        connect(tray_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger ||
                        reason == QSystemTrayIcon::DoubleClick)
                        RestoreFromTray();
                });
        trayToolTipTimer_ = new QTimer(this);
        // While the window sits in the tray, its tooltip is refreshed every minute.
        trayToolTipTimer_->setInterval(60 * 1000);
        connect(trayToolTipTimer_, &QTimer::timeout, this, &SkinnedFrame::UpdateTrayToolTip);
    }
    // The window's own icon, or the application's when it has none.
    tray_->setIcon(form_->windowIcon());
    UpdateTrayToolTip();
    tray_->show();
    trayToolTipTimer_->start();
    form_->hide();
}

void SkinnedFrame::RestoreFromTray()
{
    // Only acts while the tray icon is showing, so the Exit action's call does nothing for a
    // window already on screen.
    if (tray_ == nullptr || !tray_->isVisible())
        return;
    trayToolTipTimer_->stop();
    tray_->hide();
    form_->show();
    form_->raise();
    form_->activateWindow();
}

void SkinnedFrame::UpdateTrayToolTip()
{
    // With no TrayToolTip callback the tooltip is left as it is.
    if (tray_ != nullptr && TrayToolTip)
        tray_->setToolTip(TrayToolTip());
}

void SkinnedFrame::ToggleRollUp()
{
    const Skin& s = SkinData();
    if (!rolledUp_) {
        if (form_->isMaximized())
            form_->showNormal();
        // The height and minimum height are saved so that rolling down can restore them.
        unrolledHeight_ = form_->height();
        // A window's smallest height is that of its content, which is hidden.
        unrolledMinHeight_ = form_->minimumHeight();
        form_->setMinimumHeight(0);
        rolledUp_ = true;
        client_->hide();
        // Activating the layout now makes the hidden client stop counting toward the form's size
        // before the new maximum height is set.
        form_->layout()->activate();
        // Example: CaptionHeight 26 with Border 4 leaves a 34-pixel window.
        const int captionOnly = s.CaptionHeight + 2 * s.Border;
        form_->setMaximumHeight(captionOnly);
        form_->resize(form_->width(), captionOnly);
    } else {
        rolledUp_ = false;
        form_->setMaximumHeight(QWIDGETSIZE_MAX);
        form_->setMinimumHeight(unrolledMinHeight_);
        client_->show();
        form_->layout()->activate();
        // Restores the saved height, but never below the minimum the shown content now needs.
        form_->resize(form_->width(), std::max(unrolledHeight_, form_->minimumHeight()));
    }
    UpdateButtonImages();
}

void SkinnedFrame::ShowSystemMenu(const QPoint& globalPos)
{
    // Nothing appears when the default menu is switched off or biSystemMenu is not set.
    if (!useDefaultSysMenu_ || !(borderIcons_ & biSystemMenu))
        return;
    // The menu is built anew on every call, so its entries match the current maximised and
    // rolled-up state.
    systemMenu_->clear();
    const bool maximized = form_->isMaximized();
    // Restore undoes both states, roll-up first, and is enabled only when one of them applies.
    QAction* restore = systemMenu_->addAction(QStringLiteral("还原(&R)"), this, [this] {
        if (rolledUp_)
            ToggleRollUp();
        if (form_->isMaximized())
            ToggleMaximize();
    });
    restore->setEnabled(maximized || rolledUp_);
    if (borderIcons_ & (biMinimize | biMinimizeToTray))
        systemMenu_->addAction(QStringLiteral("最小化(&N)"), this, &SkinnedFrame::Minimize);
    if (borderIcons_ & biMaximize)
        systemMenu_->addAction(QStringLiteral("最大化(&X)"), this, &SkinnedFrame::ToggleMaximize)
            ->setEnabled(!maximized);
    if (borderIcons_ & biRollUp)
        systemMenu_->addAction(rolledUp_ ? QStringLiteral("展开(&U)") : QStringLiteral("卷起(&U)"),
                               this, &SkinnedFrame::ToggleRollUp);
    systemMenu_->addSeparator();
    systemMenu_->addAction(QStringLiteral("关闭(&C)\tAlt+F4"), this, &SkinnedFrame::Close);
    systemMenu_->popup(globalPos);
}

Qt::Edges SkinnedFrame::EdgesAt(const QPoint& pos) const
{
    // A maximised or full-screen window offers no resize edges.
    if (form_->isMaximized() || form_->isFullScreen())
        return {};
    const int b = SkinData().Border;
    const int w = form_->width();
    const int h = form_->height();
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= w || pos.y() >= h)
        return {};
    const bool nearLeft = pos.x() < b;
    const bool nearRight = pos.x() >= w - b;
    const bool nearTop = pos.y() < b;
    const bool nearBottom = pos.y() >= h - b;
    if (!(nearLeft || nearRight || nearTop || nearBottom))
        return {};
    Qt::Edges edges;
    // Corners reach kCornerGrab pixels along the edge. With Border 4, the point (2, 8) is near the
    // left and lies within 12 of the top, so it gives Left|Top; the point (2, 50) gives Left
    // alone.
    if (nearLeft || (pos.x() < kCornerGrab && (nearTop || nearBottom)))
        edges |= Qt::LeftEdge;
    if (nearRight || (pos.x() >= w - kCornerGrab && (nearTop || nearBottom)))
        edges |= Qt::RightEdge;
    // A rolled-up window shows its caption alone: only its width can change.
    if (!rolledUp_) {
        if (nearTop || (pos.y() < kCornerGrab && (nearLeft || nearRight)))
            edges |= Qt::TopEdge;
        if (nearBottom || (pos.y() >= h - kCornerGrab && (nearLeft || nearRight)))
            edges |= Qt::BottomEdge;
    }
    return edges;
}

namespace
{

Qt::CursorShape CursorFor(Qt::Edges edges)
{
    const bool h = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool v = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (h && v) {
        // Left with top, or right with bottom, lies on the top-left to bottom-right diagonal and
        // gets SizeFDiagCursor; the other two corners get SizeBDiagCursor.
        const bool mainDiagonal = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
        return mainDiagonal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (h)
        return Qt::SizeHorCursor;
    if (v)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

} // namespace

void SkinnedFrame::BeginMove(const QPoint& globalPos)
{
    // A maximised window cannot be dragged away by its caption.
    if (form_->isMaximized())
        return;
    // The window system moves the window itself where it can (it knows the
    // screens and keeps the pointer); otherwise we follow the pointer.
    if (QWindow* window = form_->windowHandle(); window && window->startSystemMove()) {
        drag_ = Drag::None;
        return;
    }
    drag_ = Drag::Move;
    dragStartGlobal_ = globalPos;
    dragStartGeometry_ = form_->geometry();
}

void SkinnedFrame::BeginResize(Qt::Edges edges, const QPoint& globalPos)
{
    // Resizing by the window system is tried first; drag_ stays None when it takes over.
    if (QWindow* window = form_->windowHandle(); window && window->startSystemResize(edges)) {
        drag_ = Drag::None;
        return;
    }
    drag_ = Drag::Resize;
    dragEdges_ = edges;
    dragStartGlobal_ = globalPos;
    dragStartGeometry_ = form_->geometry();
}

void SkinnedFrame::DragTo(const QPoint& globalPos)
{
    const QPoint delta = globalPos - dragStartGlobal_;
    if (drag_ == Drag::Move) {
        form_->move(dragStartGeometry_.topLeft() + delta);
        return;
    }
    if (drag_ != Drag::Resize)
        return;
    // The lower bound honours the layout's minimum size hint as well as the form's minimum size.
    const QSize minSize = form_->minimumSize().expandedTo(form_->minimumSizeHint());
    const QSize maxSize = form_->maximumSize();
    QRect g = dragStartGeometry_;
    if (dragEdges_ & Qt::RightEdge)
        g.setWidth(std::clamp(g.width() + delta.x(), minSize.width(), maxSize.width()));
    if (dragEdges_ & Qt::BottomEdge)
        g.setHeight(std::clamp(g.height() + delta.y(), minSize.height(), maxSize.height()));
    if (dragEdges_ & Qt::LeftEdge) {
        const int width = std::clamp(g.width() - delta.x(), minSize.width(), maxSize.width());
        // Dragging the left or top edge keeps the opposite edge fixed. Example: width 300 dragged
        // 20 pixels right clamps to 280, and the left edge moves so right() stays where it was.
        g.setLeft(g.right() + 1 - width);
    }
    if (dragEdges_ & Qt::TopEdge) {
        const int height = std::clamp(g.height() - delta.y(), minSize.height(), maxSize.height());
        g.setTop(g.bottom() + 1 - height);
    }
    form_->setGeometry(g);
}

void SkinnedFrame::PaintBorder()
{
    const Skin& s = SkinData();
    QPainter painter(form_);
    // Fills the whole form; the caption and client paint over it, so only the margin of Border
    // pixels shows.
    painter.fillRect(form_->rect(), s.FrameColor);
    painter.setPen(s.FrameOutline);
    painter.drawRect(form_->rect().adjusted(0, 0, -1, -1));
}

bool SkinnedFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Only the form's own events are handled; every other object passes through.
    if (watched != form_)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        PaintBorder();
        // Returning true here consumes the paint event, so the form's own paintEvent does not run.
        return true;
    case QEvent::WindowTitleChange:
        caption_->update();
        break;
    case QEvent::WindowStateChange:
        UpdateButtonImages();
        break;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // A fallback drag follows the pointer while the left button is held, and the move is
        // consumed.
        if (drag_ != Drag::None && (e->buttons() & Qt::LeftButton)) {
            DragTo(e->globalPosition().toPoint());
            return true;
        }
        // Without a drag, the pointer position in form coordinates picks the resize cursor, and
        // the arrow returns away from the edges.
        const Qt::Edges edges = EdgesAt(e->position().toPoint());
        if (edges)
            form_->setCursor(CursorFor(edges));
        else
            form_->unsetCursor();
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = EdgesAt(e->position().toPoint());
        // Only a left press on a resize edge is consumed; other presses reach the form.
        if (e->button() == Qt::LeftButton && edges) {
            BeginResize(edges, e->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Release ends a fallback drag and is still passed on to the form.
        drag_ = Drag::None;
        break;
    case QEvent::Leave:
        // During a drag the pointer may leave the form, and the resize cursor is kept.
        if (drag_ == Drag::None)
            form_->unsetCursor();
        break;
    default:
        break;
    }
    return false;
}

} // namespace tarnel
