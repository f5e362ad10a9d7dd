#include "platform/qt/skin_panel.h"

#include "platform/qt/skin_data.h"

#include <QPainter>

namespace tarnel
{

TSkinPanel::TSkinPanel(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(kBorderWidth, kBorderWidth, kBorderWidth, kBorderWidth);
    // The skin paints every pixel, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSkinPanel::SetSkinData(const TSkinData* skin)
{
    skin_ = skin;
    update();
}

const TSkinData& TSkinPanel::SkinData() const
{
    return skin_ ? *skin_ : TSkinData::Builtin();
}

void TSkinPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const TSkinData& skin = SkinData();
    painter.fillRect(rect(), skin.PanelFace);
    DrawNineSlice(painter, rect(), skin.PanelImage, skin.PanelMargin);
}

} // namespace tarnel
