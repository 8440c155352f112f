#pragma once
// The modeless find and replace dialog of the dialog service (the system's common dialog, in its own
// English texts).
#include "common/ui/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace ui {

class FindDialog : public QDialog {
    Q_OBJECT
public:
    FindDialog(QWidget* parent, const FindRequest& preset, bool replace,
               std::function<void(FindAction, const FindRequest&)> onAction);
    FindRequest State() const;

private:
    void Press(FindAction action);
    std::function<void(FindAction, const FindRequest&)> onAction_;
    QLineEdit* findEdit_ = nullptr;
    QLineEdit* replaceEdit_ = nullptr;
    QCheckBox* wholeWord_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
};

} // namespace ui
