#include "app/ui/main_window_frame.h"

#include "app/frame/link_picture.h"
#include "app/frame/skinned_frame.h"
#include "app/frame/skinned_panel.h"
#include "app/frame/status_bar.h"
#include "app/site/promotion.h"
#include "app/ui/application.h"
#include "month_view/calendar_look.h"
#include "month_view/cell_grid.h"
#include "month_view/month_calendar.h"
#include "platform/qt/fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnel
{

namespace
{

// The notes panel's designed width, the memo's designed height, and what lies
// below the memo in the panel: the buttons (their tops 57 pixels below the
// memo) and the banner's room down to the border.
constexpr int kNotesWidth = 328;
constexpr int kMemoHeight = 169;
constexpr int kBelowMemo = 192;
constexpr QPoint kSaveButtonPlace{77, 240};
constexpr QPoint kDeleteButtonPlace{197, 240};
constexpr int kPanelDesignedHeight = 376;

// The memo, with room kept below its text for the banner that lies there.
class NoteTextEdit : public QPlainTextEdit
{
  public:
    using QPlainTextEdit::QPlainTextEdit;
    void SetBottomMargin(int pixels)
    {
        if (viewportMargins().bottom() != pixels)
            setViewportMargins(0, 0, 0, pixels);
    }
};

} // namespace

MainWindowFrame::MainWindowFrame(QWidget* window) : QObject(window), window_(window)
{
    // The skin: skin 0 of the list the window carries, with hover effects
    // and the glow on caption buttons; the built-in look when the list
    // cannot be read (it is part of the program, so it can). Ordinary
    // buttons keep the platform's look.
    activeSkin_.Effects = true;
    activeSkin_.CaptionButtonGlow = true;
    if (!activeSkin_.LoadFromList(builtInSkins_, 0))
        activeSkin_ = Skin::Builtin();

    skinnedFrame = new SkinnedFrame(window);
    skinnedFrame->setObjectName(QStringLiteral("skinnedFrame"));
    skinnedFrame->SetSkinData(&activeSkin_);
    skinnedFrame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp |
                                 biMinimizeToTray);
    skinnedFrame->SetShowIcon(false);
    skinnedFrame->SetUseDefaultSysMenu(true);
    skinnedFrame->SetAlphaBlend(false);
    // The tray icon and the task bar show the program's icon.
    window->setWindowIcon(ProgramIcon());
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(14);
    captionFont.setBold(true);
    skinnedFrame->SetDefCaptionFont(captionFont);

    window->setWindowTitle(QStringLiteral("Tarnel 万年历"));
    // 8 point at 96 dots per inch: 11-pixel characters.
    window->setFont(LookFont(kCalendarLook.WindowFont));

    QWidget* client = skinnedFrame->Client();
    client->setAutoFillBackground(true);
    QPalette face = client->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    client->setPalette(face);

    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    // Banner strip across the top.
    topPanel = new SkinnedPanel(client);
    topPanel->setObjectName(QStringLiteral("topPanel"));
    topPanel->SetSkinData(&activeSkin_);
    topPanel->setFixedHeight(49);
    auto* topLayout = new QVBoxLayout(topPanel);
    topLayout->setContentsMargins(0, 0, 0, 0); // inside the panel's border
    topLayout->setSpacing(0);
    clientLayout->addWidget(topPanel);
    topBanner = new LinkPicture(topPanel);
    topBanner->setObjectName(QStringLiteral("topBanner"));
    topLayout->addWidget(topBanner);

    // Calendar on the left, notes on the right. A larger window shares its
    // extra width between them in the proportion of their designed widths.
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    clientLayout->addLayout(middle, 1);

    calendar = new MonthCalendar(client);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setMinimumSize(kCalendarLook.Width, kCalendarLook.Height);
    calendar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    calendar->setAutoFillBackground(true); // not the parent's background
    SetCalendarLook();
    middle->addWidget(calendar, kCalendarLook.Width);

    notePanel = new SkinnedPanel(client);
    notePanel->setObjectName(QStringLiteral("notePanel"));
    notePanel->SetSkinData(&activeSkin_);
    notePanel->setMinimumWidth(kNotesWidth);
    notePanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    middle->addWidget(notePanel, kNotesWidth);

    auto* notesLayout = new QVBoxLayout(notePanel);
    notesLayout->setContentsMargins(0, 0, 0, 0); // inside the panel's border
    notesLayout->setSpacing(0);

    noteTitle = new QLabel(QStringLiteral("记事"), notePanel);
    noteTitle->setObjectName(QStringLiteral("noteTitle"));
    noteTitle->setFixedHeight(13);
    noteTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notesLayout->addWidget(noteTitle);

    noteEdit = new NoteTextEdit(notePanel);
    noteEdit->setObjectName(QStringLiteral("noteEdit"));
    // The designed height at the designed size; a taller window gives the
    // memo all its extra height.
    noteEdit->setMinimumHeight(kMemoHeight);
    noteEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    noteEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    noteEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    noteEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the buttons; the memo takes Enter but not Tab.
    noteEdit->setTabChangesFocus(true);
    notesLayout->addWidget(noteEdit, 1);
    // Room for the buttons below the memo, down to the panel's border.
    notesLayout->addSpacing(kBelowMemo);

    // The buttons keep their designed places outside the panel's layout, at
    // the same distance from the panel's left and bottom edges whatever its
    // size (PlaceButtons).
    saveButton = new QPushButton(QStringLiteral("记事"), notePanel);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setGeometry(QRect(kSaveButtonPlace, QSize(75, 25)));
    deleteButton = new QPushButton(QStringLiteral("删除"), notePanel);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setGeometry(QRect(kDeleteButtonPlace, QSize(75, 25)));

    // The second banner lies inside the memo, along its bottom, across the
    // full width of its text area; the text area ends above it, so every
    // line typed can be seen and scrolled to.
    noteBanner = new LinkPicture(noteEdit);
    noteBanner->setObjectName(QStringLiteral("noteBanner"));
    noteBanner->setGeometry(47, 231, 257, 113); // until a banner gives it its height
    noteEdit->installEventFilter(this);
    // The text area is laid out after the memo's own resize event.
    noteEdit->viewport()->installEventFilter(this);
    noteBanner->installEventFilter(this);

    // Status bar: web site on the left; version, e-mail and clock on the right.
    statusBar = new SkinnedStatusBar(client);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->SetSkinData(&activeSkin_);
    statusBar->setFixedHeight(19);
    statusBar->SetSizeGrip(true);
    clientLayout->addWidget(statusBar);

    sitePane = new StatusPane;
    sitePane->setObjectName(QStringLiteral("sitePane"));
    sitePane->SetAlign(PaneAlign::Left);
    sitePane->SetPaneWidth(225);
    sitePane->SetText(QString::fromStdString(SiteBaseAddress()));
    statusBar->AddPane(sitePane);

    versionPane = new VersionPane;
    versionPane->setObjectName(QStringLiteral("versionPane"));
    versionPane->SetAlign(PaneAlign::Right);
    versionPane->SetPaneWidth(100);
    statusBar->AddPane(versionPane);

    contactPane = new StatusPane;
    contactPane->setObjectName(QStringLiteral("contactPane"));
    contactPane->SetAlign(PaneAlign::Right);
    contactPane->SetPaneWidth(193);
    contactPane->SetText(QStringLiteral("官方Email:") + QString::fromUtf8(kProductEmail));
    statusBar->AddPane(contactPane);

    clockPane = new ClockPane;
    clockPane->setObjectName(QStringLiteral("clockPane"));
    clockPane->SetAlign(PaneAlign::Right);
    clockPane->SetPaneWidth(150);
    statusBar->AddPane(clockPane);

    // Tab order: the banner strip and the panels take no focus, so the
    // chain runs calendar, memo, the two buttons.
    QWidget::setTabOrder(calendar->DayGrid(), noteEdit);
    QWidget::setTabOrder(noteEdit, saveButton);
    QWidget::setTabOrder(saveButton, deleteButton);

    skinnedFrame->SetClientSize(kDesignedClientSize);
    // The designed size is the smallest.
    window->setMinimumSize(window->size());
    notePanel->installEventFilter(this);
    PlaceNoteBanner();
    window->move(kDesignedPosition);
}

MainWindowFrame::~MainWindowFrame() = default;

void MainWindowFrame::SetCalendarLook()
{
    MonthCalendar* c = calendar;
    ApplyCalendarLook(*c);
    // The designed date, 22 April 2012 10:35:11.531; the window replaces it
    // with today once it has connected selectedDateChanged.
    c->SetDateTime(41021.44110568287);
    c->SetCnDate("四月初二");
    c->SetCnMonth("四月");
    c->SetCnDay("初二");
}

void MainWindowFrame::PlaceNoteBanner()
{
    static_cast<NoteTextEdit*>(noteEdit)->SetBottomMargin(noteBanner->height());
    const QRect text = noteEdit->viewport()->geometry();
    const QRect wanted(text.left(), text.bottom() + 1, text.width(), noteBanner->height());
    if (noteBanner->geometry() != wanted)
        noteBanner->setGeometry(wanted);
}

void MainWindowFrame::PlaceOnScreen()
{
    // The designed position when the whole frame fits in the screen's
    // available area (a large scale factor or a small screen may not leave
    // room); otherwise centred there, and never larger than that area.
    const QScreen* where = window_->screen();
    if (where == nullptr)
        return;
    const QRect area = where->availableGeometry();
    const QSize margins = window_->frameGeometry().size() - window_->size();
    QSize outer = window_->frameGeometry().size();
    if (outer.width() > area.width() || outer.height() > area.height()) {
        window_->resize(
            (outer.boundedTo(area.size()) - margins).expandedTo(window_->minimumSizeHint()));
        outer = window_->frameGeometry().size();
    }
    const QRect designed(kDesignedPosition, outer);
    if (area.contains(designed))
        return window_->move(kDesignedPosition);
    QRect centred(QPoint(), outer);
    centred.moveCenter(area.center());
    // Never above or left of the area, so the caption stays in reach.
    window_->move(std::max(centred.left(), area.left()), std::max(centred.top(), area.top()));
}

void MainWindowFrame::PlaceButtons()
{
    const int down = notePanel->height() - kPanelDesignedHeight;
    saveButton->move(kSaveButtonPlace + QPoint(0, down));
    deleteButton->move(kDeleteButtonPlace + QPoint(0, down));
}

bool MainWindowFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == notePanel && event->type() == QEvent::Resize)
        PlaceButtons();
    // The memo's banner follows the memo's size and its own height.
    if ((watched == noteEdit || watched == noteEdit->viewport() || watched == noteBanner) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        PlaceNoteBanner();
    return QObject::eventFilter(watched, event);
}

} // namespace tarnel
