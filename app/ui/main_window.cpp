#include "app/ui/main_window.h"

#include "annotations/day_serial.h"
#include "annotations/day_summary.h"
#include "app/frame/link_picture.h"
#include "app/frame/skinned_frame.h"
#include "app/frame/skinned_panel.h"
#include "app/frame/status_bar.h"
#include "app/ical/calendar_events.h"
#include "app/ical/ical_writer.h"
#include "app/notes/day_notes.h"
#include "app/notes/stored_values.h"
#include "app/site/official_schedule.h"
#include "app/site/promotion.h"
#include "app/ui/application.h"
#include "app/ui/banners.h"
#include "app/ui/note_marks.h"
#include "month_view/cell_grid.h"
#include "month_view/civil_qdate.h"
#include "month_view/month_calendar.h"
#include "platform/qt/download_jobs.h"
#include "platform/qt/fonts.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <ctime>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tarnel
{

namespace
{

constexpr QSize kClientSize{681, 444};
// The notes panel's designed width, the memo's designed height, and what lies
// below the memo in the panel: the buttons (their tops 57 pixels below the
// memo) and the banner's room down to the border.
constexpr int kNotesWidth = 328;
constexpr int kMemoHeight = 169;
constexpr int kBelowMemo = 192;
constexpr QPoint kSaveButtonPlace{77, 240};
constexpr QPoint kButton2Place{197, 240};
constexpr int kPanelDesignedHeight = 376;
constexpr QPoint kDesignedPosition{377, 135};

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

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    CreateComponents();
    wireParts(this);
}

MainWindow::~MainWindow()
{
    // The calendar, a child widget, outlives the note index (a member): it
    // must not reach into it while the window is taken apart.
    calendar->SetNoteSource({}, {});
}

void MainWindow::CreateComponents()
{
    // The skin: skin 0 of the list the window carries, with hover effects
    // and the glow on caption buttons; the built-in look when the list
    // cannot be read (it is part of the program, so it can). Ordinary
    // buttons keep the platform's look.
    activeSkin.Effects = true;
    activeSkin.CaptionButtonGlow = true;
    if (!activeSkin.LoadFromList(builtInSkins, 0))
        activeSkin = Skin::Builtin();

    skinnedFrame = new SkinnedFrame(this);
    skinnedFrame->SetSkinData(&activeSkin);
    skinnedFrame->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp |
                                 biMinimizeToTray);
    skinnedFrame->SetShowIcon(false);
    skinnedFrame->SetUseDefaultSysMenu(true);
    skinnedFrame->SetAlphaBlend(false);
    // Minimising to the tray shows today's summary on the icon, as
    // tarnel-cal prints it, with the rest and working days the month shows.
    skinnedFrame->TrayToolTip = [this] {
        const CivilDate today = CivilDateOf(QDate::currentDate());
        return QString::fromStdString(
            DaySummary(today.year, today.month, today.day, *calendar->OfficialDays()));
    };
    // The tray icon and the task bar show the program's icon.
    setWindowIcon(ProgramIcon());
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(14);
    captionFont.setBold(true);
    skinnedFrame->SetDefCaptionFont(captionFont);

    setWindowTitle(QStringLiteral("Tarnel 万年历"));
    // 8 point at 96 dots per inch: 11-pixel characters.
    setFont(LookFont(kCalendarLook.WindowFont));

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
    topPanel->SetSkinData(&activeSkin);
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
    SetCalendarProperties();
    middle->addWidget(calendar, kCalendarLook.Width);

    notePanel = new SkinnedPanel(client);
    notePanel->setObjectName(QStringLiteral("notePanel"));
    notePanel->SetSkinData(&activeSkin);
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
    // The memo's own editing menu, with the export below it.
    noteEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(noteEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showNoteMenu(pos); });
    notesLayout->addWidget(noteEdit, 1);
    // Room for the buttons below the memo, down to the panel's border.
    notesLayout->addSpacing(kBelowMemo);

    // The buttons keep their designed places outside the panel's layout, at
    // the same distance from the panel's left and bottom edges whatever its
    // size (PlaceButtons).
    saveButton = new QPushButton(QStringLiteral("记事"), notePanel);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setGeometry(QRect(kSaveButtonPlace, QSize(75, 25)));
    connect(saveButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { saveNoteClicked(saveButton); }); });
    deleteButton = new QPushButton(QStringLiteral("删除"), notePanel);
    deleteButton->setObjectName(QStringLiteral("deleteButton"));
    deleteButton->setGeometry(QRect(kButton2Place, QSize(75, 25)));
    connect(deleteButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { deleteNoteClicked(deleteButton); }); });

    // The second banner starts on the panel; wireParts moves it into the memo.
    noteBanner = new LinkPicture(notePanel);
    noteBanner->setObjectName(QStringLiteral("noteBanner"));
    noteBanner->setGeometry(47, 231, 257, 113);

    // Status bar: web site on the left; version, e-mail and clock on the right.
    statusBar = new SkinnedStatusBar(client);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->SetSkinData(&activeSkin);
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
    setTabOrder(calendar->DayGrid(), noteEdit);
    setTabOrder(noteEdit, saveButton);
    setTabOrder(saveButton, deleteButton);

    skinnedFrame->SetClientSize(kClientSize);
    // The designed size is the smallest.
    setMinimumSize(size());
    notePanel->installEventFilter(this);
    move(kDesignedPosition);
}

void MainWindow::SetCalendarProperties()
{
    MonthCalendar* c = calendar;
    ApplyCalendarLook(*c);
    // The designed date, 22 April 2012 10:35:11.531; creation replaces it.
    // It is set before selectedDateChanged is connected, so no note is loaded
    // for it.
    c->SetDateTime(41021.44110568287);
    c->SetCnDate("四月初二");
    c->SetCnMonth("四月");
    c->SetCnDay("初二");
    connect(c, &MonthCalendar::selectedDateChanged, this, &MainWindow::selectedDateChanged);
}

void MainWindow::wireParts(QObject*)
{
    appTag_ = "kelvo";
    banners_ = std::make_unique<BannerShowSteps>(topBanner, noteBanner, appTag_,
                                                 [] { ShowCurrentException(); });
    scheduleDownloads_ = std::make_unique<DownloadJobs>();

    // The official rest and working days: the built-in rows and the local
    // holidays.csv, until a show brings a newer file from the site.
    RunGuarded([this] { calendar->SetOfficialDays(LoadOfficialSchedule()); });

    // Days with a note get a dot and their note's first line in the tooltip.
    noteMarks_ = std::make_unique<NoteMarks>(DayNotes().File());
    noteMarks_->OnChange = [this] { calendar->NotesChanged(); };
    calendar->SetNoteSource(
        [this](int y, int m) { return noteMarks_->Index().DaysOfMonth(y, m); },
        [this](int y, int m, int d) { return noteMarks_->Index().FirstLine(y, m, d); });

    // The second banner lies inside the memo, along its bottom, across the
    // full width of its text area; the text area ends above it, so every
    // line typed can be seen and scrolled to.
    noteBanner->setParent(noteEdit);
    noteEdit->installEventFilter(this);
    // The text area is laid out after the memo's own resize event.
    noteEdit->viewport()->installEventFilter(this);
    noteBanner->installEventFilter(this);
    PlaceMemoBanner();
    noteBanner->show();

    // Today, with the time of day (notes use only the date): the date
    // differs from the designed one, so the control loads today's note.
    // This runs while the window is built, outside the application's error
    // handler: a notes file that cannot be read is reported (once) and the
    // window still opens. The marks read the same file after the memo.
    RunGuarded([this] {
        calendar->SetDateTime(MonthCalendar::Now());
        loadSelectedDayNote();
        noteMarks_->Reload();
    });
}

void MainWindow::selectedDateChanged(const QDate&)
{
    if (returningToMemoDate_)
        return;
    try {
        SaveMemoIfChanged();
    } catch (...) {
        // The text stays with the date it was typed for: the calendar is
        // back there before the error is shown.
        const std::exception_ptr error = std::current_exception();
        returningToMemoDate_ = true;
        calendar->setSelectedDate(QDateOf(*memoDate_));
        returningToMemoDate_ = false;
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ShowCurrentException();
        }
        return;
    }
    loadSelectedDayNote();
}

namespace
{

CivilDate SelectedDate(const MonthCalendar* calendar)
{
    return CivilDateOf(calendar->selectedDate());
}

} // namespace

void MainWindow::loadSelectedDayNote()
{
    const CivilDate date = SelectedDate(calendar);
    // Nothing of another date's note may stay in the memo if the load fails.
    noteEdit->clear();
    noteEdit->setReadOnly(false);
    noteShownInPart_ = false;
    const std::string note = DayNotes().Load(date.year, date.month, date.day);
    memoDate_ = date;
    if (NoteFitsTheEditor(note)) {
        noteEdit->setPlainText(QString::fromStdString(note));
        return;
    }
    noteShownInPart_ = true;
    noteEdit->setReadOnly(true);
    const QString notice = QStringLiteral("【此记事太长（%1 字节），这里只显示开头，不能编辑；"
                                          "请用 tarnel-cal notes get/set 查看或修改。】\n")
                               .arg(qulonglong(note.size()));
    noteEdit->setPlainText(notice + QString::fromStdString(NotePreview(note)));
}

void MainWindow::SaveMemoIfChanged()
{
    // The memo shows only the start of a note too long to edit here, read-only:
    // there is nothing the user typed, and saving it would cut the note.
    if (!memoDate_ || noteShownInPart_)
        return;
    const CivilDate date = *memoDate_;
    const DayNotes notes;
    const std::string text = noteEdit->toPlainText().toStdString();
    if (text != notes.Load(date.year, date.month, date.day)) {
        notes.Save(date.year, date.month, date.day, text);
        noteMarks_->Saved(date.year, date.month, date.day, text);
    }
}

void MainWindow::saveNoteClicked(QObject*)
{
    if (noteShownInPart_)
        throw std::runtime_error("This note is too long to edit in the window and was left "
                                 "unchanged; use tarnel-cal notes get/set to change it");
    const CivilDate date = SelectedDate(calendar);
    const std::string text = noteEdit->toPlainText().toStdString();
    DayNotes().Save(date.year, date.month, date.day, text);
    noteMarks_->Saved(date.year, date.month, date.day, text);
}

void MainWindow::DeleteNote()
{
    const CivilDate date = SelectedDate(calendar);
    DayNotes().Delete(date.year, date.month, date.day);
    noteMarks_->Saved(date.year, date.month, date.day, {});
}

void MainWindow::deleteNoteClicked(QObject*)
{
    DeleteNote(); // a failed delete throws before the reload: the memo keeps its text
    loadSelectedDayNote();
}

void MainWindow::showNoteMenu(const QPoint& viewportPos)
{
    const std::unique_ptr<QMenu> menu(noteEdit->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("noteMenu"));
    menu->addSeparator();
    QAction* exportItem = menu->addAction(QStringLiteral("导出为 iCalendar 文件…"));
    exportItem->setObjectName(QStringLiteral("exportICalendarItem"));
    connect(exportItem, &QAction::triggered, this,
            [this] { RunGuarded([this] { exportICalendarClicked(); }); });
    // Scroll areas report the position on their viewport.
    menu->exec(noteEdit->viewport()->mapToGlobal(viewportPos));
}

namespace
{

int ShownYear(const MonthCalendar* calendar)
{
    return SelectedDate(calendar).year;
}

} // namespace

void MainWindow::exportICalendarClicked()
{
    const int year = ShownYear(calendar);
    const QString suggested =
        QDir::home().filePath(QStringLiteral("tarnel-%1-%2.ics").arg(year).arg(year + 1));
    QString path;
    if (ChooseExportFile) {
        path = ChooseExportFile(suggested);
    } else {
        QFileDialog dialog(this, QStringLiteral("导出为 iCalendar 文件"), suggested,
                           QStringLiteral("iCalendar 文件 (*.ics);;所有文件 (*)"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("ics"));
        dialog.selectFile(suggested);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (!path.isEmpty())
        ExportICalendar(QFile::encodeName(path).toStdString());
}

void MainWindow::ExportICalendar(const std::string& path)
{
    const int year = ShownYear(calendar);
    // The window's notes, the ones the memo reads and writes, and the local
    // holiday schedule beside them (a faulty one leaves the built-in days).
    const OfficialSchedule schedule = OfficialSchedule::WithLocalFile(LocalSchedulePath());
    const std::vector<CalendarEvent> events =
        CollectEvents({year, year + 1, EventKinds::All()}, DayNotes().All(), &schedule);
    ReplaceFileContents(path, ToICalendar(events, std::time(nullptr)));
}

void MainWindow::refreshOnShow(QObject*)
{
    // Each banner's picture error is shown on its own, so the other banner
    // and the window carry on; the downloads finish after the window shows.
    banners_->Run();
    // A new holiday schedule re-marks the shown month; a missing or bad file
    // is silent and the local copy stays.
    scheduleDownloads_->Start(SiteBaseAddress() + std::string(kScheduleFileName),
                              LocalSchedulePath(), [this](DownloadResult& result) {
                                  if (!result.Ok())
                                      return;
                                  std::ifstream in(result.StagedFile(), std::ios::binary);
                                  const std::string body{std::istreambuf_iterator<char>(in),
                                                         std::istreambuf_iterator<char>()};
                                  if (auto fresh = ScheduleUpdate(body); fresh && result.Commit())
                                      calendar->SetOfficialDays(std::move(fresh));
                              });
}

bool MainWindow::DownloadsRunning() const
{
    return banners_->Busy() || scheduleDownloads_->Pending() > 0;
}

int MainWindow::ShowCount() const
{
    return banners_->ShowCount();
}

void MainWindow::PlaceMemoBanner()
{
    static_cast<NoteTextEdit*>(noteEdit)->SetBottomMargin(noteBanner->height());
    const QRect text = noteEdit->viewport()->geometry();
    const QRect wanted(text.left(), text.bottom() + 1, text.width(), noteBanner->height());
    if (noteBanner->geometry() != wanted)
        noteBanner->setGeometry(wanted);
}

void MainWindow::PlaceOnScreen()
{
    // The designed position when the whole frame fits in the screen's
    // available area (a large scale factor or a small screen may not leave
    // room); otherwise centred there, and never larger than that area.
    const QScreen* where = screen();
    if (where == nullptr)
        return;
    const QRect area = where->availableGeometry();
    const QSize margins = frameGeometry().size() - size();
    QSize outer = frameGeometry().size();
    if (outer.width() > area.width() || outer.height() > area.height()) {
        resize((outer.boundedTo(area.size()) - margins).expandedTo(minimumSizeHint()));
        outer = frameGeometry().size();
    }
    const QRect designed(kDesignedPosition, outer);
    if (area.contains(designed))
        return move(kDesignedPosition);
    QRect centred(QPoint(), outer);
    centred.moveCenter(area.center());
    // Never above or left of the area, so the caption stays in reach.
    move(std::max(centred.left(), area.left()), std::max(centred.top(), area.top()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    try {
        SaveMemoIfChanged();
    } catch (...) {
        ShowCurrentException();
        if (!closeRefused_) {
            closeRefused_ = true;
            event->ignore();
            return;
        }
    }
    closeRefused_ = false;
    banners_->Stop();
    scheduleDownloads_->CancelAll();
    QWidget::closeEvent(event);
}

void MainWindow::PlaceButtons()
{
    const int down = notePanel->height() - kPanelDesignedHeight;
    saveButton->move(kSaveButtonPlace + QPoint(0, down));
    deleteButton->move(kButton2Place + QPoint(0, down));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == notePanel && event->type() == QEvent::Resize)
        PlaceButtons();
    // The memo's banner follows the memo's size and its own height.
    if ((watched == noteEdit || watched == noteEdit->viewport() || watched == noteBanner) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        PlaceMemoBanner();
    return QWidget::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!placed_ && !isMaximized() && !isFullScreen()) {
        placed_ = true;
        PlaceOnScreen();
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        RunGuarded([this] { refreshOnShow(this); });
}

} // namespace tarnel
