#include "app/ui/unit1.h"

#include "annotations/day_serial.h"
#include "app/communal/communal.h"
#include "app/communal/day_notes.h"
#include "app/communal/day_summary.h"
#include "app/communal/official_schedule.h"
#include "app/communal/promotion.h"
#include "app/ical/calendar_events.h"
#include "app/ical/ical_writer.h"
#include "app/ui/application.h"
#include "app/ui/banners.h"
#include "app/ui/note_marks.h"
#include "month_view/chn_calendar.h"
#include "platform/qt/download_jobs.h"
#include "platform/qt/draw_grid.h"
#include "platform/qt/fonts.h"
#include "platform/qt/skin_form.h"
#include "platform/qt/skin_link_image.h"
#include "platform/qt/skin_panel.h"
#include "platform/qt/status_bar.h"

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
constexpr QPoint kButton1Place{77, 240};
constexpr QPoint kButton2Place{197, 240};
constexpr int kPanelDesignedHeight = 376;
constexpr QPoint kDesignedPosition{377, 135};

// The memo, with room kept below its text for the banner that lies there.
class TMemo : public QPlainTextEdit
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

TfrmAd::TfrmAd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAd"));
    CreateComponents();
    FormCreate(this);
}

TfrmAd::~TfrmAd()
{
    // The calendar, a child widget, outlives the note index (a member): it
    // must not reach into it while the window is taken apart.
    ChnCalendar1->SetNoteSource({}, {});
}

void TfrmAd::CreateComponents()
{
    // The skin: skin 0 of the list the window carries, with hover effects
    // and the glow on caption buttons; the built-in look when the list
    // cannot be read (it is part of the program, so it can). Ordinary
    // buttons keep the platform's look.
    SkinData1.Effects = true;
    SkinData1.CaptionButtonGlow = true;
    if (!SkinData1.LoadFromList(CompressedSkinList1, 0))
        SkinData1 = TSkinData::Builtin();

    SkinForm1 = new TSkinForm(this);
    SkinForm1->SetSkinData(&SkinData1);
    SkinForm1->SetBorderIcons(biSystemMenu | biMinimize | biMaximize | biRollUp | biMinimizeToTray);
    SkinForm1->SetShowIcon(false);
    SkinForm1->SetUseDefaultSysMenu(true);
    SkinForm1->SetAlphaBlend(false);
    // Minimising to the tray shows today's summary on the icon, as
    // tarnel-cal prints it, with the rest and working days the month shows.
    SkinForm1->TrayToolTip = [this] {
        const QDate today = QDate::currentDate();
        return QString::fromStdString(
            DaySummary(today.year(), today.month(), today.day(), *ChnCalendar1->OfficialDays()));
    };
    // The tray icon and the task bar show the program's icon.
    setWindowIcon(ProgramIcon());
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(14);
    captionFont.setBold(true);
    SkinForm1->SetDefCaptionFont(captionFont);

    setWindowTitle(QStringLiteral("Tarnel 万年历"));
    // 8 point at 96 dots per inch: 11-pixel characters.
    setFont(LookFont(kCalendarLook.WindowFont));

    QWidget* client = SkinForm1->Client();
    client->setAutoFillBackground(true);
    QPalette face = client->palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    client->setPalette(face);

    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    // Banner strip across the top.
    TopPnl = new TSkinPanel(client);
    TopPnl->setObjectName(QStringLiteral("TopPnl"));
    TopPnl->SetSkinData(&SkinData1);
    TopPnl->setFixedHeight(49);
    auto* topLayout = new QVBoxLayout(TopPnl);
    topLayout->setContentsMargins(0, 0, 0, 0); // inside the panel's border
    topLayout->setSpacing(0);
    clientLayout->addWidget(TopPnl);
    img1 = new TSkinLinkImage(TopPnl);
    img1->setObjectName(QStringLiteral("img1"));
    topLayout->addWidget(img1);

    // Calendar on the left, notes on the right. A larger window shares its
    // extra width between them in the proportion of their designed widths.
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    clientLayout->addLayout(middle, 1);

    ChnCalendar1 = new TChnCalendar(client);
    ChnCalendar1->setObjectName(QStringLiteral("ChnCalendar1"));
    ChnCalendar1->setMinimumSize(kCalendarLook.Width, kCalendarLook.Height);
    ChnCalendar1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    ChnCalendar1->setAutoFillBackground(true); // not the parent's background
    SetCalendarProperties();
    middle->addWidget(ChnCalendar1, kCalendarLook.Width);

    SkinPanel1 = new TSkinPanel(client);
    SkinPanel1->setObjectName(QStringLiteral("SkinPanel1"));
    SkinPanel1->SetSkinData(&SkinData1);
    SkinPanel1->setMinimumWidth(kNotesWidth);
    SkinPanel1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    middle->addWidget(SkinPanel1, kNotesWidth);

    auto* notesLayout = new QVBoxLayout(SkinPanel1);
    notesLayout->setContentsMargins(0, 0, 0, 0); // inside the panel's border
    notesLayout->setSpacing(0);

    Label1 = new QLabel(QStringLiteral("记事"), SkinPanel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedHeight(13);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notesLayout->addWidget(Label1);

    Memo1 = new TMemo(SkinPanel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The designed height at the designed size; a taller window gives the
    // memo all its extra height.
    Memo1->setMinimumHeight(kMemoHeight);
    Memo1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the buttons; the memo takes Enter but not Tab.
    Memo1->setTabChangesFocus(true);
    // The memo's own editing menu, with the export below it.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowMemoMenu(pos); });
    notesLayout->addWidget(Memo1, 1);
    // Room for the buttons below the memo, down to the panel's border.
    notesLayout->addSpacing(kBelowMemo);

    // The buttons keep their designed places outside the panel's layout, at
    // the same distance from the panel's left and bottom edges whatever its
    // size (PlaceButtons).
    Button1 = new QPushButton(QStringLiteral("记事"), SkinPanel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(QRect(kButton1Place, QSize(75, 25)));
    connect(Button1, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Button1Click(Button1); }); });
    Button2 = new QPushButton(QStringLiteral("删除"), SkinPanel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(QRect(kButton2Place, QSize(75, 25)));
    connect(Button2, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { Button2Click(Button2); }); });

    // The second banner starts on the panel; FormCreate moves it into the memo.
    img2 = new TSkinLinkImage(SkinPanel1);
    img2->setObjectName(QStringLiteral("img2"));
    img2->setGeometry(47, 231, 257, 113);

    // Status bar: web site on the left; version, e-mail and clock on the right.
    StatusBar1 = new TSkinStatusBar(client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->SetSkinData(&SkinData1);
    StatusBar1->setFixedHeight(19);
    StatusBar1->SetSizeGrip(true);
    clientLayout->addWidget(StatusBar1);

    StatusPane2 = new TStatusPane;
    StatusPane2->setObjectName(QStringLiteral("StatusPane2"));
    StatusPane2->SetAlign(TPaneAlign::Left);
    StatusPane2->SetPaneWidth(225);
    StatusPane2->SetText(QString::fromStdString(SiteBaseAddress()));
    StatusBar1->AddPane(StatusPane2);

    VersionInfoStatus1 = new TVersionInfoStatus;
    VersionInfoStatus1->setObjectName(QStringLiteral("VersionInfoStatus1"));
    VersionInfoStatus1->SetAlign(TPaneAlign::Right);
    VersionInfoStatus1->SetPaneWidth(100);
    StatusBar1->AddPane(VersionInfoStatus1);

    StatusPane1 = new TStatusPane;
    StatusPane1->setObjectName(QStringLiteral("StatusPane1"));
    StatusPane1->SetAlign(TPaneAlign::Right);
    StatusPane1->SetPaneWidth(193);
    StatusPane1->SetText(QStringLiteral("官方Email:") + QString::fromUtf8(kProductEmail));
    StatusBar1->AddPane(StatusPane1);

    ClockStatus1 = new TClockStatus;
    ClockStatus1->setObjectName(QStringLiteral("ClockStatus1"));
    ClockStatus1->SetAlign(TPaneAlign::Right);
    ClockStatus1->SetPaneWidth(150);
    StatusBar1->AddPane(ClockStatus1);

    // Tab order: the banner strip and the panels take no focus, so the
    // chain runs calendar, memo, the two buttons.
    setTabOrder(ChnCalendar1->DayGrid(), Memo1);
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);

    SkinForm1->SetClientSize(kClientSize);
    // The designed size is the smallest.
    setMinimumSize(size());
    SkinPanel1->installEventFilter(this);
    move(kDesignedPosition);
}

void TfrmAd::SetCalendarProperties()
{
    TChnCalendar* c = ChnCalendar1;
    ApplyCalendarLook(*c);
    // The designed date, 22 April 2012 10:35:11.531; creation replaces it.
    // It is set before OnChange is bound, so no note is loaded for it.
    c->SetDateTime(41021.44110568287);
    c->SetCnDate("四月初二");
    c->SetCnMonth("四月");
    c->SetCnDay("初二");
    c->OnChange = [this](TChnCalendar* sender) { ChnCalendar1Change(sender); };
}

void TfrmAd::FormCreate(QObject*)
{
    FAppTag = "kelvo";
    Banners =
        std::make_unique<TBannerShowSteps>(img1, img2, FAppTag, [] { ShowCurrentException(); });
    ScheduleDownloads = std::make_unique<TDownloadJobs>();

    // The official rest and working days: the built-in rows and the local
    // holidays.csv, until a show brings a newer file from the site.
    RunGuarded([this] { ChnCalendar1->SetOfficialDays(LoadOfficialSchedule()); });

    // Days with a note get a dot and their note's first line in the tooltip.
    NoteMarks = std::make_unique<TNoteMarks>(DayNotes().File());
    NoteMarks->OnChange = [this] { ChnCalendar1->NotesChanged(); };
    ChnCalendar1->SetNoteSource(
        [this](int y, int m) { return NoteMarks->Index().DaysOfMonth(y, m); },
        [this](int y, int m, int d) { return NoteMarks->Index().FirstLine(y, m, d); });

    // The second banner lies inside the memo, along its bottom, across the
    // full width of its text area; the text area ends above it, so every
    // line typed can be seen and scrolled to.
    img2->setParent(Memo1);
    Memo1->installEventFilter(this);
    // The text area is laid out after the memo's own resize event.
    Memo1->viewport()->installEventFilter(this);
    img2->installEventFilter(this);
    PlaceMemoBanner();
    img2->show();

    // Today, with the time of day (notes use only the date): the date
    // differs from the designed one, so the control loads today's note.
    // This runs while the window is built, outside the application's error
    // handler: a notes file that cannot be read is reported (once) and the
    // window still opens. The marks read the same file after the memo.
    RunGuarded([this] {
        ChnCalendar1->SetDateTime(TChnCalendar::Now());
        readconf();
        NoteMarks->Reload();
    });
}

void TfrmAd::ChnCalendar1Change(TChnCalendar*)
{
    if (FReturningToMemoDate)
        return;
    try {
        SaveMemoIfChanged();
    } catch (...) {
        // The text stays with the date it was typed for: the calendar is
        // back there before the error is shown.
        const std::exception_ptr error = std::current_exception();
        FReturningToMemoDate = true;
        ChnCalendar1->SetDateTime(*FMemoDateTime);
        FReturningToMemoDate = false;
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ShowCurrentException();
        }
        return;
    }
    readconf();
}

namespace
{

CivilDate SelectedDate(const TChnCalendar* calendar)
{
    return DecodeDate(calendar->DateTime());
}

} // namespace

void TfrmAd::readconf()
{
    const CivilDate date = SelectedDate(ChnCalendar1);
    // Nothing of another date's note may stay in the memo if the load fails.
    Memo1->clear();
    Memo1->setReadOnly(false);
    NoteShownInPart = false;
    const std::string note = DayNotes().Load(date.year, date.month, date.day);
    FMemoDateTime = ChnCalendar1->DateTime();
    if (NoteFitsTheEditor(note)) {
        Memo1->setPlainText(QString::fromStdString(note));
        return;
    }
    NoteShownInPart = true;
    Memo1->setReadOnly(true);
    const QString notice = QStringLiteral("【此记事太长（%1 字节），这里只显示开头，不能编辑；"
                                          "请用 tarnel-cal notes get/set 查看或修改。】\n")
                               .arg(qulonglong(note.size()));
    Memo1->setPlainText(notice + QString::fromStdString(NotePreview(note)));
}

void TfrmAd::SaveMemoIfChanged()
{
    // The memo shows only the start of a note too long to edit here, read-only:
    // there is nothing the user typed, and saving it would cut the note.
    if (!FMemoDateTime || NoteShownInPart)
        return;
    const CivilDate date = DecodeDate(*FMemoDateTime);
    const DayNotes notes;
    const std::string text = Memo1->toPlainText().toStdString();
    if (text != notes.Load(date.year, date.month, date.day)) {
        notes.Save(date.year, date.month, date.day, text);
        NoteMarks->Saved(date.year, date.month, date.day, text);
    }
}

void TfrmAd::Button1Click(QObject*)
{
    if (NoteShownInPart)
        throw std::runtime_error("This note is too long to edit in the window and was left "
                                 "unchanged; use tarnel-cal notes get/set to change it");
    const CivilDate date = SelectedDate(ChnCalendar1);
    const std::string text = Memo1->toPlainText().toStdString();
    DayNotes().Save(date.year, date.month, date.day, text);
    NoteMarks->Saved(date.year, date.month, date.day, text);
}

void TfrmAd::DeleteNote()
{
    const CivilDate date = SelectedDate(ChnCalendar1);
    DayNotes().Delete(date.year, date.month, date.day);
    NoteMarks->Saved(date.year, date.month, date.day, {});
}

void TfrmAd::Button2Click(QObject*)
{
    DeleteNote(); // a failed delete throws before the reload: the memo keeps its text
    readconf();
}

void TfrmAd::ShowMemoMenu(const QPoint& viewportPos)
{
    const std::unique_ptr<QMenu> menu(Memo1->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("MemoMenu"));
    menu->addSeparator();
    QAction* exportItem = menu->addAction(QStringLiteral("导出为 iCalendar 文件…"));
    exportItem->setObjectName(QStringLiteral("ExportICalendarItem"));
    connect(exportItem, &QAction::triggered, this,
            [this] { RunGuarded([this] { ExportICalendarClick(); }); });
    // Scroll areas report the position on their viewport.
    menu->exec(Memo1->viewport()->mapToGlobal(viewportPos));
}

namespace
{

int ShownYear(const TChnCalendar* calendar)
{
    return SelectedDate(calendar).year;
}

} // namespace

void TfrmAd::ExportICalendarClick()
{
    const int year = ShownYear(ChnCalendar1);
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

void TfrmAd::ExportICalendar(const std::string& path)
{
    const int year = ShownYear(ChnCalendar1);
    // The window's notes, the ones the memo reads and writes, and the local
    // holiday schedule beside them (a faulty one leaves the built-in days).
    const OfficialSchedule schedule =
        OfficialSchedule::WithLocalFile(ExeDir() + std::string(kScheduleFileName));
    const std::vector<CalendarEvent> events =
        CollectEvents({year, year + 1, EventKinds::All()}, DayNotes().All(), &schedule);
    ReplaceFileContents(path, ToICalendar(events, std::time(nullptr)));
}

void TfrmAd::FormShow(QObject*)
{
    // Each banner's picture error is shown on its own, so the other banner
    // and the window carry on; the downloads finish after the window shows.
    Banners->Run();
    // A new holiday schedule re-marks the shown month; a missing or bad file
    // is silent and the local copy stays.
    ScheduleDownloads->Start(SiteBaseAddress() + std::string(kScheduleFileName),
                             LocalSchedulePath(), [this](TDownloadResult& result) {
                                 if (!result.Ok())
                                     return;
                                 std::ifstream in(result.StagedFile(), std::ios::binary);
                                 const std::string body{std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>()};
                                 if (auto fresh = ScheduleUpdate(body); fresh && result.Commit())
                                     ChnCalendar1->SetOfficialDays(std::move(fresh));
                             });
}

bool TfrmAd::DownloadsRunning() const
{
    return Banners->Busy() || ScheduleDownloads->Pending() > 0;
}

int TfrmAd::ShowCount() const
{
    return Banners->ShowCount();
}

void TfrmAd::PlaceMemoBanner()
{
    static_cast<TMemo*>(Memo1)->SetBottomMargin(img2->height());
    const QRect text = Memo1->viewport()->geometry();
    const QRect wanted(text.left(), text.bottom() + 1, text.width(), img2->height());
    if (img2->geometry() != wanted)
        img2->setGeometry(wanted);
}

void TfrmAd::PlaceOnScreen()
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

void TfrmAd::closeEvent(QCloseEvent* event)
{
    try {
        SaveMemoIfChanged();
    } catch (...) {
        ShowCurrentException();
        if (!FCloseRefused) {
            FCloseRefused = true;
            event->ignore();
            return;
        }
    }
    FCloseRefused = false;
    Banners->Stop();
    ScheduleDownloads->CancelAll();
    QWidget::closeEvent(event);
}

void TfrmAd::PlaceButtons()
{
    const int down = SkinPanel1->height() - kPanelDesignedHeight;
    Button1->move(kButton1Place + QPoint(0, down));
    Button2->move(kButton2Place + QPoint(0, down));
}

bool TfrmAd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SkinPanel1 && event->type() == QEvent::Resize)
        PlaceButtons();
    // The memo's banner follows the memo's size and its own height.
    if ((watched == Memo1 || watched == Memo1->viewport() || watched == img2) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        PlaceMemoBanner();
    return QWidget::eventFilter(watched, event);
}

void TfrmAd::showEvent(QShowEvent* event)
{
    if (!FPlaced && !isMaximized() && !isFullScreen()) {
        FPlaced = true;
        PlaceOnScreen();
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        RunGuarded([this] { FormShow(this); });
}

} // namespace tarnel
