#pragma once
// A small box asking for a tournament's name and day, with the tournament panel's date box.

#include <QDialog>
#include <QLineEdit>

#include "app/date_box.h"
#include "app/dialogs.h"

namespace rach {

class TourDialog : public QDialog {
public:
    TourDialog(const TourQuestion& question, QWidget* parent);
    TourAnswer answer();

private:
    // Owned by the dialog, as Qt's layouts own what is put in them.
    QLineEdit* name_;
    DateBox* date_;
};

}  // namespace rach
