/*
 * Builds one modeless window that serves as either a find or a replace dialog, and reports its
 * button presses to a callback. The constructor fills the controls from the preset and wires the
 * buttons to Press, which gathers the controls' values through State and passes them on with the
 * action. The dialog does no searching itself and stays open after a press, so the user can repeat
 * an action or edit the text between presses.
 */
#include "common/ui/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

FindDialog::FindDialog(QWidget* parent, const FindRequest& preset, bool replace,
                       std::function<void(FindAction, const FindRequest&)> onAction)
    : QDialog(parent), onAction_(std::move(onAction))
{
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    setModal(false);
    auto* grid = new QGridLayout;
    auto* findLabel = new QLabel(QStringLiteral("Fi&nd What:"));
    findEdit_ = new QLineEdit(preset.findText);
    findLabel->setBuddy(findEdit_);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(findEdit_, 0, 1);
    // The second row exists only in the replace form, so other code has to test replaceEdit_
    // before using it.
    if (replace) {
        auto* replaceLabel = new QLabel(QStringLiteral("Re&place With:"));
        replaceEdit_ = new QLineEdit(preset.replaceText);
        replaceLabel->setBuddy(replaceEdit_);
        grid->addWidget(replaceLabel, 1, 0);
        grid->addWidget(replaceEdit_, 1, 1);
    }
    wholeWord_ = new QCheckBox(QStringLiteral("Match &Whole Word Only"));
    wholeWord_->setChecked(preset.wholeWord);
    matchCase_ = new QCheckBox(QStringLiteral("Match &Case"));
    matchCase_->setChecked(preset.matchCase);
    auto* checks = new QVBoxLayout;
    checks->addWidget(wholeWord_);
    checks->addWidget(matchCase_);
    auto* options = new QHBoxLayout;
    options->addLayout(checks);
    up_ = new QRadioButton(QStringLiteral("&Up"));
    down_ = new QRadioButton(QStringLiteral("&Down"));
    (preset.down ? down_ : up_)->setChecked(true);
    if (!replace) {
        auto* dir = new QGroupBox(QStringLiteral("Direction"));
        auto* dl = new QHBoxLayout(dir);
        dl->addWidget(up_);
        dl->addWidget(down_);
        options->addWidget(dir);
    } else {
        // The replace form offers no direction, but State still reads down_, so both radio buttons
        // are made here too and hold the preset's direction unseen.
        up_->hide();
        down_->hide();
    }
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(options);

    auto* buttons = new QVBoxLayout;
    auto* next = new QPushButton(QStringLiteral("&Find Next"));
    // Enter in a text field then acts as Find Next.
    next->setDefault(true);
    buttons->addWidget(next);
    connect(next, &QPushButton::clicked, this, [this] { Press(FindAction::Find); });
    if (replace) {
        auto* rep = new QPushButton(QStringLiteral("&Replace"));
        auto* all = new QPushButton(QStringLiteral("Replace &All"));
        buttons->addWidget(rep);
        buttons->addWidget(all);
        connect(rep, &QPushButton::clicked, this, [this] { Press(FindAction::Replace); });
        connect(all, &QPushButton::clicked, this, [this] { Press(FindAction::ReplaceAll); });
    }
    // As the system's dialog: nothing to find, nothing to press.
    auto enable = [this, buttons] {
        const bool any = !findEdit_->text().isEmpty();
        for (int i = 0; i < buttons->count(); ++i)
            if (auto* b = qobject_cast<QPushButton*>(buttons->itemAt(i)->widget())) b->setEnabled(any);
    };
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    enable();
    connect(findEdit_, &QLineEdit::textChanged, this, enable);
    buttons->addWidget(cancel);
    buttons->addStretch();
    // Cancel closes the window without telling the callback.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    // The edits, boxes and buttons placed in the layouts were made without a parent; joining those
    // layouts to this one makes them the dialog's children, to be deleted with it.
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(buttons);
}

FindRequest FindDialog::State() const
{
    FindRequest r;
    r.findText = findEdit_->text();
    // In the find form replaceText stays empty.
    if (replaceEdit_) r.replaceText = replaceEdit_->text();
    r.down = down_->isChecked();
    r.matchCase = matchCase_->isChecked();
    r.wholeWord = wholeWord_->isChecked();
    return r;
}

void FindDialog::Press(FindAction action)
{
    // The state is read afresh at each press and passed as a temporary, so a callback that needs
    // it later must copy it.
    if (onAction_) onAction_(action, State());
}

} // namespace ui
