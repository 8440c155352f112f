#pragma once
// The search tool's about box: a picture, a few words on the program, and OK.
#include <QDialog>

class QLabel;
class QPushButton;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* Comments;
    QPushButton* OKButton;
};

namespace About16 {
inline TAboutBox* AboutBox = nullptr;
inline void ResetState() { AboutBox = nullptr; }
} // namespace About16
