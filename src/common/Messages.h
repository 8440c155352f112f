#pragma once
// What the editor and the search tool share: their private window messages, the identities under which
// each finds the other's window, and the settings key through which a found file is handed over.

// The system's user message base; the private messages lie at 60 to 64 above it.
inline constexpr unsigned WM_USER = 1024;

inline constexpr unsigned WM_LOADFOUNDFILE = WM_USER + 60;     // search tool to editor: open the handed file
inline constexpr unsigned WM_SEARCHTOOLCLOSED = WM_USER + 61;  // search tool to editor: its window closes
inline constexpr unsigned WM_EDITORHERE = WM_USER + 62;        // editor to search tool: the editor runs
inline constexpr unsigned WM_SEARCHTOOLHERE = WM_USER + 63;    // search tool to editor: the tool runs
inline constexpr unsigned WM_PROBESEARCHTOOL = WM_USER + 64;   // editor to search tool: announce yourself

static_assert(WM_LOADFOUNDFILE == 1084 && WM_PROBESEARCHTOOL == 1088);

// The parameters every message carries; no receiver reads them.
inline constexpr int MessageWParam = 10;
inline constexpr long MessageLParam = 30;
// ... except WM_SEARCHTOOLCLOSED.
inline constexpr int ClosedWParam = 0;
inline constexpr long ClosedLParam = 0;

// Window classes: the editor's frame window, found by class alone; the search tool's window, found by
// class and caption.
inline constexpr char EditorWindowClass[] = "TMainFormVelmora16";
inline constexpr char SearchToolWindowClass[] = "TGrep";
// "Поиск слов и фраз для работы с Velmora16": Windows-1251 bytes, as the window registers and is found.
inline constexpr char SearchToolCaption[] =
    "\xCF\xEE\xE8\xF1\xEA \xF1\xEB\xEE\xE2 \xE8 \xF4\xF0\xE0\xE7 \xE4\xEB\xFF \xF0\xE0\xE1\xEE\xF2\xFB \xF1 Velmora16";
// The same text in UTF-8, for the window's title bar.
inline constexpr char SearchToolCaptionUtf8[] = "Поиск слов и фраз для работы с Velmora16";

// The hand-off: the search tool writes a found file's full path here, the editor reads it and empties it.
// The file is named without a directory, so it lies in the Windows directory.
inline constexpr char HandOffIniName[] = "TARVIK16.INI";
inline constexpr char HandOffSection[] = "Load";
inline constexpr char HandOffKey[] = "FileName";
