#include "app/frame/skinned_panel.h"

#include "app/frame/skin.h"

#include <QPainter>

namespace tarnel
{

SkinnedPanel::SkinnedPanel(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
    // The skin paints every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SkinnedPanel::SetSkinData(const Skin* skin)
{
    skin_ = skin;
    update();
}

const Skin& SkinnedPanel::SkinData() const
{
    return skin_ ? *skin_ : Skin::Builtin();
}

void SkinnedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Skin& skin = SkinData();
    painter.fillRect(rect(), skin.PanelFace);
    DrawNineSlice(painter, rect(), skin.PanelImage, skin.PanelMargin);
}

} // namespace tarnel
