// The anniversaries window and its dialog, offscreen: the dialog offers a
// year's own leap month and days and refuses what cannot be a date with a
// reason; the window lists what is coming, adds, changes and deletes through
// the file, follows changes made by tarnel-cal, never writes over a faulty
// file, and writes and removes the login entry.
#include "app/anniversaries/anniversaries_window.h"
#include "app/anniversaries/anniversary_book.h"
#include "app/anniversaries/anniversary_dialog.h"
#include "app/reminders/autostart.h"
#include "tests/support/run_tool.h"
#include "tests/support/scratch_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tarnel;

namespace
{

// The texts of a combo box, in order.
QStringList Items(QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// On a miss, QVERIFY2 fails the test and returns from this helper only. The message lists what the
// box offers.
void Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text + " not among " + Items(box).join(',')));
    box->setCurrentIndex(index);
}

// The texts of one column, in the order of the top-level rows.
QStringList Column(QTreeWidget* list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

} // namespace

class AnniversariesWindowTest : public QObject
{
    Q_OBJECT
  private Q_SLOTS:
    // Runs before each test slot. A fresh temporary folder becomes the data folder and the base of
    // XDG_CONFIG_HOME, so the book and the autostart entry land inside it.
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        qputenv("TARNEL_DATA_DIR", folder_->path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (folder_->path() + "/config").toLocal8Bit());
    }
    // Deleting the folder after each slot keeps the slots apart.
    void cleanup() { folder_.reset(); }

    void dialogOffersTheYearsMonthsAndDays()
    {
        // The dialog gets the names already in use, none here.
        AnniversaryDialog dialog({});
        auto* year = dialog.findChild<QLineEdit*>("YearEdit");
        auto* month = dialog.findChild<QComboBox*>("MonthBox");
        auto* day = dialog.findChild<QComboBox*>("DayBox");
        // A valid name, so the reasons checked below come only from the date.
        dialog.findChild<QLineEdit*>("NameEdit")->setText("爷爷");

        // 2020 has 闰四月 (29 days); 八月 of 2026 has 29 days.
        year->setText("2020");
        // In the leap year 2020 闰四月 follows 四月, and the list has 13 entries.
        QCOMPARE(Items(month).mid(3, 3), (QStringList{"四月", "闰四月", "五月"}));
        QCOMPARE(Items(month).size(), 13);
        Choose(month, "闰四月");
        QCOMPARE(day->count(), 29);
        year->setText("2026");
        // A chosen month the new year lacks is kept, not dropped, and the reason explains it.
        QCOMPARE(Items(month).size(), 13); // 闰四月 kept, with its reason
        QVERIFY(dialog.Reason().contains("2026 年没有闰四月"));
        Choose(month, "八月");
        // In 2026, 八月 has 29 days, so the day list ends at 廿九.
        QCOMPARE(Items(day).last(), QString("廿九"));
        year->clear();
        // Without a year, every lunar month offers up to 三十.
        QCOMPARE(Items(day).last(), QString("三十"));
        Choose(day, "三十");
        QVERIFY(dialog.Reason().isEmpty());
        year->setText("2026");
        // The 三十 chosen without a year becomes invalid once the year is 2026.
        QVERIFY(dialog.Reason().contains("八月只有 29 天"));

        // Gregorian: 29 February only in a leap year.
        dialog.findChild<QRadioButton*>("GregorianButton")->setChecked(true);
        year->setText("2024");
        Choose(month, "2月");
        QVERIFY(Items(day).contains("29日"));
        // The day chosen as 三十 carries over as day 30, which February lacks.
        QVERIFY(dialog.Reason().contains("公历 2 月没有 30 日")); // 三十 kept from the lunar date
        Choose(day, "29日");
        // Once 29日 is chosen, the kept day 30 leaves the list, which now ends at February's last
        // day in 2024.
        QCOMPARE(Items(day).last(), QString("29日"));
        QVERIFY(dialog.Reason().isEmpty());
        // Value yields an anniversary only when there is no reason.
        const std::optional<Anniversary> leapDay = dialog.Value();
        QVERIFY(leapDay.has_value());
        QCOMPARE(leapDay->calendar, AnniversaryCalendar::Gregorian);
        QCOMPARE(leapDay->day, 29);
        year->setText("2023");
        QVERIFY(dialog.Reason().contains("2023 年不是闰年"));
        // While a reason is shown, OK stays disabled.
        QVERIFY(!dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
    }

    void dialogRefusesWhatIsNoAnniversary()
    {
        // 妈妈 is already taken, for the duplicate check.
        AnniversaryDialog dialog({"妈妈"});
        auto* name = dialog.findChild<QLineEdit*>("NameEdit");
        auto* year = dialog.findChild<QLineEdit*>("YearEdit");
        auto* remind = dialog.findChild<QLineEdit*>("RemindEdit");
        auto* reason = dialog.findChild<QLabel*>("ReasonLabel");
        // Each row sets all three fields, so a reason from an earlier row cannot carry over. The
        // last row uses a full-width comma.
        const struct {
            const char* name;
            const char* year;
            const char* remind;
            const char* reason;
        } cases[] = {
            {"", "", "0", "名称是空的"},
            {"妈妈", "", "0", "已有名为“妈妈”的纪念日"},
            {"张三,李四", "", "0", "逗号"},
            {"爸爸", "一九六五", "0", "不是 1-9999 的年份"},
            {"爸爸", "1965", "0 400", "不是 0-365 的天数"},
            {"爸爸", "1965", "0，7", ""},
        };
        for (const auto& c : cases) {
            name->setText(c.name);
            year->setText(c.year);
            remind->setText(c.remind);
            QVERIFY2(reason->text().contains(c.reason), qPrintable(reason->text()));
            // contains("") is always true, so this check is what makes an expected empty reason
            // mean an empty label.
            QCOMPARE(reason->text().isEmpty(), QString(c.reason).isEmpty());
        }
        // The remind text 0，7 with its full-width comma parses to the days 0 and 7.
        QCOMPARE(dialog.Value()->remindDays, (std::vector<int>{0, 7}));
    }

    void windowListsAddsChangesDeletesAndFollowsTheFile()
    {
        AnniversaryBook book(folder_->path().toStdString());
        AnniversariesWindow window(book);
        // A fixed today. The lunar 八月初三 of 2027 falls on 2027-09-03, seven days after 2027-08-27.
        window.Today = [] { return CivilDate{2027, 8, 27}; };
        std::optional<Anniversary> answer;
        // The window's dialog is replaced by a stub returning answer. Since answer is captured by
        // reference, each Add or Change returns whatever answer holds at that moment.
        window.AskAnniversary = [&](const Anniversary*, std::vector<std::string>) {
            return answer;
        };
        // Every delete is confirmed without a dialog.
        window.ConfirmDelete = [](const std::string&) { return true; };
        window.show();
        auto* list = window.findChild<QTreeWidget*>("UpcomingList");

        Anniversary mother;
        mother.name = "妈妈";
        mother.month = 8;
        mother.day = 3;
        mother.firstYear = 1967;
        mother.kind = AnniversaryKind::Birthday;
        mother.remindDays = {0, 7};
        answer = mother;
        window.Add();
        // 60 = 2027 − 1967.
        QCOMPARE(Column(list, 2), QStringList{"妈妈 60 岁生日"});
        QCOMPARE(Column(list, 1), QStringList{"还有 7 天"});
        QCOMPARE(Column(list, 3), QStringList{"八月初三"});

        // tarnel-cal adds one while the window is open: it shows within a second.
        const testing::ToolRun run =
            testing::RunProgram(TARNEL_CAL, {"anniversaries", "add", "结婚", "--gregorian", "8",
                                             "28", "--kind", "纪念日", "--year", "2017"});
        // The tool writes the same file that the window's book reads.
        QCOMPARE(run.status, 0);
        // The window must notice the file change within 1000 ms. 结婚 on 08-28 is one day away, so
        // it comes first, and 2027 − 2017 gives 10 周年.
        QTRY_COMPARE_WITH_TIMEOUT(Column(list, 2),
                                  (QStringList{"结婚 10 周年纪念日", "妈妈 60 岁生日"}), 1000);

        // Changed: now Gregorian, the day after tomorrow.
        list->setCurrentItem(list->topLevelItem(1));
        // Row 1 is 妈妈. The Gregorian 8-29 is two days away.
        mother.calendar = AnniversaryCalendar::Gregorian;
        mother.day = 29;
        answer = mother;
        window.Change();
        QCOMPARE(Column(list, 1), (QStringList{"还有 1 天", "还有 2 天"}));
        // Change is written to the file, keeping name, first year, kind and remind days.
        QVERIFY(testing::ReadFile(book.Path()).find("妈妈,gregorian,8,29,,1967,生日,0 7") !=
                std::string::npos);

        // Row 0 is 结婚.
        list->setCurrentItem(list->topLevelItem(0));
        window.Delete();
        QCOMPARE(Column(list, 2), QStringList{"妈妈 60 岁生日"});
    }

    void faultyFileIsNamedAndNeverWrittenOver()
    {
        const std::string faulty = "name,calendar,month,day,leap,first_year,kind,remind\n"
                                   "妈妈,lunar,8,3,,1967,生日,0 7\n"
                                   "爸爸,lunar,13,3,,1965,生日,0\n";
        // The file is written before the book and window are built, so the window meets the fault
        // at once.
        const std::string path = folder_->filePath("anniversaries.csv").toStdString();
        testing::WriteFile(path, faulty);
        AnniversaryBook book(folder_->path().toStdString());
        AnniversariesWindow window(book);
        // If the window ever asked, this stub would supply a new entry. The Add below must still
        // not write.
        window.AskAnniversary = [](const Anniversary*, std::vector<std::string>) {
            Anniversary a;
            a.name = "新";
            return std::optional<Anniversary>(a);
        };
        window.show();
        auto* fault = window.findChild<QLabel*>("FaultLabel");
        QVERIFY(fault->isVisible());
        QVERIFY2(fault->text().contains("anniversaries.csv 第 3 行：农历没有 13 月"),
                 qPrintable(fault->text()));
        QVERIFY(!window.findChild<QPushButton*>("AddButton")->isEnabled());
        QCOMPARE(window.findChild<QTreeWidget*>("UpcomingList")->topLevelItemCount(), 0);
        // Add is called directly, past the disabled button, and the faulty file must stay byte for
        // byte as it was.
        window.Add();
        QCOMPARE(testing::ReadFile(path), faulty);

        // Mended by hand: the window works on.
        testing::WriteFile(path, "name,calendar,month,day,leap,first_year,kind,remind\n"
                                 "妈妈,lunar,8,3,,1967,生日,0 7\n");
        // The window picks up the hand-mended file, hides the fault and lists again.
        QTRY_VERIFY_WITH_TIMEOUT(!fault->isVisible(), 1000);
        QCOMPARE(window.findChild<QTreeWidget*>("UpcomingList")->topLevelItemCount(), 1);
    }

    void loginOptionWritesAndRemovesTheAutostartEntry()
    {
        AnniversaryBook book(folder_->path().toStdString());
        AnniversariesWindow window(book);
        // A path with a space and non-ASCII characters, which Exec must quote.
        window.Program = "/opt/tarnel 万年历/tarnel-calendar";
        window.show();
        auto* box = window.findChild<QCheckBox*>("AutostartBox");
        // The entry lies under the XDG_CONFIG_HOME set in init.
        const QString entry = folder_->path() + "/config/autostart/org.tarnel.calendar.desktop";
        QCOMPARE(QString::fromStdString(AutostartEntryPath()), entry);
        // No entry exists yet, so the box starts unchecked.
        QVERIFY(!box->isChecked());
        box->click();
        const std::string text = testing::ReadFile(entry.toStdString());
        QVERIFY(text.starts_with("[Desktop Entry]\nType=Application\n"));
        QVERIFY(text.find("\nExec=\"/opt/tarnel 万年历/tarnel-calendar\" --tray\n") !=
                std::string::npos);
        // A second click deletes the entry.
        box->click();
        QVERIFY(!QFile::exists(entry));
        // A window opened later shows the entry as it is on disk.
        QVERIFY(SetAutostart(true, "/usr/bin/tarnel-calendar"));
        AnniversariesWindow other(book);
        other.show();
        QVERIFY(other.findChild<QCheckBox*>("AutostartBox")->isChecked());
    }

  private:
    // Kept as a pointer, so init and cleanup can create and delete the folder for each slot.
    std::unique_ptr<QTemporaryDir> folder_;
};

// The test class is declared in this .cpp, so the moc output it needs is included here.
QTEST_MAIN(AnniversariesWindowTest)
#include "anniversaries_window_test.moc"
