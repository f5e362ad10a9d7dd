// LinkPicture: an image control that opens a web address when clicked.
//
// It shows one picture at its natural size from its top-left corner, clipped
// to the control (neither stretched nor centred); an animated GIF plays in
// place. The hand cursor says it is a link. A click first raises OnClick and
// then, when URL is a web address, opens URL.
#pragma once

#include "platform/qt/picture.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace tarnel
{

class LinkPicture : public QWidget
{
    Q_OBJECT
  public:
    explicit LinkPicture(QWidget* parent = nullptr);
    ~LinkPicture() override;

    // The address a click opens; empty means a click opens nothing.
    [[nodiscard]] const std::string& URL() const { return url_; }
    void SetURL(std::string url) { url_ = std::move(url); }

    // Replaces the shown picture (nullptr shows nothing). An animation starts.
    void SetPicture(std::unique_ptr<Picture> picture);
    [[nodiscard]] const Picture* GetPicture() const { return picture_.get(); }

    // Sets the control's height and the height it asks of a layout.
    void SetHeight(int height);

    // Raised on a click, before the address is opened.
    std::function<void(QObject* sender)> OnClick;

    [[nodiscard]] QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Click();

    std::string url_;
    std::unique_ptr<Picture> picture_;
    int preferred_height_ = -1;
    bool pressed_ = false;
};

} // namespace tarnel
