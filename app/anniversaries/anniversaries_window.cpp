/*
 * Shows each anniversary of the book on its next day, sorted by date, with the days left, the
 * lunar date of that day and its reminders; anniversaries with no next day follow at the end. Add,
 * Change and Delete each hand the book a lambda that edits the current list. The book then emits
 * changed(), which calls Refresh, so the list is never redrawn from here after an edit. Today,
 * AskAnniversary, ConfirmDelete and Program are public hooks that get defaults in the constructor
 * and may be replaced afterwards. While the book has a fault, every edit returns early and its
 * button is disabled.
 */
#include "app/anniversaries/anniversaries_window.h"

#include "annotations/lunar_year.h"
#include "app/anniversaries/anniversary_book.h"
#include "app/anniversaries/anniversary_dialog.h"
#include "app/reminders/autostart.h"
#include "calendar_engine/calendar_engine.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnel
{
namespace
{

// Column 0 of each row keeps the anniversary's name under this role. Names identify rows across
// refreshes, so selection and the edits go by name rather than by row.
constexpr int kNameRole = Qt::UserRole;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

AnniversariesWindow::AnniversariesWindow(AnniversaryBook& book, QWidget* parent)
    : QWidget(parent, Qt::Window), book_(book), fault_(new QLabel(this)),
      list_(new QTreeWidget(this)), add_(new QPushButton(QStringLiteral("添加…"), this)),
      change_(new QPushButton(QStringLiteral("修改…"), this)),
      delete_(new QPushButton(QStringLiteral("删除"), this)),
      autostart_(new QCheckBox(QStringLiteral("登录时启动（在托盘中提醒）"), this))
{
    setObjectName(QStringLiteral("AnniversariesWindow"));
    setWindowTitle(QStringLiteral("纪念日"));
    resize(560, 380);
    fault_->setObjectName(QStringLiteral("FaultLabel"));
    fault_->setWordWrap(true);
    fault_->setStyleSheet(QStringLiteral("color: #c00000"));
    list_->setObjectName(QStringLiteral("UpcomingList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("日期"), QStringLiteral("还有"),
                            QStringLiteral("纪念日"), QStringLiteral("农历"),
                            QStringLiteral("提醒")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    add_->setObjectName(QStringLiteral("AddButton"));
    change_->setObjectName(QStringLiteral("ChangeButton"));
    delete_->setObjectName(QStringLiteral("DeleteButton"));
    autostart_->setObjectName(QStringLiteral("AutostartBox"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(change_);
    buttons->addWidget(delete_);
    buttons->addStretch();
    buttons->addWidget(autostart_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fault_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    // The constructor's own Refresh already uses these defaults, so a replacement hook takes
    // effect from the next Refresh.
    Today = [] {
        const QDate d = QDate::currentDate();
        return CivilDate{d.year(), d.month(), d.day()};
    };
    // exec() runs the dialog modally; the dialog itself accepts only when its fields have no
    // fault, so a cancel is the only way to get nullopt here.
    AskAnniversary = [this](const Anniversary* existing, std::vector<std::string> taken) {
        AnniversaryDialog dialog(std::move(taken), this);
        if (existing)
            dialog.SetAnniversary(*existing);
        std::optional<Anniversary> result;
        if (dialog.exec() == QDialog::Accepted)
            result = dialog.Value();
        return result;
    };
    ConfirmDelete = [this](const std::string& name) {
        return QMessageBox::question(this, QStringLiteral("删除纪念日"),
                                     QStringLiteral("删除“%1”？").arg(Text(name))) ==
               QMessageBox::Yes;
    };
    // The path of the running executable is what the login entry will start.
    Program = QCoreApplication::applicationFilePath().toStdString();

    connect(add_, &QPushButton::clicked, this, &AnniversariesWindow::Add);
    connect(change_, &QPushButton::clicked, this, &AnniversariesWindow::Change);
    connect(delete_, &QPushButton::clicked, this, &AnniversariesWindow::Delete);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &AnniversariesWindow::Change);
    // Change and Delete need a selected row and a book without a fault; Refresh applies the same
    // rule after refilling.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
        const bool chosen = !SelectedName().empty() && !book_.Fault();
        change_->setEnabled(chosen);
        delete_->setEnabled(chosen);
    });
    connect(&book_, &AnniversaryBook::changed, this, &AnniversariesWindow::Refresh);
    // When SetAutostart fails, the box is put back with its signals blocked so that undoing the
    // tick does not call SetAutostart again, and then the error is shown.
    connect(autostart_, &QCheckBox::toggled, this, [this](bool on) {
        std::string error;
        if (!SetAutostart(on, Program, &error)) {
            const QSignalBlocker block(autostart_);
            autostart_->setChecked(!on);
            Report(error);
        }
    });
    // "还有 N 天" counts from today: a new day refreshes it.
    auto* clock = new QTimer(this);
    clock->setInterval(60 * 1000);
    // shownDay_ is the day the last Refresh counted from. Checking once a minute while visible
    // means a list left open over midnight moves on within a minute; a hidden window is refreshed
    // by showEvent instead.
    connect(clock, &QTimer::timeout, this, [this] {
        if (isVisible() && !(Today() == shownDay_))
            Refresh();
    });
    clock->start();
    Refresh();
}

void AnniversariesWindow::showEvent(QShowEvent* event)
{
    {
        // The login entry can change outside this window, so the box is read afresh on each show,
        // blocked so that setting it does not write the entry back.
        const QSignalBlocker block(autostart_);
        autostart_->setChecked(AutostartEnabled());
    }
    Refresh();
    QWidget::showEvent(event);
}

void AnniversariesWindow::Refresh()
{
    // The selection is read before clear() so that the same anniversary can be selected again by
    // name in the rebuilt list.
    const std::string selected = SelectedName();
    shownDay_ = Today();
    const bool faulty = book_.Fault().has_value();
    fault_->setVisible(faulty);
    fault_->setText(faulty ? Text(book_.FaultText()) +
                                 QStringLiteral("。请改好这个文件；改好之前纪念日不显示，"
                                                "这里也不能添加、修改或删除。")
                           : QString());
    add_->setEnabled(!faulty);
    list_->clear();
    struct Row {
        AnniversaryOccurrence next;
        std::size_t index;
    };
    std::vector<Row> rows;
    const std::vector<Anniversary>& list = book_.List();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const std::optional<AnniversaryOccurrence> next = NextOccurrence(list[i], shownDay_))
            rows.push_back({*next, i});
    // A stable sort keeps two anniversaries on the same day in the book's order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return SerialDay(a.next.date) < SerialDay(b.next.date);
    });
    const int today = SerialDay(shownDay_);
    for (const Row& row : rows) {
        const Anniversary& a = list[row.index];
        const CivilDate& d = row.next.date;
        // A next day of tomorrow gives 1 and shows "还有 1 天"; 0 shows "今天".
        const int days = SerialDay(d) - today;
        int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
        bool leap = false;
        // When CivilToLunar reports failure, the lunar column stays empty.
        const bool lunar =
            CivilToLunar(d.year, d.month, d.day, lunarYear, lunarMonth, lunarDay, leap);
        QStringList remind;
        // remindDays {0, 7} shows as "当天、前 7 天".
        for (const int r : a.remindDays)
            remind << (r == 0 ? QStringLiteral("当天") : QStringLiteral("前 %1 天").arg(r));
        auto* item = new QTreeWidgetItem(
            list_, {QDate(d.year, d.month, d.day).toString(QStringLiteral("yyyy-MM-dd ddd")),
                    days == 0 ? QStringLiteral("今天") : QStringLiteral("还有 %1 天").arg(days),
                    Text(OccurrenceTitle(a, row.next.count)),
                    lunar ? Text(LunarDateName(lunarMonth, lunarDay, leap)) : QString(),
                    remind.join(QStringLiteral("、"))});
        item->setData(0, kNameRole, Text(a.name));
        if (a.name == selected)
            item->setSelected(true);
    }
    // Anniversaries whose days are all past (beyond 2100) are still listed,
    // so that they can be changed or deleted.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // An index already among the rows had a next occurrence and is listed above. Here the
        // date, days-left and reminder columns stay empty, and the lunar column holds the
        // anniversary's own date text.
        if (std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.index == i; }))
            continue;
        auto* item = new QTreeWidgetItem(list_, {QString(), QString(), Text(list[i].name),
                                                 Text(AnniversaryDateText(list[i])), QString()});
        item->setData(0, kNameRole, Text(list[i].name));
    }
    // The selected name may be gone after a rename or delete, so the buttons are set again from
    // what is selected now.
    const bool chosen = !SelectedName().empty() && !faulty;
    change_->setEnabled(chosen);
    delete_->setEnabled(chosen);
}

std::string AnniversariesWindow::SelectedName() const
{
    const QList<QTreeWidgetItem*> items = list_->selectedItems();
    // Only the first selected item counts; its stored name is returned.
    return items.isEmpty() ? std::string()
                           : items.front()->data(0, kNameRole).toString().toStdString();
}

void AnniversariesWindow::Report(const std::string& error)
{
    QMessageBox::warning(this, QStringLiteral("纪念日"), Text(error));
}

void AnniversariesWindow::Add()
{
    if (book_.Fault())
        return;
    std::vector<std::string> taken;
    for (const Anniversary& a : book_.List())
        taken.push_back(a.name);
    // The dialog gets every existing name so that it refuses a duplicate before OK.
    const std::optional<Anniversary> added = AskAnniversary(nullptr, taken);
    if (!added)
        return;
    std::string error;
    // The lambda works on the list that Apply hands it, which may differ from the one the dialog
    // was checked against, so the name is checked again. An empty return accepts the edit; any
    // text is the refusal that ends up in Report.
    if (!book_.Apply(
            [&](std::vector<Anniversary>& list) -> std::string {
                for (const Anniversary& a : list)
                    if (a.name == added->name)
                        return "已有名为“" + a.name + "”的纪念日";
                list.push_back(*added);
                return {};
            },
            &error))
        Report(error);
}

void AnniversariesWindow::Change()
{
    const std::string name = SelectedName();
    if (name.empty() || book_.Fault())
        return;
    const std::vector<Anniversary>& list = book_.List();
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&](const Anniversary& a) { return a.name == name; });
    if (at == list.end())
        return;
    // exec() in the dialog runs an event loop during which the book may reload and replace its
    // list. That would leave `at` and `list` dangling, so the anniversary is copied first.
    const Anniversary before = *at;
    std::vector<std::string> taken;
    for (const Anniversary& a : list)
        if (a.name != name)
            taken.push_back(a.name);
    const std::optional<Anniversary> after = AskAnniversary(&before, taken);
    if (!after)
        return;
    std::string error;
    if (!book_.Apply(
            [&](std::vector<Anniversary>& current) -> std::string {
                // A clash counts only with another anniversary; keeping the old name is allowed.
                for (const Anniversary& a : current)
                    if (a.name == after->name && a.name != name)
                        return "已有名为“" + a.name + "”的纪念日";
                // The anniversary is found again by its old name in the list as it is now.
                for (Anniversary& a : current)
                    if (a.name == name) {
                        a = *after;
                        return {};
                    }
                return "“" + name + "”已被别的程序删除";
            },
            &error))
        Report(error);
}

void AnniversariesWindow::Delete()
{
    const std::string name = SelectedName();
    if (name.empty() || book_.Fault() || !ConfirmDelete(name))
        return;
    std::string error;
    if (!book_.Apply(
            [&](std::vector<Anniversary>& list) -> std::string {
                // A name that is no longer there removes nothing, and the edit still succeeds.
                std::erase_if(list, [&](const Anniversary& a) { return a.name == name; });
                return {};
            },
            &error))
        Report(error);
}

} // namespace tarnel
