/*
 * Describes the editor's menus and tool bar as constant tables and decides whether a command may
 * be used. Each row ties a frame member to its caption or picture, its handler and an enabling
 * rule; menu rows also point to their item tables. Menus() and Buttons() hand the tables out, and
 * IsEnabled() answers for one row's rule from the facts passed in. Nothing here keeps state or
 * touches a widget, so a menu item and a button with the same rule get the same answer from the
 * same facts.
 */
#include "editor/MainwiCommands.h"

#include "editor/Mainwi.h"

namespace MainwiCommands {

// The answer depends on the two arguments alone, so the facts must be gathered afresh before the
// rows are evaluated. A false for Own or Views is no verdict: New and Exit carry Own, yet start
// enabled.
bool IsEnabled(Enabling rule, const Facts& f)
{
    // Combined with the facts that concern a document, so a leftover one cannot enable a command
    // when no window is open: clipboard text with 0 documents still gives false for Paste.
    const bool documents = f.documents > 0;
    switch (rule) {
    case Enabling::Own:
    case Enabling::Views: break;
    case Enabling::Documents: return documents;
    // One window gives false, two give true.
    case Enabling::TwoDocuments: return f.documents >= 2;
    case Enabling::Selection: return documents && f.selection;
    case Enabling::ClipboardText: return documents && f.clipboardText;
    case Enabling::Undo: return documents && f.canUndo;
    case Enabling::Redo: return documents && f.canRedo;
    case Enabling::TerminalFont: return documents && f.terminalFont;
    // Assemble, Link and Run each test their own tool setting, then share the other two
    // conditions. With a linker set but no assembler, an assembler file in an open window enables
    // Link and not Assemble.
    case Enabling::Assemble: return f.assemblerSet && documents && f.assemblerFile;
    case Enabling::Link: return f.linkerSet && documents && f.assemblerFile;
    case Enabling::Run: return f.runProgramSet && documents && f.assemblerFile;
    // This rule and the next ignore the document count, so their facts must already be right when
    // no window is open.
    case Enabling::SearchToolAbsent: return f.searchToolAbsent;
    case Enabling::FindAgain: return f.findAgain;
    }
    // Reached by Own and Views. The switch has no default, which lets a compiler warn when a new
    // rule is given no case.
    return false;
}

namespace {

// The member and its designed name, which is also its object name.
#define NAMED(member) &Frame::member, #member

using E = Enabling;
using F = ToolGlyphs::Face;
// Modifiers are OR-ed with a key to make one shortcut: Ctrl | Qt::Key_F3 is Ctrl+F3.
constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Alt = Qt::AltModifier;

// NAMED fills the first two fields, the member pointer and its name, from one token, so the two
// cannot drift apart. Rows holding nothing else, such as N1 and N6, are the separators; their
// other fields get default values. The digit after & is part of the caption and not a row count:
// here it goes from 2 to 4.
const ItemRow kFileItems[] = {
    {NAMED(FileNewItem), "&1 Новый", Shift | Qt::Key_F3, "Открыть новое пустое окно", &Frame::FileNewItemClick, E::Own, On},
    {NAMED(FileOpenItem), "&2 Открыть", Qt::Key_F3, "Открыть текстовый файл в новое окно", &Frame::FileOpenItemClick, E::Own, On},
    {NAMED(FileCloseItem), "&4 Закрыть", Ctrl | Qt::Key_F3, "Закрыть текущее окно", &Frame::FileCloseItemClick, E::Documents, Off},
    {NAMED(FileSaveItem), "&5 Сохранить", Qt::Key_F2, "Сохранить в файле содержимое текущего окна", &Frame::FileSaveItemClick, E::Documents, Off},
    {NAMED(FileSaveAsItem), "&6 Записать как...", Ctrl | Qt::Key_F2, "Записать содержимое текущего окна в файл с именем ...", &Frame::FileSaveAsItemClick, E::Documents, Off},
    {NAMED(N1)},
    {NAMED(N7), "&7 Печать", Ctrl | Qt::Key_P, "Печатать содержимое текущего окна", &Frame::N7Click, E::Documents, Off},
    {NAMED(N3), "&8 Свойства принтера", Ctrl | Qt::Key_S, "Свойства принтера", &Frame::N3Click, E::Own, On},
    {NAMED(N8), "&9 Шрифт принтера", Ctrl | Qt::Key_Q, "Выбор шрифта принтера", &Frame::N8Click, E::Own, On},
    {NAMED(N6)},
    {NAMED(FileExitItem), "&0 Выход", Qt::Key_Escape, "Выход из программы", &Frame::FileExitItemClick, E::Own, On},
};

// Commands that follow the document's state have narrower rules than Documents: Cut and Copy need
// a selection, N36 the terminal font. OEM1 and Ansi1 use Views, which IsEnabled() does not decide.
// N9 starts checked, in step with SpeedButton3 in the button table. Qt::Key_unknown on N11 stands
// for no shortcut.
const ItemRow kEditItems[] = {
    {NAMED(N12), "&1 Отменить", Alt | Qt::Key_Backspace, nullptr, &Frame::N12Click, E::Undo, Off},
    {NAMED(Redo1), "&2 Вернуть", (Shift | Alt) | Qt::Key_Backspace, nullptr, &Frame::Redo1Click, E::Redo, Off},
    {NAMED(CutItem), "&3 Вырезать", Ctrl | Qt::Key_X, "Cut to clipboard", &Frame::CutItemClick, E::Selection, Off},
    {NAMED(CopyItem), "&4 Копировать", Ctrl | Qt::Key_C, "Copy to clipboard", &Frame::CopyItemClick, E::Selection, Off},
    {NAMED(PasteItem), "&5 Вставить", Ctrl | Qt::Key_V, "Paste from clipboard", &Frame::PasteItemClick, E::ClipboardText, Off},
    {NAMED(N4), "&6 Выделить все", Ctrl | Qt::Key_A, nullptr, &Frame::N4Click, E::Documents, Off},
    {NAMED(OEM1), "DOS - Символы", Ctrl | Qt::Key_D, nullptr, &Frame::OEM1Click, E::Views, Off | Checkable},
    {NAMED(Ansi1), "KOI8 - Символы", Ctrl | Qt::Key_K, nullptr, &Frame::Ansi1Click, E::Views, Off | Checkable},
    {NAMED(N2)},
    {NAMED(Fonts1), "&Шрифт...", Ctrl | Qt::Key_H, nullptr, &Frame::Fonts1Click, E::Documents, Off},
    {NAMED(N9), "&Фиксированный шрифт", Ctrl | Qt::Key_W, nullptr, &Frame::N9Click, E::Documents, Off | Checked},
    {NAMED(N36), "Ввод псевдогра&фики", Ctrl | Qt::Key_T, nullptr, &Frame::N36Click, E::TerminalFont, Off | Checkable},
    {NAMED(N23), "&Полужирный", Ctrl | Qt::Key_B, nullptr, &Frame::N23Click, E::Documents, Off | Checkable},
    {NAMED(N24), "&Наклонный", Ctrl | Qt::Key_I, nullptr, &Frame::N24Click, E::Documents, Off | Checkable},
    {NAMED(N22), "Под&черкнутый", Ctrl | Qt::Key_U, nullptr, &Frame::N22Click, E::Documents, Off | Checkable},
    {NAMED(N261)},
    {NAMED(BAK1), "&7 Не создавать BAK файл", Ctrl | Qt::Key_N, nullptr, &Frame::BAK1Click, E::Own, On | Checkable},
    {NAMED(N11), "&8 Автоотступ", Qt::Key_unknown, nullptr, &Frame::N11Click, E::Documents, Off | Checked},
};

// Handler names do not always follow the item: N14 and N16 run the tool bar's handlers, and N15
// runs N161Click. The Own rows start enabled and can be used without a document.
const ItemRow kProgramItems[] = {
    {NAMED(N14), "&1 Ассемблирование", Qt::Key_F4, nullptr, &Frame::SpeedButton9Click, E::Assemble, Off},
    {NAMED(N16), "&2 Линкование", Qt::Key_F5, nullptr, &Frame::SpeedButton10Click, E::Link, Off},
    {NAMED(N19), "&3 Запуск на выполнение", Qt::Key_F9, nullptr, &Frame::N19Click, E::Run, Off},
    {NAMED(DOS1), "&4 Выполнить файл", Ctrl | Qt::Key_F9, nullptr, &Frame::DOS1Click, E::Own, On},
    {NAMED(N15), "&5 Рабочие установки", Qt::Key_F10, nullptr, &Frame::N161Click, E::Own, On},
    {NAMED(N32)},
    {NAMED(lst1), "&6 Загружать файл .lst", Ctrl | Qt::Key_L, nullptr, &Frame::lst1Click, E::Own, On | Checkable},
    {NAMED(N331)},
    {NAMED(N26), "&7 Калькулятор", Qt::Key_F6, nullptr, &Frame::N26Click, E::Own, On},
};

// Cascade and tile need two windows, while arranging icons and minimizing need just one.
const ItemRow kWindowItems[] = {
    {NAMED(WindowCascadeItem), "&Каскад", Ctrl | Qt::Key_F5, nullptr, &Frame::WindowCascadeItemClick, E::TwoDocuments, Off},
    {NAMED(WindowTileItem), "&Черепица", Shift | Qt::Key_F5, nullptr, &Frame::WindowTileItemClick, E::TwoDocuments, Off},
    {NAMED(WindowArrangeItem), "&Аранжировать значки", Ctrl | Qt::Key_F10, nullptr, &Frame::WindowArrangeItemClick, E::Documents, Off},
    {NAMED(WindowMinimizeItem), "&Минимизировать все", Shift | Qt::Key_F10, nullptr, &Frame::WindowMinimizeItemClick, E::Documents, Off},
    {NAMED(N21)},
    {NAMED(N18), "&Цвет фона", Ctrl | Qt::Key_C, nullptr, &Frame::N18Click, E::Documents, Off},
};

// SearchAgain2 is marked Own while its button SpeedButton4 uses FindAgain, so IsEnabled() decides
// for the button and not for the item. N28 starts enabled; AboutBoxCr() disables it and clears
// Mainwi::SearchToolAbsent together.
const ItemRow kSearchItems[] = {
    {NAMED(Search1), "&1 Найти", Qt::Key_F7, nullptr, &Frame::Search1Click, E::Documents, Off},
    {NAMED(SearchAgain2), "&2 Найти еще раз", Qt::Key_F8, nullptr, &Frame::SearchAgain2Click, E::Own, Off},
    {NAMED(Replace2), "&3 Найти и заменить", Ctrl | Qt::Key_F7, nullptr, &Frame::Replace2Click, E::Documents, Off},
    {NAMED(N28), "&4 Поиск в файлах", Ctrl | Qt::Key_F8, nullptr, &Frame::N28Click, E::SearchToolAbsent, On},
};

// N27 is flagged Hidden but still has Ctrl+Y and a handler, so removing the row would drop that
// key binding too.
const ItemRow kHelpItems[] = {
    {NAMED(N20), "&1 Справка", Qt::Key_F1, nullptr, &Frame::N20Click, E::Own, On},
    {NAMED(HelpAboutItem), "&2 Информация", Ctrl | Qt::Key_F1, nullptr, &Frame::HelpAboutItemClick, E::Own, On},
    {NAMED(N27), "Удаление строки", Ctrl | Qt::Key_Y, nullptr, &Frame::N27Click, E::Own, On | Hidden},
};

// Each row refers to an item table above, so those must be defined first.
const MenuRow kMenus[] = {
    {NAMED(File1), "&1 Файлы", "Файловое меню", kFileItems},
    {NAMED(Edit1), "&2 Редактор", nullptr, kEditItems},
    {NAMED(N171), "&4 Работа с программой", nullptr, kProgramItems},
    {NAMED(Window1), "&5 Окна", "Window related commands such as Tile and Cascade", kWindowItems},
    {NAMED(N5), "&6 Поиск", nullptr, kSearchItems},
    {NAMED(Help1), "&7 Помощь", "Help topics", kHelpItems},
};

// A row has either a picture or a text, never both: F::None goes with a caption such as "B". The
// hint holds a short and a long text separated by "|". The number after it is non-zero, and
// different each time, on the seven buttons that mirror a checkable or checked menu item. The
// first flag agrees with On or Off of the matching menu item, except for SpeedButton8, which is
// true while FileCloseItem is Off. The second is true for SpeedButton3 alone, matching the checked
// N9.
const ButtonRow kButtons[] = {
    {NAMED(SpeedButton13), 0, F::New, nullptr, "Новый|Открыть новое пустое окно", 0, true, false, &Frame::FileNewItemClick, E::Own},
    {NAMED(OpenBtn), 23, F::Open, nullptr, "Открыть|Открыть текстовый файл в новое окно", 0, true, false, &Frame::FileOpenItemClick, E::Own},
    {NAMED(SaveBtn), 47, F::Save, nullptr, "Сохранить|Сохранить в файле содержимое текущего окна", 0, false, false, &Frame::FileSaveItemClick, E::Documents},
    {NAMED(SpeedButton1), 72, F::Print, nullptr, "Печать|Печатать содержимое текущего окна", 0, false, false, &Frame::SpeedButton1Click, E::Documents},
    {NAMED(SpeedButton7), 104, F::SelectAll, nullptr, "Выделить все|Выделить все", 0, false, false, &Frame::SpeedButton7Click, E::Documents},
    {NAMED(SpeedButton6), 128, F::Font, nullptr, "Шрифт|Шрифт", 0, false, false, &Frame::SpeedButton6Click, E::Documents},
    {NAMED(SpeedButton11), 152, F::Color, nullptr, "Цвет фона|Цвет фона", 0, false, false, &Frame::SpeedButton11Click, E::Documents},
    {NAMED(CutBtn), 184, F::Cut, nullptr, "Вырезать|Вырезать", 0, false, false, &Frame::CutBtnClick, E::Selection},
    {NAMED(CopyBtn), 208, F::Copy, nullptr, "Копировать|Копировать", 0, false, false, &Frame::CopyBtnClick, E::Selection},
    {NAMED(PasteBtn), 232, F::Paste, nullptr, "Вставить|Вставить", 0, false, false, &Frame::PasteBtnClick, E::ClipboardText},
    {NAMED(SpeedButton14), 256, F::NoBak, nullptr, "Не создавать BAK файл|Не создавать BAK файл", 2, true, false, &Frame::SpeedButton14Click, E::Own},
    {NAMED(SpeedButton2), 288, F::Find, nullptr, "Найти|Найти", 0, false, false, &Frame::SpeedButton2Click, E::Documents},
    {NAMED(SpeedButton4), 312, F::FindAgain, nullptr, "Найти еще раз|Найти еще раз", 0, false, false, &Frame::SpeedButton4Click, E::FindAgain},
    {NAMED(SpeedButton5), 336, F::Replace, nullptr, "Заменить|Заменить", 0, false, false, &Frame::SpeedButton5Click, E::Documents},
    {NAMED(SpeedButton9), 368, F::Assemble, nullptr, "Ассемблировать|Ассемблировать", 0, false, false, &Frame::SpeedButton9Click, E::Assemble},
    {NAMED(SpeedButton10), 392, F::Link, nullptr, "Линковать|Линковать", 0, false, false, &Frame::SpeedButton10Click, E::Link},
    {NAMED(SpeedButton12), 416, F::Run, nullptr, "Запуск на выполнение|Запуск на выполнение", 0, false, false, &Frame::SpeedButton12Click, E::Run},
    {NAMED(SpeedButton15), 448, F::None, "DOS", "DOS символы|DOS символы", 3, false, false, &Frame::SpeedButton15Click, E::Views},
    {NAMED(SpeedButton16), 472, F::None, "KOI8", "KOI8 символы|KOI8 символы", 4, false, false, &Frame::SpeedButton16Click, E::Views},
    {NAMED(SpeedBtnBold), 504, F::None, "B", "Полужирный|Полужирный", 6, false, false, &Frame::SpeedBtnBoldClick, E::Documents},
    {NAMED(SpeedBtnItalic), 520, F::None, "I", "Наклонный|Наклонный", 7, false, false, &Frame::SpeedBtnItalicClick, E::Documents},
    {NAMED(SpeedBtnUn), 536, F::None, "U", "Подчеркнутый|Подчеркнутый", 8, false, false, &Frame::SpeedBtnUnClick, E::Documents},
    {NAMED(SpeedButton3), 552, F::None, "F", "Фиксированный шрифт|Фиксированный шрифт", 1, false, true, &Frame::SpeedButton3Click, E::Documents},
    {NAMED(SpeedButton8), 576, F::CloseWindow, nullptr, "Закрыть окно|Закрыть текущее окно", 0, true, false, &Frame::SpeedButton8Click, E::Documents},
    {NAMED(ExitBtn), 600, F::Exit, nullptr, "Выход|Выход из программы", 0, true, false, &Frame::FileExitItemClick, E::Own},
};

#undef NAMED

} // namespace

// The spans own nothing; they view arrays with static storage, so callers may keep them for the
// whole run.
std::span<const MenuRow> Menus() { return kMenus; }
std::span<const ButtonRow> Buttons() { return kButtons; }

} // namespace MainwiCommands
