// The labels of the month control's title strip: transparent, sized to their
// text, with a click callback and an optional context menu. An empty label is
// as wide as one space, so that a right-justified label keeps a right edge to
// grow from.
#pragma once

#include "platform/qt/color.h"

#include <QLabel>

#include <functional>

class QMenu;

namespace tarnel
{

class TitleLabel : public QLabel
{
  public:
    explicit TitleLabel(QWidget* parent) : QLabel(parent) {}

    std::function<void()> OnClick;
    QMenu* PopupMenu = nullptr;
    bool RightJustify = false;

    // Moves the label and takes its current right edge as the one a
    // right-justified label keeps.
    void Place(int left, int top);
    void SetCaption(const QString& text);
    void SetFontColor(TColor c);
    [[nodiscard]] TColor FontColor() const;
    void FitToText();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    int right_ = 0;
};

} // namespace tarnel
