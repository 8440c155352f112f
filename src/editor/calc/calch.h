#pragma once
// THexCalc: the editor's calculator, a modal dialog that adds, subtracts, multiplies and divides 32-bit
// values in hexadecimal, octal, binary or decimal. The shown number lives in HexEdit1, the first operand in
// the hidden HexEdit2, the pending operation in the caption of Panel1.
#include <QDialog>
#include <QGroupBox>

#include <cstdint>
#include <string>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class THexEdit;

namespace calch {

// Set: the next digit starts a new number instead of extending the shown one.
inline bool NewNumber = false;

inline void ResetState() { NewNumber = false; }

// A group of radio buttons with one index; Click runs whenever the checked item changes.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);
    int ItemIndex() const;  // -1: none checked
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const { return items_.at(std::size_t(index)); }
    int Count() const { return int(items_.size()); }

signals:
    void Click();

private:
    std::vector<QRadioButton*> items_;
    QButtonGroup* group_ = nullptr;
};

} // namespace calch

class THexCalc : public QDialog {
    Q_OBJECT
public:
    explicit THexCalc(QWidget* parent = nullptr);

    THexEdit* HexEdit1 = nullptr;
    calch::TRadioGroup* RadioGroup1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr;
    QPushButton* Button12 = nullptr;
    QPushButton* Button13 = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* Button15 = nullptr;
    QPushButton* Button16 = nullptr;
    QPushButton* Button17 = nullptr;
    QPushButton* Button18 = nullptr;
    QPushButton* Button19 = nullptr;
    QPushButton* Button20 = nullptr;
    QPushButton* Button21 = nullptr;
    QPushButton* Button22 = nullptr;
    QPushButton* Button23 = nullptr;
    QLabel* Panel1 = nullptr;
    THexEdit* HexEdit2 = nullptr;
    QPushButton* Button24 = nullptr;
    QPushButton* Button25 = nullptr;

    void FormCreate();
    void Button1Click();
    void Button4Click();
    void Button7Click();
    void Button10Click();
    void Button2Click();
    void Button5Click();
    void Button8Click();
    void Button11Click();
    void Button3Click();
    void Button6Click();
    void Button9Click();
    void Button12Click();
    void Button13Click();
    void Button14Click();
    void Button15Click();
    void Button16Click();
    void Button17Click();
    void Button18Click();
    void Button19Click();
    void Button20Click();
    void Button22Click();
    void Button21Click();
    void RadioGroup1Click();
    // Sees every typed character (Windows-1251) before the focused control; key goes on unchanged.
    void FormKeyPress(char& key);
    void Button24Click();
    void Button25Click();

    // Closing the dialog in any way gives the modal result Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void CreateDisplay();
    void CreateBaseGroup();
    void CreateKeypad();
    void CreateOperandStore();
    void CreateClipboardButtons();
    void SetTabOrder();
    void BindHandlers();
    void Digit(char d);
    void Operation(const char* op);

    const QEvent* seenKey_ = nullptr;  // the key press the form has taken
};

namespace calch {

// The frame's calculator command: shows CalcValue (clamped, in the calculator's current base), runs the
// dialog until it closes in whatever way, and takes the display's value back into CalcValue.
void RunCalculator(THexCalc& calc, std::int32_t& CalcValue);

} // namespace calch
