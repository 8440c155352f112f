// Typing, caret moves and the editing keys. Horizontal moves and single-byte deletion step over style
// codes, so the invisible codes never take a key press of their own.
#include "editor/memo/TextModel.h"

#include <algorithm>

namespace memo {
namespace {

bool IsIndent(char c) { return c == ' ' || c == '\t'; }

// Counts bytes, not columns, so a tab counts as one. For a line of nothing but blanks the result
// equals its size, which BackspaceKey uses to recognise blank lines.
std::size_t IndentOf(std::string_view line)
{
    std::size_t n = 0;
    while (n < line.size() && IsIndent(line[n])) ++n;
    return n;
}

} // namespace

void TextModel::SetOverwrite(bool on)
{
    const Batch batch(*this);
    overwrite_ = on;
}

// Edit leaves the caret to its caller, so each path ends with Collapse behind the new byte. The
// typing flag lets the history merge successive characters into one undo step.
void TextModel::TypeChar(char c)
{
    const Batch batch(*this);
    const unsigned char u = static_cast<unsigned char>(c);
    if (u == 13) {
        Enter();
        return;
    }
    if (u <= 27 || u == 127) return;
    const std::string s(1, c);
    // Overwriting replaces the first byte after any style codes at the caret, so the codes
    // survive. At the end of a paragraph there is no such byte, and the character is inserted
    // instead, leaving the paragraph break alone.
    if (overwrite_ && !HasSelection()) {
        const Loc loc = LocOf(caret_);
        const Para& p = store_.At(loc);
        const ParaView v = View(p);
        std::size_t j = std::size_t(caret_ - loc.start);
        while (j < p.len && IsStyleCode(static_cast<unsigned char>(v[j]))) ++j;
        if (j < p.len) {
            const Pos at = loc.start + Pos(j);
            Edit(at, at + 1, s, true);
            Collapse(at + 1);
            return;
        }
    }
    const Pos from = SelStart();
    Edit(from, SelEnd(), s, true);
    Collapse(from + 1);
}

void TextModel::Enter()
{
    const Batch batch(*this);
    // In overwrite mode Enter only moves the caret: to the start of the next display line, or to
    // the end of the text from the last one.
    if (overwrite_ && !HasSelection()) {
        const std::int64_t line = CaretLine();
        if (line + 1 < LineCount())
            SetCaret(Line(line + 1).start);
        else
            SetCaret(CharCount());
        return;
    }
    std::string ins = "\r\n";
    if (options_.Contains(pmoAutoIndent) && !HasSelection()) {
        const std::string line = LineText(CaretLine());
        // Copies no more indentation than lies before the caret, since the rest moves down with
        // the text. With four leading blanks and the caret at column 2, two are inserted and two
        // follow, so the new line again starts with four.
        const std::size_t n = std::min<std::size_t>(IndentOf(line), std::size_t(CaretColumn()));
        ins.append(line, 0, n);
    }
    const Pos from = SelStart();
    Edit(from, SelEnd(), ins);
    Collapse(from + Pos(ins.size()));
}

// Passes any style codes and then one byte: in the bytes 'a', 2, 'b', a step from 1 gives 3. From
// the paragraph's end it adds 2 to clear the CR LF, but only with pmoWrapCaret and a following
// paragraph; otherwise it stays at that end.
Pos TextModel::StepRight(Pos pos) const
{
    const Loc loc = LocOf(pos);
    const Para& p = store_.At(loc);
    const ParaView v = View(p);
    std::size_t j = std::size_t(pos - loc.start);
    while (j < p.len && IsStyleCode(static_cast<unsigned char>(v[j]))) ++j;
    if (j < p.len) return loc.start + Pos(j) + 1;
    if (options_.Contains(pmoWrapCaret) && loc.para + 1 < store_.ParaCount()) return loc.start + Pos(p.len) + 2;
    return loc.start + Pos(p.len);
}

// Mirror of StepRight: in 'a', 2, 'b', a step from 2 gives 0. When only codes lie before pos, it
// goes to the end of the previous paragraph, whatever pmoWrapCaret says.
Pos TextModel::StepLeft(Pos pos) const
{
    const Loc loc = LocOf(pos);
    const ParaView v = View(store_.At(loc));
    std::size_t j = std::size_t(pos - loc.start);
    while (j > 0 && IsStyleCode(static_cast<unsigned char>(v[j - 1]))) --j;
    if (j > 0) return loc.start + Pos(j) - 1;
    if (loc.para > 0) return loc.start - 2;
    return loc.start;
}

// Skips the rest of the word, then the separators after it: in "ab, cd" a move from 0 gives 4. It
// stops at the paragraph's end, and only a move from there enters the next paragraph.
Pos TextModel::WordRight(Pos pos) const
{
    const Loc loc = LocOf(pos);
    const Para& p = store_.At(loc);
    const ParaView v = View(p);
    std::size_t j = std::size_t(pos - loc.start);
    if (j >= p.len) return loc.para + 1 < store_.ParaCount() ? loc.start + Pos(p.len) + 2 : pos;
    while (j < p.len && !IsSeparator(static_cast<unsigned char>(v[j]))) ++j;
    while (j < p.len && IsSeparator(static_cast<unsigned char>(v[j]))) ++j;
    return loc.start + Pos(j);
}

// Separators are skipped first, then the word before them, so the result is a word's start: in
// "ab, cd" both 4 and 2 lead to 0. From a paragraph's start it gives the end of the previous one.
Pos TextModel::WordLeft(Pos pos) const
{
    const Loc loc = LocOf(pos);
    const ParaView v = View(store_.At(loc));
    std::size_t j = std::size_t(pos - loc.start);
    if (j == 0) return loc.para > 0 ? loc.start - 2 : pos;
    while (j > 0 && IsSeparator(static_cast<unsigned char>(v[j - 1]))) --j;
    while (j > 0 && !IsSeparator(static_cast<unsigned char>(v[j - 1]))) --j;
    return loc.start + Pos(j);
}

void TextModel::Move(Motion motion, bool extend, std::int64_t pageLines)
{
    const Batch batch(*this);
    switch (motion) {
    case Motion::Left:
        if (!extend && HasSelection()) return Collapse(SelStart());
        // Virtual blanks lie beyond the line's bytes, so the caret position stays and only their
        // count drops.
        if (virtual_ > 0 && !extend) {
            --virtual_;
            return;
        }
        return SetCaret(StepLeft(caret_), extend);
    case Motion::Right:
        if (!extend && HasSelection()) return Collapse(SelEnd());
        return SetCaret(StepRight(caret_), extend);
    case Motion::Home: return SetCaret(Line(CaretLine()).start, extend);
    case Motion::End: {
        const DisplayLine l = Line(CaretLine());
        // At a wrap, the end of this line and the start of the next are the same position. The
        // last argument keeps the caret on this line.
        return SetCaret(LineEndPos(l), extend, 0, !l.lastOfParagraph);
    }
    case Motion::WordLeft: return SetCaret(WordLeft(caret_), extend);
    case Motion::WordRight: return SetCaret(WordRight(caret_), extend);
    case Motion::TextStart: return SetCaret(0, extend);
    case Motion::TextEnd: return SetCaret(CharCount(), extend);
    case Motion::Up:
    case Motion::Down:
    case Motion::PageUp:
    case Motion::PageDown: {
        const std::int64_t n = motion == Motion::Up || motion == Motion::Down ? 1 : std::max<std::int64_t>(1, pageLines);
        const bool up = motion == Motion::Up || motion == Motion::PageUp;
        const std::int64_t line = CaretLine();
        const std::int64_t target = std::clamp<std::int64_t>(up ? line - n : line + n, 0, LineCount() - 1);
        // A negative goalX_ means no column is being held yet. The x taken here includes virtual
        // blanks, so a caret beyond the line end keeps its column.
        if (goalX_ < 0) goalX_ = XOfPosition(caret_, atLineEnd_) + virtual_ * BlankWidth();
        const std::int64_t goal = goalX_;
        if (target == line) {
            // Page moves at the first or last line go to its start or end.
            if (motion == Motion::PageUp) SetCaret(Line(line).start, extend);
            if (motion == Motion::PageDown) {
                const DisplayLine l = Line(line);
                SetCaret(LineEndPos(l), extend, 0, !l.lastOfParagraph);
            }
            if (motion == Motion::PageUp || motion == Motion::PageDown) return;
            goalX_ = goal;
            return;
        }
        std::int64_t vb = 0;
        const Pos pos = PositionAtX(target, goal, &vb);
        const DisplayLine l = Line(target);
        SetCaret(pos, extend, vb, pos == LineEndPos(l) && !l.lastOfParagraph);
        // Written back after SetCaret, so a run of vertical moves keeps aiming at the first x even
        // after crossing a shorter line.
        goalX_ = goal;
        return;
    }
    }
}

// Removes everything from the caret through the next byte that is no style code, including codes
// between. If only codes remain, they stay and just the CR LF after them goes, joining the
// paragraphs. At the end of the text nothing is deleted.
void TextModel::DeleteKey()
{
    const Batch batch(*this);
    if (HasSelection()) return DeleteSelection();
    const Loc loc = LocOf(caret_);
    const Para& p = store_.At(loc);
    const ParaView v = View(p);
    std::size_t j = std::size_t(caret_ - loc.start);
    while (j < p.len && IsStyleCode(static_cast<unsigned char>(v[j]))) ++j;
    const Pos at = caret_;
    if (j < p.len)
        Edit(at, loc.start + Pos(j) + 1, {});
    else if (loc.para + 1 < store_.ParaCount())
        Edit(loc.start + Pos(p.len), loc.start + Pos(p.len) + 2, {});
    Collapse(at);
}

void TextModel::ShiftDeleteKey()
{
    const Batch batch(*this);
    if (HasSelection()) return DeleteSelection();
    const Loc loc = LocOf(caret_);
    const ParaView v = View(store_.At(loc));
    std::size_t j = std::size_t(caret_ - loc.start);
    while (j > 0 && IsStyleCode(static_cast<unsigned char>(v[j - 1]))) --j;
    if (j > 0) {
        const Pos from = loc.start + Pos(j) - 1;
        Edit(from, caret_, {});
        Collapse(from);
    } else if (loc.para > 0) {
        // Only codes, if anything, lie between the paragraph's start and the caret. They are kept,
        // and the caret moves back by the two bytes of the removed break.
        const Pos at = caret_ - 2;
        Edit(loc.start - 2, loc.start, {});
        Collapse(at);
    } else {
        Collapse(caret_);
    }
}

void TextModel::BackspaceKey()
{
    const Batch batch(*this);
    if (HasSelection()) return DeleteSelection();
    if (virtual_ > 0) {
        --virtual_;
        return;
    }
    if (options_.Contains(pmoBackIndent)) {
        const std::int64_t line = CaretLine();
        const DisplayLine l = Line(line);
        const std::string text = TextRange(l.start, l.start + l.length);
        const std::size_t indent = IndentOf(text);
        const std::size_t col = std::size_t(caret_ - l.start);
        // Applies only with the caret exactly behind the indentation; anywhere else one byte is
        // deleted as usual.
        if (indent > 0 && col == indent) {
            const std::int64_t here = XOfPosition(caret_);
            std::int64_t target = 0;
            // Looks upward for the nearest line indented less than this one, comparing x so that
            // tabs and blanks are measured alike. If none is found, target stays 0 and the whole
            // indentation goes.
            for (std::int64_t i = line - 1; i >= 0; --i) {
                const DisplayLine e = Line(i);
                const std::string t = TextRange(e.start, e.start + e.length);
                const std::size_t ind = IndentOf(t);
                if (ind == t.size()) continue;  // a blank line says nothing about the indentation
                const std::int64_t x = XOfPosition(e.start + Pos(ind));
                if (x < here) {
                    target = x;
                    break;
                }
            }
            std::size_t k = indent;
            while (k > 0 && XOfPosition(l.start + Pos(k)) > target) --k;
            const Pos from = l.start + Pos(k);
            Edit(from, caret_, {});
            Collapse(from);
            return;
        }
    }
    ShiftDeleteKey();
}

// Works on the display line: in a wrapped paragraph it stops at the wrap, and at a line's end it
// deletes nothing, so paragraphs are not joined.
void TextModel::DeleteToLineEnd()
{
    const Batch batch(*this);
    if (HasSelection()) return DeleteSelection();
    const DisplayLine l = Line(CaretLine());
    const Pos at = caret_;
    if (LineEndPos(l) > at) Edit(at, LineEndPos(l), {});
    Collapse(at);
}

void TextModel::DeleteWordBack()
{
    const Batch batch(*this);
    if (HasSelection()) return DeleteSelection();
    const Pos to = caret_;
    // At a paragraph's start WordLeft returns two less, so the edit removes just the break.
    const Pos from = WordLeft(to);
    if (from < to) Edit(from, to, {});
    Collapse(from);
}

void TextModel::InsertTab()
{
    const Batch batch(*this);
    const Pos from = SelStart();
    Edit(from, SelEnd(), "\t", true);
    Collapse(from + 1);
}

// Puts the byte 0x10 in a paragraph of its own, with the caret at the start of the text after it.
void TextModel::InsertPageBreak() { InsertText("\r\n\x10\r\n"); }

// ---- styles ----

void TextModel::ToggleStyleCode(unsigned char code)
{
    const Batch batch(*this);
    const Pos n = std::abs(SelLength());
    if (n >= 65433) return;
    const Pos s = SelStart(), e = SelEnd();
    const bool backward = caret_ < anchor_;
    const std::string c(1, char(code));
    std::string block = c + TextRange(s, e) + c;
    // One replacement for the text, two linked one-byte steps for the history.
    ReplaceRaw(s, e, block, nullptr);
    if (2 <= undoMax_) {
        // The end is recorded first because inserting at s would shift e. With s = 10 and e = 15,
        // the steps insert at 15 and then at 10, giving the same text as the single replacement.
        Record(e, {}, c, false, false);
        Record(s, {}, c, false, true);
    } else {
        // Without room for both one-byte steps, the history must go: its older steps hold
        // positions from before this unrecorded edit.
        ClearUndo();
    }
    // Two codes were added, so the block now ends at e + 2. The selection covers both codes and
    // keeps its direction.
    const Pos end = e + 2;
    if (n == 0)
        Collapse(s + 1);
    else if (backward)
        SetSelection(end, s);
    else
        SetSelection(s, end);
}

} // namespace memo
