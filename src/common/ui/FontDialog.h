#pragma once
// The font dialog of the dialog service: the installed families plus the programs' own "System",
// "Terminal", "MS Sans Serif" and "Impact", sizes, the four effects and one of the sixteen basic colours.
#include "common/ui/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;

namespace ui {

class FontDialog : public QDialog {
    Q_OBJECT
public:
    FontDialog(QWidget* parent, const FontChoice& preset);
    FontChoice Choice() const;

private:
    // The controls by group, each set from the preset, then their places.
    void MakeFamilies(const QString& preset);
    void MakeSizes(int preset);
    void MakeStyles(const FontChoice& preset);
    void MakeColors(const QColor& preset);
    void Arrange();
    void UpdateSample();
    QListWidget* families_ = nullptr;
    QComboBox* size_ = nullptr;
    QCheckBox *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr, *strikeOut_ = nullptr;
    QComboBox* color_ = nullptr;
    QLabel* sample_ = nullptr;
};

} // namespace ui
