// The dialog that adds or changes one anniversary: its name, lunar or
// Gregorian, the first year, the month (a lunar year's 12 months with its
// leap month where that year has one), the day (the days that month has),
// the kind and the days before on which to remind. What cannot be a date is
// refused with the reason under the fields, and OK stays disabled until it
// is mended.
#pragma once

#include "annotations/anniversaries.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace tarnel
{

class AnniversaryDialog : public QDialog
{
    Q_OBJECT
  public:
    // `takenNames`: the names of the other anniversaries, which the new one
    // may not take.
    explicit AnniversaryDialog(std::vector<std::string> takenNames, QWidget* parent = nullptr);

    // Fills the fields (to change an anniversary).
    void SetAnniversary(const Anniversary& anniversary);
    // The anniversary the fields describe; valid when Reason() is empty.
    [[nodiscard]] std::optional<Anniversary> Value() const;
    // Why the fields are no anniversary, or empty.
    [[nodiscard]] QString Reason() const;

  private:
    void CalendarChanged();
    void RebuildMonths();
    void RebuildDays();
    void Check();
    [[nodiscard]] bool Lunar() const;
    // The first year: 0 when empty, nothing when it is no year.
    [[nodiscard]] std::optional<int> FirstYear() const;
    [[nodiscard]] std::string FieldsFault(Anniversary& out) const;

    std::vector<std::string> takenNames_;
    QLineEdit* name_;
    QRadioButton* lunar_;
    QRadioButton* gregorian_;
    QLineEdit* year_;
    QComboBox* month_;
    QComboBox* day_;
    QComboBox* kind_;
    QLineEdit* remind_;
    QLabel* reason_;
    QDialogButtonBox* buttons_;
};

} // namespace tarnel
