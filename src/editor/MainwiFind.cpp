// Find, find next and replace through the modeless find and replace dialogs.
#include "common/ui/Application.h"
#include "common/ui/Text.h"
#include "editor/ChildWin.h"
#include "editor/Mainwi.h"
#include "editor/memo/VelmoMemo.h"

#include "common/platform/CodePages.h"

#include <QAction>
#include <QApplication>

namespace {

void NotFound(const std::string& text)
{
    ui::Dialogs().MessageBox(nullptr,
                             QStringLiteral("Не найдено : \"") + ui::FromAnsi(text) + QStringLiteral("\"."),
                             QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// The dialogs' texts are at most 255 bytes.
std::string Cut255(const QString& s)
{
    std::string a = ui::ToAnsi(s);
    if (a.size() > 255) a.resize(255);
    return a;
}

} // namespace

void TMainFormVelmora16::Search1Click()
{
    ui::Dialogs().ShowFind(this, FindDialog1, false, [this](ui::FindAction, const ui::FindRequest& state) {
        FindDialog1 = state;
        ui::RunCommand([this] { Find(); });
    });
    SearchAgain2->setEnabled(true);
}

void TMainFormVelmora16::SearchAgain2Click() { Find(); }

void TMainFormVelmora16::Replace2Click()
{
    ui::Dialogs().ShowFind(this, ReplaceDialog1, true, [this](ui::FindAction action, const ui::FindRequest& state) {
        ReplaceDialog1 = state;
        // The replace dialog's find-next button runs the find step, with the find dialog's text.
        ui::RunCommand([this, action] {
            if (action == ui::FindAction::Find)
                Find();
            else
                Replace(action == ui::FindAction::ReplaceAll);
        });
    });
}

void TMainFormVelmora16::Find()
{
    TMDIChild* child = ActiveMDIChild();
    if (!child) return;
    const std::string text = Cut255(FindDialog1.findText);
    {
        // The hour glass stays while the not-found box is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct RestoreCursor {
            ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restore;
        if (child->Memo1->SearchText(text, FindDialog1.down, FindDialog1.matchCase, FindDialog1.wholeWord))
            child->Memo1->ScrollCaretIntoView();
        else
            NotFound(text);
    }
    activateWindow();
    child->Memo1->SetFocus();
    ui::Dialogs().CloseFind(false);
}

void TMainFormVelmora16::Replace(bool all)
{
    TMDIChild* child = ActiveMDIChild();
    if (!child) return;
    TVelmoMemo* memo = child->Memo1;
    const std::string findText = Cut255(ReplaceDialog1.findText);
    const std::string replaceText = Cut255(ReplaceDialog1.replaceText);
    // The selection counts as a match letter case aside, whatever the match-case box says.
    if (CodePages::lstrcmpi(memo->SelText(), findText) == 0) memo->SetSelText(replaceText);
    const bool down = true;  // the replace dialog has no direction
    bool found = memo->SearchText(findText, down, ReplaceDialog1.matchCase, ReplaceDialog1.wholeWord);
    while (found && all) {
        memo->SetSelText(replaceText);
        found = memo->SearchText(findText, down, ReplaceDialog1.matchCase, ReplaceDialog1.wholeWord);
    }
    if (!found && !all) NotFound(findText);
}

void TMainFormVelmora16::SpeedButton2Click() { Search1Click(); }
void TMainFormVelmora16::SpeedButton4Click() { SearchAgain2Click(); }
void TMainFormVelmora16::SpeedButton5Click() { Replace2Click(); }
