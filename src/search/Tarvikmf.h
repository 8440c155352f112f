#pragma once
// The search tool's window: the search directory, mask, phrase, character set and letter-case choices,
// the result list, the browsing lists, the menu and the settings kept in TARVIK16.INI.
#include <QMainWindow>

#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class TGrep;

namespace SearchControls {
class TDirectoryListBox;
class TDriveComboBox;
class TEdit;
class TFileListBox;
class TListBox;
class TPanel;
class TRadioGroup;
} // namespace SearchControls

namespace Tarvikmf {

inline TGrep* Grep = nullptr;
inline bool Koi8Flag = false;       // the searched files are KOI8-R
inline bool OemFlag = false;        // the searched files are code page 866
inline int DirCount = 0;            // directories of the last search
inline bool EditorPresent = false;  // the editor answered the last probe
inline bool Activated = false;      // the first activation has run (once per run)

inline void ResetState()
{
    Grep = nullptr;
    Koi8Flag = false;
    OemFlag = false;
    DirCount = 0;
    EditorPresent = false;
    Activated = false;
}

// The settings file and its section (Windows-1251).
inline constexpr const char* kIniFileName = "TARVIK16.INI";
std::string SettingsSection();

} // namespace Tarvikmf

class TGrep : public QMainWindow {
    Q_OBJECT
public:
    explicit TGrep(QWidget* parent = nullptr);
    ~TGrep() override;

    SearchControls::TListBox* ListBox1;
    SearchControls::TRadioGroup* RadioGroup1;
    SearchControls::TRadioGroup* RadioGroup2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox3;
    QLabel* Label1;
    SearchControls::TEdit* Edit1;
    QLabel* Label2;
    SearchControls::TEdit* Edit2;
    QPushButton* Button3;
    QLabel* Label3;
    SearchControls::TEdit* Edit3;
    QPushButton* Button1;
    QCheckBox* CheckBox2;
    SearchControls::TDirectoryListBox* DirectoryListBox1;
    SearchControls::TFileListBox* FileListBox1;
    QPushButton* Button2;
    SearchControls::TEdit* Edit5;
    SearchControls::TDriveComboBox* DriveComboBox1;
    SearchControls::TEdit* Edit4;
    QComboBox* ComboBox1;
    SearchControls::TPanel* Panel2;
    SearchControls::TPanel* Panel1;

    QMenu* dwc1;
    QAction* N1;
    QAction* N2;
    QAction* Tab1;
    QMenu* qwdqwd1;
    QAction* N3;
    QAction* N4;
    QMenu* N5;
    QAction* N7;

    void FormCreate();
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    void FormKeyPress(char& key);
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void CheckBox1Click();
    void CheckBox3Click();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void Tab1Click();
    void DirectoryListBox1DblClick();
    void DriveComboBox1Change();
    void FileListBox1DblClick();
    void ComboBox1Change();
    void ListBox1Click();
    void ListBox1DblClick();
    void N3Click();
    void N4Click();
    void N7Click();
    void AppHint(const QString& hint);
    void AppIdle();

    // Message methods: the editor's answer, and its request that the tool announce itself.
    void WMEditorHere();
    void WMProbeSearchTool();

    // Builds the directory list below entry 0 (dirs and ComboBox1), breadth first.
    void CollectSearchDirs(const std::string& dir, std::vector<std::string>& dirs);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void CreateComponents();
    void CreateMenu();
    // Registers the window under its class and caption, so that the editor finds and reaches it.
    void RegisterWindowMessages();
    // The exchange with the editor: the announcement at the first activation, and the notice that the
    // tool closes, sent after the settings are written.
    void Announce();
    void ClosingNotice();
};
