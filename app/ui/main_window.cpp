#include "app/ui/main_window.h"
#include "app/anniversaries/anniversary_book.h"
#include "app/ui/anniversary_parts.h"

#include "annotations/day_serial.h"
#include "annotations/day_summary.h"
#include "app/frame/link_picture.h"
#include "app/frame/skinned_frame.h"
#include "app/ical/calendar_events.h"
#include "app/ical/ical_writer.h"
#include "app/notes/day_notes.h"
#include "app/notes/stored_values.h"
#include "app/site/official_schedule.h"
#include "app/site/promotion.h"
#include "app/site_updates/site_updater.h"
#include "app/ui/application.h"
#include "app/ui/main_window_frame.h"
#include "app/ui/note_editor.h"
#include "app/ui/note_marks.h"
#include "month_view/civil_qdate.h"
#include "month_view/month_calendar.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

#include <ctime>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tarnel
{

namespace
{

// The source of the errors that come from reading the notes file on its own
// (at start and when it changes on disk), shown once per distinct failure.
constexpr std::string_view kNotesFileErrors = "notes file";

CivilDate SelectedDate(const MonthCalendar* calendar)
{
    return CivilDateOf(calendar->selectedDate());
}

int ShownYear(const MonthCalendar* calendar)
{
    return SelectedDate(calendar).year;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    frame_ = new MainWindowFrame(this);
    wireParts();
}

MainWindow::~MainWindow()
{
    // The calendar, a child widget, outlives the note index (a member): it
    // must not reach into it while the window is taken apart.
    frame_->calendar->SetNoteSource({}, {});
    frame_->calendar->SetAnniversarySource({}, {});
    disconnect(frame_->calendar, nullptr, this, nullptr);
}

void MainWindow::wireParts()
{
    appTag_ = "kelvo";
    MonthCalendar* calendar = frame_->calendar;
    // The site's files, downloaded and checked off the window's thread: a
    // banner picture that cannot be shown is reported on its own, so the
    // other banner and the window carry on; a newer holiday schedule
    // re-marks the shown month.
    siteUpdater_ = std::make_unique<SiteUpdater>(frame_->topBanner, frame_->noteBanner, appTag_);
    connect(siteUpdater_.get(), &SiteUpdater::pictureError, this, [](const QString& message) {
        ShowException(std::runtime_error(message.toStdString()));
    });
    connect(siteUpdater_.get(), &SiteUpdater::scheduleChanged, this,
            [calendar](std::shared_ptr<const OfficialSchedule> schedule) {
                calendar->SetOfficialDays(std::move(schedule));
            });

    // Minimising to the tray shows today's summary on the icon, as
    // tarnel-cal prints it, with the rest and working days the month shows.
    frame_->skinnedFrame->TrayToolTip = [calendar] {
        const CivilDate today = CivilDateOf(QDate::currentDate());
        return QString::fromStdString(
            DaySummary(today.year, today.month, today.day, *calendar->OfficialDays()));
    };

    // The official rest and working days: the built-in rows and the local
    // holidays.csv, until a show brings a newer file from the site.
    RunGuarded([calendar] { calendar->SetOfficialDays(LoadOfficialSchedule()); });

    // Days with a note get a dot and their note's first line in the tooltip.
    const std::string notesFile = DayNotes().File();
    noteMarks_ = std::make_unique<NoteMarks>(notesFile);
    noteMarks_->OnChange = [calendar] { calendar->NotesChanged(); };
    calendar->SetNoteSource(
        [this](int y, int m) { return noteMarks_->Index().DaysOfMonth(y, m); },
        [this](int y, int m, int d) { return noteMarks_->Index().FirstLine(y, m, d); });
    // Days with an anniversary get a ring and its name; Ctrl+J opens them.
    anniversaryParts_ = new AnniversaryParts(*this, *calendar, *frame_->skinnedFrame);

    // The memo: what it saves moves the marks at once; a change of the file
    // made elsewhere reaches an untouched memo when the marks notice it.
    noteEditor_ = new NoteEditor(frame_->noteEdit, notesFile, this);
    connect(noteEditor_, &NoteEditor::noteStored, this, [this](QDate date, const QString& text) {
        noteMarks_->Saved(date.year(), date.month(), date.day(), text.toStdString());
    });
    noteMarks_->OnReadError = [] { ShowCurrentExceptionOnce(kNotesFileErrors); };
    noteMarks_->OnFileReloaded = [this] {
        ForgetShownError(kNotesFileErrors);
        try {
            noteEditor_->FileChanged();
        } catch (...) {
            ShowCurrentExceptionOnce(kNotesFileErrors);
        }
    };

    connect(frame_->saveButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { saveNoteClicked(); }); });
    connect(frame_->deleteButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { deleteNoteClicked(); }); });
    // The memo's own editing menu, with the export below it.
    frame_->noteEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(frame_->noteEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showNoteMenu(pos); });

    // Today, with the time of day (notes use only the date): the date
    // differs from the designed one, so the memo loads today's note. A
    // notes file that cannot be read is reported (once, with the marks'
    // error) and the window still opens, the memo kept for today.
    connect(calendar, &MonthCalendar::selectedDateChanged, this, [this] { selectedDateChanged(); });
    calendar->SetDateTime(MonthCalendar::Now());
    if (!noteEditor_->Date())
        selectedDateChanged();
    try {
        noteMarks_->Reload();
    } catch (...) {
        ShowCurrentExceptionOnce(kNotesFileErrors);
    }
}

void MainWindow::selectedDateChanged()
{
    if (returningToNoteDate_)
        return;
    MonthCalendar* calendar = frame_->calendar;
    const CivilDate date = SelectedDate(calendar);
    if (noteEditor_->Date() == date) {
        noteDateTime_ = calendar->DateTime(); // another time of the same day
        return;
    }
    if (!noteEditor_->Date()) {
        // The first note, while the window is built: an unreadable file
        // leaves the memo empty but the day's, so typing is kept.
        noteDateTime_ = calendar->DateTime();
        try {
            noteEditor_->Show(date);
        } catch (...) {
            noteEditor_->AdoptUnread(date);
            ShowCurrentExceptionOnce(kNotesFileErrors);
        }
        return;
    }
    try {
        if (!noteEditor_->SaveIfModified()) {
            ReturnToNoteDate(); // the user cancelled: the memo stays unsaved
            return;
        }
        noteEditor_->Show(date);
        noteDateTime_ = calendar->DateTime();
    } catch (...) {
        // The text stays with the date it was typed for: the calendar is
        // back there before the error is shown.
        const std::exception_ptr error = std::current_exception();
        ReturnToNoteDate();
        try {
            std::rethrow_exception(error);
        } catch (...) {
            ShowCurrentException();
        }
    }
}

void MainWindow::ReturnToNoteDate()
{
    returningToNoteDate_ = true;
    frame_->calendar->SetDateTime(*noteDateTime_);
    returningToNoteDate_ = false;
}

void MainWindow::saveNoteClicked()
{
    noteEditor_->SaveClicked();
}

void MainWindow::deleteNoteClicked()
{
    noteEditor_->DeleteClicked();
}

void MainWindow::showNoteMenu(const QPoint& viewportPos)
{
    const std::unique_ptr<QMenu> menu(frame_->noteEdit->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("noteMenu"));
    menu->addSeparator();
    QAction* exportItem = menu->addAction(QStringLiteral("导出为 iCalendar 文件…"));
    exportItem->setObjectName(QStringLiteral("exportICalendarItem"));
    connect(exportItem, &QAction::triggered, this,
            [this] { RunGuarded([this] { exportICalendarClicked(); }); });
    QAction* lunarItem = menu->addAction(QStringLiteral("导出为 iCalendar 文件（含每日农历）…"));
    lunarItem->setObjectName(QStringLiteral("exportICalendarLunarItem"));
    connect(lunarItem, &QAction::triggered, this,
            [this] { RunGuarded([this] { exportICalendarClicked(true); }); });
    menu->addSeparator();
    menu->addAction(anniversaryParts_->OpenAction());
    // Scroll areas report the position on their viewport.
    menu->exec(frame_->noteEdit->viewport()->mapToGlobal(viewportPos));
}

void MainWindow::exportICalendarClicked(bool lunarDates)
{
    // The file holds what the memo shows: typed text is saved first, as
    // before a date change (a cancelled conflict dialog ends the export).
    if (!noteEditor_->SaveIfModified())
        return;
    const int year = ShownYear(frame_->calendar);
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
        ExportICalendar(QFile::encodeName(path).toStdString(), lunarDates);
}

void MainWindow::ExportICalendar(const std::string& path, bool lunarDates)
{
    const int year = ShownYear(frame_->calendar);
    // The window's notes, the ones the memo reads and writes, and the local
    // holiday schedule beside them (a faulty one leaves the built-in days).
    const OfficialSchedule schedule =
        OfficialSchedule::WithLocalFile(DataFolder() + std::string(kScheduleFileName));
    // The anniversaries as the window shows them (none while their file has
    // an error).
    EventKinds kinds = EventKinds::All();
    if (lunarDates)
        kinds.Add(EventKind::Lunar);
    const DayNotes notes;
    ReplaceFileContents(path, [&](const ICalendarWriter::Sink& sink) {
        ICalendarWriter writer(sink, std::time(nullptr));
        ForEachEvent({year, year + 1, kinds}, &notes, &schedule, anniversaryParts_->Book().List(),
                     [&writer](const CalendarEvent& e) { writer.Add(e); });
        writer.Finish();
    });
}

void MainWindow::refreshOnShow()
{
    // The downloads finish after the window shows.
    siteUpdater_->Run();
}

bool MainWindow::DownloadsRunning() const
{
    return siteUpdater_->Busy();
}

int MainWindow::ShowCount() const
{
    return siteUpdater_->ShowCount();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    try {
        if (!noteEditor_->SaveIfModified()) {
            event->ignore(); // the user cancelled the question
            return;
        }
    } catch (...) {
        ShowCurrentException();
        if (!closeRefused_) {
            closeRefused_ = true;
            event->ignore();
            return;
        }
    }
    closeRefused_ = false;
    siteUpdater_->Stop();
    QWidget::closeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!placed_ && !isMaximized() && !isFullScreen()) {
        placed_ = true;
        frame_->PlaceOnScreen();
    }
    QWidget::showEvent(event);
    if (!event->spontaneous())
        RunGuarded([this] { refreshOnShow(); });
}

} // namespace tarnel
