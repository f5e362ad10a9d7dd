// The anniversaries window: what is coming (each anniversary's next day with
// 还有 N 天), buttons to add, change and delete, and the option to start with
// the desktop session in the tray so that reminders come. While the file has
// errors the window says which line is wrong, shows nothing and changes
// nothing until it is mended.
#pragma once

#include "annotations/anniversaries.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace tarnel
{

class AnniversaryBook;

class AnniversariesWindow : public QWidget
{
    Q_OBJECT
  public:
    AnniversariesWindow(AnniversaryBook& book, QWidget* parent = nullptr);

    // Today, by the local clock unless a test sets another.
    std::function<CivilDate()> Today;
    // Asks for an anniversary: `existing` to change, or null to add; the
    // other names may not be taken. A modal dialog unless a test sets another.
    std::function<std::optional<Anniversary>(const Anniversary* existing,
                                             std::vector<std::string> takenNames)>
        AskAnniversary;
    // Asks whether to delete; a message box unless a test sets another.
    std::function<bool(const std::string& name)> ConfirmDelete;
    // The program the login entry starts (the running one by default).
    std::string Program;

    // Fills the list anew from the book.
    void Refresh();
    // The selected anniversary's name, empty when none.
    [[nodiscard]] std::string SelectedName() const;
    void Add();
    void Change();
    void Delete();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Report(const std::string& error);

    AnniversaryBook& book_;
    QLabel* fault_;
    QTreeWidget* list_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* delete_;
    QCheckBox* autostart_;
    CivilDate shownDay_{};
};

} // namespace tarnel
