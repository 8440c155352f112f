#pragma once
// The text of a document, free of Qt: paragraphs of Windows-1251 bytes with in-band style codes, display
// lines from word wrap, caret and selection, typing and editing keys, undo, searching, and the document
// file format. Each operation tells one observer what it changed (TextChange); views need nothing else.
//
// Positions count bytes from the start of the text, every paragraph break as 2 (the CR LF it stands
// for); a position never lies between those two. Texts handed in and out use the same form: a break is
// CR LF.
#include "editor/memo/Layout.h"
#include "editor/memo/MemoOptions.h"
#include "editor/memo/ParagraphStore.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TMemoStream;

namespace memo {

// What one operation of the model changed, in the display-line numbering after it. A view repaints from
// this alone.
struct TextChange {
    bool whole = false;     // anything may differ: a load, a new layout, or an edit while none was laid out
    bool reloaded = false;  // the whole text was replaced (load, Clear)
    bool text = false;      // bytes were replaced
    Pos from = 0, oldTo = 0, newTo = 0;        // the replaced range: [from, oldTo) became [from, newTo)
    std::int64_t firstLine = 0, endLine = 0;   // display lines laid out anew
    std::int64_t lineShift = 0;                // the display lines after them moved down by this many
    bool restyled = false;  // a style switch changed how all text after firstLine is drawn
    // Display lines from the selection's start to its end (the caret's line when nothing is selected),
    // before the operation (renumbered) and after it.
    std::int64_t oldSelFirst = 0, oldSelLast = 0, selFirst = 0, selLast = 0;
    bool caretMoved = false;
    bool selectionChanged = false;
    bool hadSelection = false;
};

class TextModel {
public:
    TextModel();
    ~TextModel();
    TextModel(const TextModel&) = delete;
    TextModel& operator=(const TextModel&) = delete;

    // ---- the text ----
    Pos CharCount() const { return store_.TotalChars() - 2; }
    std::int64_t ParagraphCount() const { return store_.ParaCount(); }
    std::string Paragraph(std::int64_t index) const;
    std::string Text() const;                        // the whole text, breaks as CR LF
    std::string TextRange(Pos from, Pos to) const;   // breaks as CR LF
    // Replaces the whole text by bytes read by the loading rules (as a load from a stream would).
    void SetText(std::string_view bytes);

    // ---- the document file format ----
    // A failure (the stream's, or Platform::EReadError for a short read) leaves the text empty.
    void LoadFromStream(TMemoStream& stream);
    // Platform::EFOpenError, the text untouched, when the file cannot be opened.
    void LoadFromFile(const std::string& fileName);
    // One Write per paragraph and one per line end, empty style pairs dropped; Platform::EWriteError on
    // a short write. Neither the text nor Modified changes.
    void SaveToStream(TMemoStream& stream) const;
    void SaveToFile(const std::string& fileName) const;
    // The bytes the writer gives for one paragraph.
    static std::string DropEmptyPairs(std::string_view paragraph);
    // An empty text stays as it is; otherwise empty text, Modified set, undo history emptied.
    void Clear();
    // Every byte b of the text becomes table[b], with the text left as saving it through that table and
    // loading it back would (Modified set, history emptied, caret at the start). Only where that load
    // gives back the same paragraphs: false, and nothing changed, when a paragraph holds a CR or LF byte
    // or an empty style pair (the save drops it), or the table moves a line end byte or makes one.
    bool TranslateBytes(const unsigned char (&table)[256]);

    bool Modified() const { return modified_; }
    void SetModified(bool m) { modified_ = m; }

    // ---- display lines ----
    // run: bytes without tabs and style codes drawn in one style; the width is taken byte by byte.
    using WidthFunc = std::function<int(std::string_view run, std::uint8_t style)>;
    void SetMeasure(const WidthFunc& measure, int tabWidth);
    void SetMetrics(const Metrics& metrics);
    const Metrics& GetMetrics() const { return metrics_; }
    // The width lines are wrapped to; 0 or less: no wrapping (one display line per paragraph).
    void SetWrapWidth(std::int64_t width);
    std::int64_t WrapWidth() const { return wrapWidth_; }

    struct DisplayLine {
        Pos start = 0;               // position of its first byte
        Pos length = 0;              // bytes, without a line end
        std::int64_t paragraph = 0;
        std::int64_t lineInParagraph = 0;
        bool lastOfParagraph = true;
        std::uint8_t style = 0;      // style state at its start
    };
    std::int64_t LineCount() const;  // an empty text has 1
    DisplayLine Line(std::int64_t index) const;
    std::string LineText(std::int64_t index) const;   // empty beyond the text
    // The display line that holds pos; atLineEnd picks the earlier line where pos ends one and starts
    // the next.
    std::int64_t LineOfPosition(Pos pos, bool atLineEnd = false) const;
    // x of pos within its display line (tabs expanded), in the measure's unit.
    std::int64_t XOfPosition(Pos pos, bool atLineEnd = false) const;
    // The position nearest to x in display line index; virtualBlanks (may be null) gets the blanks
    // beyond the line end that x lies at (only with pmoKeepColumnPos).
    Pos PositionAtX(std::int64_t index, std::int64_t x, std::int64_t* virtualBlanks) const;
    std::int64_t BlankWidth() const;

    // The Lines list: the count leaves out an empty last display line; Delete removes display line
    // index and, when it ends its paragraph, the line end after it. Undoable.
    std::int64_t LinesCount() const;
    void DeleteLine(std::int64_t index);

    // ---- caret and selection ----
    Pos Caret() const { return caret_; }
    Pos Anchor() const { return anchor_; }
    Pos SelStart() const { return std::min(anchor_, caret_); }
    Pos SelEnd() const { return std::max(anchor_, caret_); }
    Pos SelLength() const { return caret_ - anchor_; }  // negative for a backward selection
    bool HasSelection() const { return caret_ != anchor_; }
    std::int64_t VirtualBlanks() const { return virtual_; }
    bool CaretAtLineEnd() const { return atLineEnd_; }
    // Positions are clamped to the text and moved out of a line end.
    void SetSelection(Pos anchor, Pos caret);
    void SetCaret(Pos pos, bool extend = false, std::int64_t virtualBlanks = 0, bool atLineEnd = false);
    void SelectAll();
    void SelectWordAt(Pos pos);
    std::int64_t CaretLine() const;
    std::int64_t CaretColumn() const;  // bytes from its display line's start, plus virtual blanks

    std::string SelText() const;              // the first 254 bytes of the selection
    void SetSelText(std::string_view text);   // the inserting rules, at most 255 bytes taken
    std::string Selection() const;            // the whole selection
    // Replaces the selection (or inserts at the caret) by the inserting rules: CR ends a paragraph, an
    // LF right after it is swallowed, a lone LF stays a byte. The caret ends behind the text.
    void InsertText(std::string_view text);
    void DeleteSelection();

    // ---- typing and editing keys ----
    bool Overwrite() const { return overwrite_; }
    void SetOverwrite(bool on);
    // A typed character after the key-press handler: above 27 but 127 inserted (overwriting in overwrite
    // mode), 13 Enter; every other code does nothing here (3, 22, 24 are the clipboard's).
    void TypeChar(char c);
    void Enter();
    enum class Motion { Left, Right, Up, Down, Home, End, PageUp, PageDown, WordLeft, WordRight, TextStart, TextEnd };
    void Move(Motion motion, bool extend, std::int64_t pageLines = 1);
    void DeleteKey();          // Delete
    void ShiftDeleteKey();     // Shift+Delete with nothing selected: the byte before the caret
    void DeleteToLineEnd();    // Ctrl+Delete
    void BackspaceKey();       // Backspace, with pmoBackIndent at the end of an indentation
    void DeleteWordBack();     // Ctrl+Backspace
    void InsertTab();          // Tab, Ctrl+T
    void InsertPageBreak();    // Ctrl+P: CR LF, 0x10, CR LF

    // ---- styles ----
    // Wraps the selection in a pair of code (selection kept over the block), or inserts the pair with the
    // caret between; nothing for a selection of 65,433 bytes or more.
    void ToggleStyleCode(unsigned char code);
    std::uint8_t CaretStyle() const { return StyleAt(caret_); }
    std::uint8_t StyleAt(Pos pos) const;

    // ---- searching ----
    bool SearchText(std::string_view pattern, bool down, bool matchCase, bool wholeWord);

    // ---- undo ----
    void Undo();
    void Redo();
    bool UndoAvailable() const { return undoIndex_ > 0; }
    bool RedoAvailable() const { return undoIndex_ < undo_.size(); }
    void SetUndoMaxSpace(std::size_t bytes);
    std::size_t UndoMaxSpace() const { return undoMax_; }
    std::size_t UndoSpace() const { return undoSpace_; }  // bytes recorded now
    std::size_t UndoSteps() const { return undo_.size(); }

    // ---- settings ----
    TMemoOptions Options() const { return options_; }
    void SetOptions(TMemoOptions o) { options_ = o; }
    const std::string& Separators() const { return separators_; }
    void SetSeparators(std::string s) { separators_ = std::move(s); }
    bool IsSeparator(unsigned char c) const { return separators_.find(char(c)) != std::string::npos; }

    // Counts changes of the text, for views that cache.
    std::uint64_t Generation() const { return generation_; }

    // Called once at the end of every operation that changed the text, its layout, the caret, the
    // selection or the overwrite mode.
    void SetObserver(std::function<void(const TextChange&)> observer) { observer_ = std::move(observer); }
    // Threads of the whole-text layout; 0 (the default) takes one per core. The result never depends on it.
    void SetLayoutThreads(unsigned threads) { layoutThreads_ = threads; }

private:
    // Every public operation that may change something runs inside one; the outermost reports.
    class Batch {
    public:
        explicit Batch(TextModel& m);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TextModel& m_;
    };
    struct EditLines {
        std::size_t first = 0, oldEnd = 0, newEnd = 0;  // display lines of one paragraph laid out anew
    };

    struct UndoStep {
        Pos pos = 0;
        std::string oldText, newText;
        bool linked = false;  // undone and redone together with the step before
        bool typing = false;  // typing may extend it
    };
    using Loc = ParagraphStore::Loc;

    // The one edit everything goes through; text in the CR LF form. The replaced bytes go to *oldText
    // when given.
    void ReplaceRaw(Pos from, Pos to, std::string_view text, std::string* oldText);
    std::uint8_t SwitchesIn(const Loc& a, std::size_t oa, const Loc& b, std::size_t ob) const;
    EditLines ReplaceInParagraph(const Loc& a, std::size_t oa, std::size_t ob, std::string_view bytes,
                                 std::uint8_t styleA, std::uint8_t delta, bool layout);
    EditLines ReplaceAcross(const Loc& a, std::size_t oa, const Loc& b, std::size_t ob,
                            const std::vector<std::string_view>& pieces, std::uint8_t styleA, bool layout);
    void NoteEdit(Pos from, Pos oldTo, Pos newTo, std::int64_t first, std::int64_t end, std::int64_t shift,
                  bool restyled);
    void BeginChange();
    void EndChange();
    std::int64_t Renumbered(std::int64_t line) const;
    // Undoes (or redoes) steps [first, last) of the history as one replacement.
    void ReplaySteps(std::size_t first, std::size_t last, bool undo);
    // An edit with its undo step; the caret is the caller's.
    void Edit(Pos from, Pos to, std::string_view text, bool typing = false, bool linked = false);
    void Record(Pos pos, std::string&& oldText, std::string_view newText, bool typing, bool linked);
    void Bound();
    void ClearUndo();
    void Reload(TMemoStream* stream, std::string_view bytes);
    // What every replacement of the whole text does first (inside its batch).
    void StartReload();

    void EnsureLayout() const;
    void LayoutAll() const;
    void LayoutPara(Para& p, std::uint8_t style) const;
    EditLines RelayoutAfterEdit(const Loc& loc, std::uint8_t paraStyle, std::size_t editOff, std::size_t oldLen,
                                std::size_t newLen, std::uint8_t delta) const;
    const LineTable& LinesOf(const Loc& loc) const;
    Loc LocOf(Pos pos) const { return store_.LocatePos(pos); }
    Pos Snap(Pos pos) const;
    std::int64_t XInLine(const Loc& loc, const LineTable& t, std::size_t k, std::size_t off) const;
    std::size_t LineIndexIn(const LineTable& t, std::size_t off, bool atLineEnd) const;
    void Collapse(Pos pos);
    Pos StepRight(Pos pos) const;
    Pos StepLeft(Pos pos) const;
    Pos WordRight(Pos pos) const;
    Pos WordLeft(Pos pos) const;
    unsigned char ByteAt(Pos pos) const;
    Pos LineEndPos(const DisplayLine& l) const { return l.start + l.length; }
    void Changed() { ++generation_; }
    static std::string Canonical(std::string_view text);

    mutable ParagraphStore store_;
    Metrics metrics_;
    std::int64_t wrapWidth_ = 0;
    mutable bool layoutValid_ = false;
    mutable std::int64_t checkFrom_ = -1;
    mutable LineTable scratch_;
    mutable std::int64_t scratchPara_ = -1;
    mutable std::uint64_t scratchGen_ = 0;
    mutable std::uint64_t generation_ = 1;

    bool modified_ = false;
    Pos caret_ = 0, anchor_ = 0;
    std::int64_t virtual_ = 0;
    bool atLineEnd_ = false;
    std::int64_t goalX_ = -1;
    bool overwrite_ = false;
    TMemoOptions options_ = kMemoOptionsAutoIndent;
    std::string separators_ = "\t ,.:;";

    std::deque<UndoStep> undo_;
    std::size_t undoIndex_ = 0;
    std::size_t undoSpace_ = 0;
    std::size_t undoMax_ = 65536;

    std::function<void(const TextChange&)> observer_;
    unsigned layoutThreads_ = 0;
    int batchDepth_ = 0;
    struct Before {
        Pos caret = 0, anchor = 0;
        std::int64_t virtualBlanks = 0;
        bool atLineEnd = false, overwrite = false;
        std::int64_t selFirst = 0, selLast = 0;
    } before_;
    TextChange change_;
};

} // namespace memo
