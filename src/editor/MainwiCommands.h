#pragma once
// The frame's command table: every menu, menu item and tool button with its designed name, caption, key,
// hint, the handler it runs and the rule that enables it. The frame builds its menus and tool bar from
// it, binds the handlers from it and assigns each control's Enabled from it at every refresh.
#include "editor/ToolGlyphs.h"

#include <QKeyCombination>

#include <span>

class QAction;
class QMenu;
class QToolButton;
class TMainFormVelmora16;

namespace MainwiCommands {

using Frame = TMainFormVelmora16;
using Handler = void (Frame::*)();

// When a control is enabled, decided anew at every refresh.
enum class Enabling {
    Own,               // never by the refresh: enabled as designed, or by its own commands
    Views,             // by the refresh's view steps (the "Terminal" font, the DOS and KOI8 views)
    Documents,         // some document window is open
    TwoDocuments,      // at least two are
    Selection,         // the active document has a selection
    ClipboardText,     // a document is open and the clipboard holds text
    Undo,              // the active document can undo
    Redo,              // ... redo
    TerminalFont,      // the active document is in the DOS font "Terminal"
    Assemble,          // an assembler is set and the active document has the assembler extension
    Link,              // the same with a linker
    Run,               // the same with a run program
    SearchToolAbsent,  // the search tool is not running
    FindAgain,         // as the item "&2 Найти еще раз" is
};

// What a refresh knows when it decides.
struct Facts {
    int documents = 0;
    bool selection = false;
    bool clipboardText = false;
    bool canUndo = false;
    bool canRedo = false;
    bool terminalFont = false;
    bool assemblerFile = false;  // the active document's extension is the assembler extension
    bool assemblerSet = false, linkerSet = false, runProgramSet = false;
    bool searchToolAbsent = false;
    bool findAgain = false;
};

bool IsEnabled(Enabling rule, const Facts& facts);

// An item's state at start (flags).
inline constexpr unsigned On = 0;
inline constexpr unsigned Off = 1;        // disabled
inline constexpr unsigned Checkable = 2;  // its command sets its check mark
inline constexpr unsigned Checked = 4 | Checkable;
inline constexpr unsigned Hidden = 8;

// A menu item; one without a caption is a separator.
struct ItemRow {
    QAction* Frame::*item;
    const char* name;
    const char* caption = nullptr;
    QKeyCombination key = Qt::Key_unknown;  // Qt::Key_unknown: none
    const char* hint = nullptr;             // null: none
    Handler handler = nullptr;
    Enabling enabling = Enabling::Own;
    unsigned start = On;
};

struct MenuRow {
    QMenu* Frame::*menu;
    const char* name;
    const char* caption;
    const char* hint;  // null: none
    std::span<const ItemRow> items;
};

struct ButtonRow {
    QToolButton* Frame::*button;
    const char* name;
    int x;
    ToolGlyphs::Face face;  // None: the caption is the face
    const char* caption;
    const char* hint;
    int group;  // 0: no toggle
    bool enabled, down;
    Handler handler;
    Enabling enabling;
};

// The menu bar in menu order, and the tool bar from left to right.
std::span<const MenuRow> Menus();
std::span<const ButtonRow> Buttons();

} // namespace MainwiCommands
