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

    SearchControls::TListBox* ListBox1;                    // the files found
    SearchControls::TRadioGroup* RadioGroup1;              // "Искать текст в кодировке..."
    SearchControls::TRadioGroup* RadioGroup2;              // "Регистр ввода текста"
    QCheckBox* CheckBox1;                                  // "Учитывать регистр символа"
    QCheckBox* CheckBox3;                                  // "Разрешить ввод символа табуляции"
    QLabel* Label1;                                        // "Каталог для поиска"
    SearchControls::TEdit* Edit1;                          // the search directory (read-only)
    QLabel* Label2;                                        // "Маска файла для поиска"
    SearchControls::TEdit* Edit2;                          // the file mask
    QPushButton* Button3;                                  // "Показать все файлы"
    QLabel* Label3;                                        // "Искать в файлах фразу..."
    SearchControls::TEdit* Edit3;                          // the phrase as typed
    QPushButton* Button1;                                  // "Начать поиск"
    QCheckBox* CheckBox2;                                  // "... и в подкаталогах"
    SearchControls::TDirectoryListBox* DirectoryListBox1;  // browsing: directories
    SearchControls::TFileListBox* FileListBox1;            // browsing: files of the mask
    QPushButton* Button2;                                  // "Выход"
    SearchControls::TEdit* Edit5;                          // 1 pixel wide: the line compared
    SearchControls::TDriveComboBox* DriveComboBox1;        // the file-system roots
    SearchControls::TEdit* Edit4;                          // 1 pixel wide: the phrase compared
    QComboBox* ComboBox1;                                  // the directories of the last search
    SearchControls::TPanel* Panel2;                        // the hint
    SearchControls::TPanel* Panel1;                        // the search's progress and totals

    QMenu* dwc1;     // "&Работа с программой"
    QAction* N1;     // "&Начать поиск" (Enter)
    QAction* N2;     // "&Выход" (Esc)
    QAction* Tab1;   // "Tab", hidden (Tab)
    QMenu* qwdqwd1;  // "&Язык интерфейса"
    QAction* N3;     // "&English" (Ctrl+E)
    QAction* N4;     // "&Русский" (Ctrl+R)
    QMenu* N5;       // "&Помощь"
    QAction* N7;     // "&Информация" (F1)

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
    // The window's controls, a group at a time, then their tab order, hints and commands.
    void CreateComponents();
    void CreateChoices(QWidget* client);
    void CreateEntries(QWidget* client);
    void CreateBrowsers(QWidget* client);
    void CreatePanels(QWidget* client);
    void SetTabOrder();
    void SetHints();
    void BindControls();
    // The menu from its table.
    void CreateMenu();
    // Registers the window under its class and caption, so that the editor finds and reaches it.
    void RegisterWindowMessages();
    // The exchange with the editor: the announcement at the first activation, and the notice that the
    // tool closes, sent after the settings are written.
    void Announce();
    void ClosingNotice();
};
