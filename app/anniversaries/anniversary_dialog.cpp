/*
 * A dialog that edits one anniversary. The month and day boxes hold a key as item data, and they
 * are rebuilt whenever the calendar, first year, month or day changes. A choice that does not fit
 * is kept in the list so that the reason label can say why. FieldsFault reads every field into an
 * Anniversary and returns the first fault. Value, Reason and Check all rest on it, so OK is
 * enabled only while it returns nothing, and it is checked again when OK is pressed.
 */
#include "app/anniversaries/anniversary_dialog.h"

#include "annotations/lunar_year.h"
#include "calendar_engine/calendar_engine.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace tarnel
{
namespace
{

// A month entry's data: month * 2, plus 1 for a leap month.
int MonthKey(int month, bool leap)
{
    // Leap 4th month gives 9; key / 2 gives back 4 and key % 2 gives back the leap flag.
    return month * 2 + (leap ? 1 : 0);
}

QString MonthText(bool lunar, int month, bool leap)
{
    if (lunar)
        return QString::fromStdString(LunarMonthName(month, leap));
    return QStringLiteral("%1月").arg(month);
}

QString DayText(bool lunar, int day)
{
    if (lunar)
        return QString::fromStdString(GetLunarDayName(day));
    return QStringLiteral("%1日").arg(day);
}

} // namespace

AnniversaryDialog::AnniversaryDialog(std::vector<std::string> takenNames, QWidget* parent)
    : QDialog(parent), takenNames_(std::move(takenNames)), name_(new QLineEdit(this)),
      lunar_(new QRadioButton(QStringLiteral("农历"), this)),
      gregorian_(new QRadioButton(QStringLiteral("公历"), this)), year_(new QLineEdit(this)),
      month_(new QComboBox(this)), day_(new QComboBox(this)), kind_(new QComboBox(this)),
      remind_(new QLineEdit(this)), reason_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("纪念日"));
    name_->setObjectName(QStringLiteral("NameEdit"));
    name_->setPlaceholderText(QStringLiteral("如：妈妈"));
    lunar_->setObjectName(QStringLiteral("LunarButton"));
    gregorian_->setObjectName(QStringLiteral("GregorianButton"));
    year_->setObjectName(QStringLiteral("YearEdit"));
    year_->setPlaceholderText(QStringLiteral("可不填，如 1967"));
    month_->setObjectName(QStringLiteral("MonthBox"));
    day_->setObjectName(QStringLiteral("DayBox"));
    kind_->setObjectName(QStringLiteral("KindBox"));
    remind_->setObjectName(QStringLiteral("RemindEdit"));
    remind_->setPlaceholderText(QStringLiteral("如 0 7：当天和提前 7 天；空着不提醒"));
    reason_->setObjectName(QStringLiteral("ReasonLabel"));
    reason_->setWordWrap(true);
    reason_->setStyleSheet(QStringLiteral("color: #c00000"));
    for (const AnniversaryKind kind : {AnniversaryKind::Birthday, AnniversaryKind::Anniversary,
                                       AnniversaryKind::Memorial, AnniversaryKind::Other})
        kind_->addItem(QString::fromUtf8(AnniversaryKindText(kind).data(),
                                         static_cast<int>(AnniversaryKindText(kind).size())),
                       static_cast<int>(kind));

    auto* calendars = new QButtonGroup(this);
    calendars->addButton(lunar_);
    calendars->addButton(gregorian_);
    lunar_->setChecked(true);
    auto* calendarRow = new QHBoxLayout;
    calendarRow->addWidget(lunar_);
    calendarRow->addWidget(gregorian_);
    calendarRow->addStretch();
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(month_);
    dateRow->addWidget(day_);
    dateRow->addStretch();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("名称"), name_);
    form->addRow(QStringLiteral("历法"), calendarRow);
    form->addRow(QStringLiteral("首年"), year_);
    form->addRow(QStringLiteral("日期"), dateRow);
    form->addRow(QStringLiteral("类别"), kind_);
    form->addRow(QStringLiteral("提醒"), remind_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(reason_);
    layout->addWidget(buttons_);
    // "0" means a reminder on the day itself.
    remind_->setText(QStringLiteral("0"));

    // The check is repeated here besides the disabled button, so OK never accepts a faulty form.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        if (Reason().isEmpty())
            accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lunar_, &QRadioButton::toggled, this, &AnniversaryDialog::CalendarChanged);
    // The first year decides the leap month on offer and the number of days in each month.
    connect(year_, &QLineEdit::textChanged, this, [this] {
        RebuildMonths();
        RebuildDays();
        Check();
    });
    // Months are rebuilt too, so a kept month that did not fit drops out once another is chosen.
    connect(month_, &QComboBox::currentIndexChanged, this, [this] {
        RebuildMonths();
        RebuildDays();
        Check();
    });
    // A day kept only to show why it did not fit goes once another is chosen.
    connect(day_, &QComboBox::currentIndexChanged, this, [this] {
        RebuildDays();
        Check();
    });
    connect(name_, &QLineEdit::textChanged, this, &AnniversaryDialog::Check);
    connect(remind_, &QLineEdit::textChanged, this, &AnniversaryDialog::Check);
    RebuildMonths();
    RebuildDays();
    Check();
}

bool AnniversaryDialog::Lunar() const
{
    return lunar_->isChecked();
}

std::optional<int> AnniversaryDialog::FirstYear() const
{
    // An empty field gives 0, meaning no first year. Text that is not a number, or is outside
    // 1..9999 (including "0"), gives nullopt.
    const QString text = year_->text().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || year < 1 || year > 9999)
        return std::nullopt;
    return year;
}

void AnniversaryDialog::CalendarChanged()
{
    // The month and day keep their numbers across calendars; a leap month
    // has no Gregorian counterpart.
    RebuildMonths();
    RebuildDays();
    Check();
}

void AnniversaryDialog::RebuildMonths()
{
    const QSignalBlocker block(month_);
    // An empty box starts from the first, non-leap month.
    const int current = month_->count() > 0 ? month_->currentData().toInt() : MonthKey(1, false);
    const bool lunar = Lunar();
    const std::optional<int> year = FirstYear();
    const bool tabled = year && *year >= kFirstTabledLunarYear && *year <= kLastTabledLunarYear;
    std::vector<int> keys;
    // A tabled first year offers only its own leap month. No year, an unreadable one or 0 offers
    // every leap month; a valid year outside the tables offers none.
    for (int m = 1; m <= 12; ++m) {
        keys.push_back(MonthKey(m, false));
        // A lunar year with a first year offers its own leap month; without
        // a year to go by, any month's leap month may be meant.
        if (lunar && (tabled ? LeapMonthOfLunarYear(*year) == m : !year || *year == 0))
            keys.push_back(MonthKey(m, true));
    }
    // Going to Gregorian drops the leap flag: key 9 (leap 4th month) becomes 8.
    int wanted = lunar ? current : MonthKey(current / 2, false);
    if (std::find(keys.begin(), keys.end(), wanted) == keys.end()) {
        // Kept, so that the reason shows why it does not fit this year,
        // rather than quietly becoming another month.
        keys.push_back(wanted);
        std::sort(keys.begin(), keys.end());
    }
    month_->clear();
    for (const int key : keys)
        month_->addItem(MonthText(lunar, key / 2, key % 2 == 1), key);
    // wanted is always among the keys here, so this selects it.
    month_->setCurrentIndex(month_->findData(wanted));
}

void AnniversaryDialog::RebuildDays()
{
    const QSignalBlocker block(day_);
    // An empty box starts from day 1.
    const int current = day_->count() > 0 ? day_->currentData().toInt() : 1;
    const bool lunar = Lunar();
    const int key = month_->currentData().toInt();
    const int month = key / 2;
    const bool leap = key % 2 == 1;
    const std::optional<int> year = FirstYear();
    int days = 0;
    if (lunar) {
        // LunarMonthDays giving 0 is taken as a year outside the tables.
        days = year && *year != 0 ? LunarMonthDays(*year, month, leap) : 0;
        if (days == 0)
            days = 30; // no year, or one outside the tables: any of the 30
    } else {
        // Without a year, 2000 is used; it is a leap year, so February offers 29.
        days = GregorianDaysInMonth(year && *year != 0 ? *year : 2000, month);
    }
    day_->clear();
    // With 29 days and day 30 chosen, days 1 to 29 are listed plus 30.
    for (int d = 1; d <= std::max(days, current); ++d)
        if (d <= days || d == current) // a day beyond the month stays, with its reason
            day_->addItem(DayText(lunar, d), d);
    day_->setCurrentIndex(day_->findData(current));
}

std::string AnniversaryDialog::FieldsFault(Anniversary& a) const
{
    // The fields are stored into `a` as they are read, so `a` may be part-filled when a fault is
    // returned.
    a.name = name_->text().trimmed().toStdString();
    a.calendar = Lunar() ? AnniversaryCalendar::Lunar : AnniversaryCalendar::Gregorian;
    const int key = month_->currentData().toInt();
    a.month = key / 2;
    a.leap = key % 2 == 1;
    a.day = day_->currentData().toInt();
    a.kind = static_cast<AnniversaryKind>(kind_->currentData().toInt());
    const std::optional<int> year = FirstYear();
    if (!year)
        return "首年“" + year_->text().trimmed().toStdString() + "”不是 1-9999 的年份";
    a.firstYear = *year;
    a.remindDays.clear();
    // Numbers may be split by spaces, commas of either width or "、".
    const QStringList words = remind_->text().split(
        QRegularExpression(QStringLiteral("[\\s,，、]+")), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        bool ok = false;
        const int days = word.toInt(&ok);
        if (!ok || days < 0 || days > kMaxRemindDays)
            return "提醒“" + word.toStdString() + "”不是 0-365 的天数";
        a.remindDays.push_back(days);
    }
    // Sorting and deduplication make "7, 0 7" into {0, 7} before the count limit is checked.
    std::sort(a.remindDays.begin(), a.remindDays.end());
    a.remindDays.erase(std::unique(a.remindDays.begin(), a.remindDays.end()), a.remindDays.end());
    if (a.remindDays.size() > kMaxRemindersPerAnniversary)
        return "最多提醒 10 次";
    if (std::string fault = AnniversaryFault(a); !fault.empty())
        return fault;
    if (std::find(takenNames_.begin(), takenNames_.end(), a.name) != takenNames_.end())
        return "已有名为“" + a.name + "”的纪念日";
    return {};
}

std::optional<Anniversary> AnniversaryDialog::Value() const
{
    Anniversary a;
    // Any fault gives nullopt, so a caller never receives a half-checked anniversary.
    if (!FieldsFault(a).empty())
        return std::nullopt;
    return a;
}

QString AnniversaryDialog::Reason() const
{
    Anniversary a;
    return QString::fromStdString(FieldsFault(a));
}

void AnniversaryDialog::Check()
{
    const QString reason = Reason();
    reason_->setText(reason);
    // The label and the OK button always show the same verdict.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(reason.isEmpty());
}

void AnniversaryDialog::SetAnniversary(const Anniversary& a)
{
    name_->setText(QString::fromStdString(a.name));
    (a.calendar == AnniversaryCalendar::Lunar ? lunar_ : gregorian_)->setChecked(true);
    year_->setText(a.firstYear != 0 ? QString::number(a.firstYear) : QString());
    {
        const QSignalBlocker block(month_);
        month_->clear();
        // A single item carries the key; the rebuild below treats it as the current choice and
        // keeps it even if it does not fit.
        month_->addItem(QString(), MonthKey(a.month, a.leap));
    }
    {
        const QSignalBlocker block(day_);
        day_->clear();
        day_->addItem(QString(), a.day);
    }
    kind_->setCurrentIndex(kind_->findData(static_cast<int>(a.kind)));
    QStringList days;
    for (const int d : a.remindDays)
        days << QString::number(d);
    remind_->setText(days.join(QLatin1Char(' ')));
    RebuildMonths();
    RebuildDays();
    Check();
}

} // namespace tarnel
