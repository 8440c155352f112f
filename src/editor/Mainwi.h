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

    // --- menus (the command table in MainwiCommands.cpp gives their keys, hints, handlers, rules) ---
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;                 // &1 Файлы
    QAction* FileNewItem = nullptr;         //   &1 Новый
    QAction* FileOpenItem = nullptr;        //   &2 Открыть
    QAction* FileCloseItem = nullptr;       //   &4 Закрыть
    QAction* FileSaveItem = nullptr;        //   &5 Сохранить
    QAction* FileSaveAsItem = nullptr;      //   &6 Записать как...
    QAction* N1 = nullptr;                  //   separator
    QAction* N7 = nullptr;                  //   &7 Печать
    QAction* N3 = nullptr;                  //   &8 Свойства принтера
    QAction* N8 = nullptr;                  //   &9 Шрифт принтера
    QAction* N6 = nullptr;                  //   separator
    QAction* FileExitItem = nullptr;        //   &0 Выход
    QMenu* Edit1 = nullptr;                 // &2 Редактор
    QAction* N12 = nullptr;                 //   &1 Отменить
    QAction* Redo1 = nullptr;               //   &2 Вернуть
    QAction* CutItem = nullptr;             //   &3 Вырезать
    QAction* CopyItem = nullptr;            //   &4 Копировать
    QAction* PasteItem = nullptr;           //   &5 Вставить
    QAction* N4 = nullptr;                  //   &6 Выделить все
    QAction* OEM1 = nullptr;                //   DOS - Символы
    QAction* Ansi1 = nullptr;               //   KOI8 - Символы
    QAction* N2 = nullptr;                  //   separator
    QAction* Fonts1 = nullptr;              //   &Шрифт...
    QAction* N9 = nullptr;                  //   &Фиксированный шрифт
    QAction* N36 = nullptr;                 //   Ввод псевдогра&фики
    QAction* N23 = nullptr;                 //   &Полужирный
    QAction* N24 = nullptr;                 //   &Наклонный
    QAction* N22 = nullptr;                 //   Под&черкнутый
    QAction* N261 = nullptr;                //   separator
    QAction* BAK1 = nullptr;                //   &7 Не создавать BAK файл
    QAction* N11 = nullptr;                 //   &8 Автоотступ
    QMenu* N171 = nullptr;                  // &4 Работа с программой
    QAction* N14 = nullptr;                 //   &1 Ассемблирование
    QAction* N16 = nullptr;                 //   &2 Линкование
    QAction* N19 = nullptr;                 //   &3 Запуск на выполнение
    QAction* DOS1 = nullptr;                //   &4 Выполнить файл
    QAction* N15 = nullptr;                 //   &5 Рабочие установки
    QAction* N32 = nullptr;                 //   separator
    QAction* lst1 = nullptr;                //   &6 Загружать файл .lst
    QAction* N331 = nullptr;                //   separator
    QAction* N26 = nullptr;                 //   &7 Калькулятор
    QMenu* Window1 = nullptr;               // &5 Окна
    QAction* WindowCascadeItem = nullptr;   //   &Каскад
    QAction* WindowTileItem = nullptr;      //   &Черепица
    QAction* WindowArrangeItem = nullptr;   //   &Аранжировать значки
    QAction* WindowMinimizeItem = nullptr;  //   &Минимизировать все
    QAction* N21 = nullptr;                 //   separator
    QAction* N18 = nullptr;                 //   &Цвет фона
    QMenu* N5 = nullptr;                    // &6 Поиск
    QAction* Search1 = nullptr;             //   &1 Найти
    QAction* SearchAgain2 = nullptr;        //   &2 Найти еще раз
    QAction* Replace2 = nullptr;            //   &3 Найти и заменить
    QAction* N28 = nullptr;                 //   &4 Поиск в файлах
    QMenu* Help1 = nullptr;                 // &7 Помощь
    QAction* N20 = nullptr;                 //   &1 Справка
    QAction* HelpAboutItem = nullptr;       //   &2 Информация
    QAction* N27 = nullptr;                 //   Удаление строки

    // --- tool bar (its hint as the tip) and status line ---
    QFrame* SpeedPanel = nullptr;
    QToolButton* SpeedButton13 = nullptr;   // Новый
    QToolButton* OpenBtn = nullptr;         // Открыть
    QToolButton* SaveBtn = nullptr;         // Сохранить
    QToolButton* SpeedButton1 = nullptr;    // Печать
    QToolButton* SpeedButton7 = nullptr;    // Выделить все
    QToolButton* SpeedButton6 = nullptr;    // Шрифт
    QToolButton* SpeedButton11 = nullptr;   // Цвет фона
    QToolButton* CutBtn = nullptr;          // Вырезать
    QToolButton* CopyBtn = nullptr;         // Копировать
    QToolButton* PasteBtn = nullptr;        // Вставить
    QToolButton* SpeedButton14 = nullptr;   // Не создавать BAK файл
    QToolButton* SpeedButton2 = nullptr;    // Найти
    QToolButton* SpeedButton4 = nullptr;    // Найти еще раз
    QToolButton* SpeedButton5 = nullptr;    // Заменить
    QToolButton* SpeedButton9 = nullptr;    // Ассемблировать
    QToolButton* SpeedButton10 = nullptr;   // Линковать
    QToolButton* SpeedButton12 = nullptr;   // Запуск на выполнение
    QToolButton* SpeedButton15 = nullptr;   // DOS символы
    QToolButton* SpeedButton16 = nullptr;   // KOI8 символы
    QToolButton* SpeedBtnBold = nullptr;    // Полужирный
    QToolButton* SpeedBtnItalic = nullptr;  // Наклонный
    QToolButton* SpeedBtnUn = nullptr;      // Подчеркнутый
    QToolButton* SpeedButton3 = nullptr;    // Фиксированный шрифт
    QToolButton* SpeedButton8 = nullptr;    // Закрыть окно
    QToolButton* ExitBtn = nullptr;         // Выход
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

    void WindowCascadeItemClick();        // &Каскад
    void WindowTileItemClick();           // &Черепица
    void WindowArrangeItemClick();        // &Аранжировать значки
    void WindowMinimizeItemClick();       // &Минимизировать все
    void HelpAboutItemClick();            // &2 Информация
    void N20Click();                      // &1 Справка
    void SpeedPanelClick();

    // Files.
    void FileNewItemClick();              // &1 Новый, button Новый
    void FileOpenItemClick();             // &2 Открыть, button Открыть
    // The three ways a file comes into a document window; they differ in a few steps only.
    enum class Opening {
        File,        // a named file: the name and extension preset, settings applied before the load
        CommandLine, // the same at the first activation, the window not made active, the listing
                     // extension read with the settings
        Listing,     // the assembler's listing: nothing preset, settings applied to the active window after
    };
    TMDIChild* OpenDocumentWindow(const std::string& fileName, Opening how = Opening::File);
    TMDIChild* NewDocumentWindow();
    void FileSaveItemClick();             // &5 Сохранить, button Сохранить
    void FileSaveAsItemClick();           // &6 Записать как...
    void FileCloseItemClick();            // &4 Закрыть
    void FileCloseWinees(bool& ok, TMDIChild* child);
    void SpeedButton8Click();             // button Закрыть окно
    void FileExitItemClick();             // &0 Выход, button Выход
    bool FileCloseQuery();
    // The document Save and Save As act on: the one being asked about while closing, else the active one.
    TMDIChild* SaveTarget() const;
    // Save As for one document; false when the name dialog was cancelled.
    bool SaveAs(TMDIChild* target);

    // Editing.
    void N12Click();                      // &1 Отменить
    void Redo1Click();                    // &2 Вернуть
    void CutItemClick();                  // &3 Вырезать
    void CopyItemClick();                 // &4 Копировать
    void PasteItemClick();                // &5 Вставить
    void CutBtnClick();                   // button Вырезать
    void CopyBtnClick();                  // button Копировать
    void PasteBtnClick();                 // button Вставить
    void N4Click();                       // &6 Выделить все
    void SpeedButton7Click();             // button Выделить все
    void N23Click();                      // &Полужирный
    void N24Click();                      // &Наклонный
    void N22Click();                      // Под&черкнутый
    void SpeedBtnBoldClick();             // button Полужирный
    void SpeedBtnItalicClick();           // button Наклонный
    void SpeedBtnUnClick();               // button Подчеркнутый
    void N9Click();                       // &Фиксированный шрифт
    void SpeedButton3Click();             // button Фиксированный шрифт
    void N11Click();                      // &8 Автоотступ
    void N36Click();                      // Ввод псевдогра&фики
    void N27Click();                      // Удаление строки

    // Find and replace.
    void Search1Click();                  // &1 Найти
    void SearchAgain2Click();             // &2 Найти еще раз
    void Replace2Click();                 // &3 Найти и заменить
    void Find();
    void Replace(bool all);
    void SpeedButton2Click();             // button Найти
    void SpeedButton4Click();             // button Найти еще раз
    void SpeedButton5Click();             // button Заменить
    // The dialogs' texts and options, kept for the whole run.
    ui::FindRequest FindDialog1, ReplaceDialog1;

    // Fonts, colours, the ".BAK" switch, printing.
    void Fonts1Click();                   // &Шрифт...
    void N18Click();                      // &Цвет фона
    void BAK1Click();                     // &7 Не создавать BAK файл
    void SpeedButton14Click();            // button Не создавать BAK файл
    void SpeedButton6Click();             // button Шрифт
    void SpeedButton11Click();            // button Цвет фона
    void N7Click();                       // &7 Печать
    void SpeedButton1Click();             // button Печать
    void N3Click();                       // &8 Свойства принтера
    void N8Click();                       // &9 Шрифт принтера
    // The font dialog's font object, shared by the document font and the printer font commands.
    ui::FontChoice FontDialog1;

    // Build tools (their bodies live with the build settings dialog).
    std::string BuildFileName(const std::string& ext);
    void StartBuildTool(const std::string& command, const std::string& fileName);
    void SpeedButton9Click();             // &1 Ассемблирование, button Ассемблировать
    void FileAssembWinees(bool& ok, TMDIChild* child);
    void SpeedButton10Click();            // &2 Линкование, button Линковать
    void SpeedButton12Click();            // button Запуск на выполнение
    void N19Click();                      // &3 Запуск на выполнение
    void DOS1Click();                     // &4 Выполнить файл
    void lst1Click();                     // &6 Загружать файл .lst
    void N161Click();                     // &5 Рабочие установки

    // The calculator.
    void N26Click();                      // &7 Калькулятор

    // The search tool.
    void N28Click();                      // &4 Поиск в файлах
    void WMSearchToolHere();
    void WMLoadFoundFile();
    void WMSearchToolClosed();

    // Views.
    void SpeedButton15Click();            // button DOS символы
    void SpeedButton16Click();            // button KOI8 символы
    void OEM1Click();                     // DOS - Символы
    void Ansi1Click();                    // KOI8 - Символы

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
