#pragma once
// The editor's frame window: every menu command, the tool bar, the status line and the common dialogs;
// the commands act on the active document window.
#include "common/ui/Dialogs.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class QFrame;
class QPrinter;
class TMDIChild;
namespace Platform {
class IniFile;
}

namespace ui {
class MenuShortcuts;
}

class TMainFormVelmora16 : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFormVelmora16(QWidget* parent = nullptr);
    ~TMainFormVelmora16() override;

    // The frame's list of document windows and the active one.
    int MDIChildCount() const;
    TMDIChild* MDIChildren(int index) const;
    TMDIChild* ActiveMDIChild() const;
    QMdiArea* MdiArea() const { return mdiArea_; }
    ui::MenuShortcuts* Shortcuts() const { return shortcuts_; }

    // --- menus ---
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction *FileNewItem = nullptr, *FileOpenItem = nullptr, *FileCloseItem = nullptr, *FileSaveItem = nullptr,
            *FileSaveAsItem = nullptr, *N1 = nullptr, *N7 = nullptr, *N3 = nullptr, *N8 = nullptr, *N6 = nullptr,
            *FileExitItem = nullptr;
    QMenu* Edit1 = nullptr;
    QAction *N12 = nullptr, *Redo1 = nullptr, *CutItem = nullptr, *CopyItem = nullptr, *PasteItem = nullptr,
            *N4 = nullptr, *OEM1 = nullptr, *Ansi1 = nullptr, *N2 = nullptr, *Fonts1 = nullptr, *N9 = nullptr,
            *N36 = nullptr, *N23 = nullptr, *N24 = nullptr, *N22 = nullptr, *N261 = nullptr, *BAK1 = nullptr,
            *N11 = nullptr;
    QMenu* N171 = nullptr;
    QAction *N14 = nullptr, *N16 = nullptr, *N19 = nullptr, *DOS1 = nullptr, *N15 = nullptr, *N32 = nullptr,
            *lst1 = nullptr, *N331 = nullptr, *N26 = nullptr;
    QMenu* Window1 = nullptr;
    QAction *WindowCascadeItem = nullptr, *WindowTileItem = nullptr, *WindowArrangeItem = nullptr,
            *WindowMinimizeItem = nullptr, *N21 = nullptr, *N18 = nullptr;
    QMenu* N5 = nullptr;
    QAction *Search1 = nullptr, *SearchAgain2 = nullptr, *Replace2 = nullptr, *N28 = nullptr;
    QMenu* Help1 = nullptr;
    QAction *N20 = nullptr, *HelpAboutItem = nullptr, *N27 = nullptr;

    // --- tool bar and status line ---
    QFrame* SpeedPanel = nullptr;
    QToolButton *SpeedButton13 = nullptr, *OpenBtn = nullptr, *SaveBtn = nullptr, *SpeedButton1 = nullptr,
                *SpeedButton7 = nullptr, *SpeedButton6 = nullptr, *SpeedButton11 = nullptr, *CutBtn = nullptr,
                *CopyBtn = nullptr, *PasteBtn = nullptr, *SpeedButton14 = nullptr, *SpeedButton2 = nullptr,
                *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton9 = nullptr,
                *SpeedButton10 = nullptr, *SpeedButton12 = nullptr, *SpeedButton15 = nullptr,
                *SpeedButton16 = nullptr, *SpeedBtnBold = nullptr, *SpeedBtnItalic = nullptr,
                *SpeedBtnUn = nullptr, *SpeedButton3 = nullptr, *SpeedButton8 = nullptr, *ExitBtn = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* StatusLine = nullptr;

    // The printer the print commands use (the class library's single printer object).
    QPrinter& Printer();

    // --- handlers ---
    void FormCreate();
    void MyAppIdle();
    void FormDestroy();
    void UpdateMenuItems();
    void AboutBoxCr();
    void AppHint();

    void WindowCascadeItemClick();
    void WindowTileItemClick();
    void WindowArrangeItemClick();
    void WindowMinimizeItemClick();
    void HelpAboutItemClick();
    void N20Click();
    void SpeedPanelClick();

    // Files.
    void FileNewItemClick();
    void FileOpenItemClick();
    TMDIChild* OpenDocumentWindow(const std::string& fileName);
    TMDIChild* NewDocumentWindow();
    void FileSaveItemClick();
    void FileSaveAsItemClick();
    void FileCloseItemClick();
    void FileCloseWinees(bool& ok, TMDIChild* child);
    void SpeedButton8Click();
    void FileExitItemClick();
    bool FileCloseQuery();
    // The document Save and Save As act on: the one being asked about while closing, else the active one.
    TMDIChild* SaveTarget() const;
    // Save As for one document; false when the name dialog was cancelled.
    bool SaveAs(TMDIChild* target);

    // Editing.
    void N12Click();
    void Redo1Click();
    void CutItemClick();
    void CopyItemClick();
    void PasteItemClick();
    void CutBtnClick();
    void CopyBtnClick();
    void PasteBtnClick();
    void N4Click();
    void SpeedButton7Click();
    void N23Click();
    void N24Click();
    void N22Click();
    void SpeedBtnBoldClick();
    void SpeedBtnItalicClick();
    void SpeedBtnUnClick();
    void N9Click();
    void SpeedButton3Click();
    void N11Click();
    void N36Click();
    void N27Click();

    // Find and replace.
    void Search1Click();
    void SearchAgain2Click();
    void Replace2Click();
    void Find();
    void Replace(bool all);
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    // The dialogs' texts and options, kept for the whole run.
    ui::FindRequest FindDialog1, ReplaceDialog1;

    // Fonts, colours, the ".BAK" switch, printing.
    void Fonts1Click();
    void N18Click();
    void BAK1Click();
    void SpeedButton14Click();
    void SpeedButton6Click();
    void SpeedButton11Click();
    void N7Click();
    void SpeedButton1Click();
    void N3Click();
    void N8Click();
    // The font dialog's font object, shared by the document font and the printer font commands.
    ui::FontChoice FontDialog1;

    // Build tools (their bodies live with the build settings dialog).
    std::string BuildFileName(const std::string& ext);
    void StartBuildTool(const std::string& command, const std::string& fileName);
    void SpeedButton9Click();
    void FileAssembWinees(bool& ok, TMDIChild* child);
    void SpeedButton10Click();
    void SpeedButton12Click();
    void N19Click();
    void DOS1Click();
    void lst1Click();
    void N161Click();
    void OpenListingWindow(const std::string& name);

    // The calculator.
    void N26Click();

    // The search tool.
    void N28Click();
    void WMSearchToolHere();
    void WMLoadFoundFile();
    void WMSearchToolClosed();

    // Views.
    void SpeedButton15Click();
    void SpeedButton16Click();
    void OEM1Click();
    void Ansi1Click();

    // Settings.
    void ResolveIniFileName();
    // alsoListingExt: the first activation reads the listing extension in the same access.
    void ApplyDocumentSettings(TMDIChild* child, bool alsoListingExt = false);
    void ReadBuildSettings(const Platform::IniFile& ini);
    // "NOBAK" and the seven build settings, in one access.
    void ReadSwitchesAndBuildSettings();

    // The open dialog; its file name doubles as the name of the document in hand.
    ui::FileDialogRequest OpenDialog;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildSpeedPanel();
    void BindCommands();
    void FillWindowMenu();
    // Switches the active document's DOS view (dos) or KOI8 view on or off.
    void SwitchView(bool dos);
    void RegisterWindowMessages();
    void ToggleStyle(int bit, QToolButton* button, QAction* item);

    QMdiArea* mdiArea_ = nullptr;
    ui::MenuShortcuts* shortcuts_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    QList<QAction*> windowListActions_;
};
