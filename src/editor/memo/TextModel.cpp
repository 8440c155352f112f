/*
 * Edits, lays out and measures the text kept in a ParagraphStore, and holds its undo steps, caret
 * and selection. Edits go through ReplaceRaw, which changes the store, lays the touched paragraphs
 * out again if a layout exists, and notes the change. Operations open a Batch; when the outermost
 * one closes, EndChange sends the observer one report. Layout is lazy: layoutValid_ and checkFrom_
 * say what is stale, and EnsureLayout settles it before lines are asked for. Styles are bits that
 * switch on and off, so the style at a place is the XOR of the switches before it.
 */
#include "editor/memo/TextModel.h"
#include "editor/memo/ForBlocks.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <thread>

namespace memo {
namespace {

// Paragraphs longer than this keep their display lines; shorter ones are laid out when asked.
constexpr std::uint32_t kCacheMin = 2048;

// Splits a text in the CR LF form into its paragraphs' bytes.
std::vector<std::string_view> Pieces(std::string_view text)
{
    // A CR ends a piece and takes a following LF with it, while a lone LF stays an ordinary byte.
    // There is at least one piece, and a text ending in a break gives an empty last one. The
    // pieces are views into text, which must outlive them.
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') continue;
        out.push_back(text.substr(from, i - from));
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        from = i + 1;
    }
    out.push_back(text.substr(from));
    return out;
}

template <class Emit>
void FeedFrom(LineBreaker& br, const ParaView& v, std::size_t from, Emit&& emit)
{
    if (from < v.a.size()) {
        // When Feed returns false the second run is left out, so a caller that stops early gets no
        // further breaks.
        if (!br.Feed(v.a.data() + from, v.a.size() - from, emit)) return;
        br.Feed(v.b.data(), v.b.size(), emit);
    } else {
        const std::size_t k = from - v.a.size();
        br.Feed(v.b.data() + k, v.b.size() - k, emit);
    }
}

// Replaces lines [at, keepTo) of t by the lines of nt, in place.
void ReplaceLines(LineTable& t, std::size_t at, std::size_t keepTo, const LineTable& nt)
{
    // Overwrites what both have in common, then erases the surplus or inserts the rest, so the
    // lines behind move at most once. Two lines replaced by three means two overwritten and one
    // inserted. starts and styles must stay the same length.
    const auto pos = std::ptrdiff_t(at);
    const std::size_t removed = keepTo - at;
    if (nt.starts.size() <= removed) {
        std::copy(nt.starts.begin(), nt.starts.end(), t.starts.begin() + pos);
        std::copy(nt.styles.begin(), nt.styles.end(), t.styles.begin() + pos);
        const auto gap = std::ptrdiff_t(removed - nt.starts.size());
        const auto first = pos + std::ptrdiff_t(nt.starts.size());
        t.starts.erase(t.starts.begin() + first, t.starts.begin() + first + gap);
        t.styles.erase(t.styles.begin() + first, t.styles.begin() + first + gap);
    } else {
        const auto kept = std::ptrdiff_t(removed);
        std::copy(nt.starts.begin(), nt.starts.begin() + kept, t.starts.begin() + pos);
        std::copy(nt.styles.begin(), nt.styles.begin() + kept, t.styles.begin() + pos);
        t.starts.insert(t.starts.begin() + pos + kept, nt.starts.begin() + kept, nt.starts.end());
        t.styles.insert(t.styles.begin() + pos + kept, nt.styles.begin() + kept, nt.styles.end());
    }
}

} // namespace

TextModel::TextModel() = default;
TextModel::~TextModel() = default;

// ---- the text ----

Pos TextModel::Snap(Pos pos) const
{
    pos = std::clamp<Pos>(pos, 0, CharCount());
    const Loc loc = LocOf(pos);
    // A position between CR and LF goes back to the end of the paragraph. With start 10 and length
    // 5 the break takes 15 and 16, so 16 becomes 15.
    const Pos end = loc.start + Pos(store_.At(loc).len);
    return pos > end ? end : pos;
}

unsigned char TextModel::ByteAt(Pos pos) const
{
    const Loc loc = LocOf(pos);
    const Para& p = store_.At(loc);
    const std::size_t off = std::size_t(pos - loc.start);
    // Both halves of a break read as CR, the LF too.
    if (off >= p.len) return '\r';
    return static_cast<unsigned char>(View(p)[off]);
}

std::string TextModel::Paragraph(std::int64_t index) const
{
    std::string out;
    if (index < 0 || index >= ParagraphCount()) return out;
    const Para& p = store_.At(store_.LocatePara(index));
    AppendBytes(p, 0, p.len, out);
    return out;
}

std::string TextModel::Text() const { return TextRange(0, CharCount()); }

std::string TextModel::TextRange(Pos from, Pos to) const
{
    // Snapped ends never split a break, so the loop below can add CR LF whole whenever to lies
    // beyond the paragraph.
    from = Snap(from);
    to = Snap(to);
    std::string out;
    if (from >= to) return out;
    out.reserve(std::size_t(to - from));
    Loc loc = LocOf(from);
    std::size_t off = std::size_t(from - loc.start);
    for (;;) {
        const Para& p = store_.At(loc);
        const Pos paraEnd = loc.start + Pos(p.len);
        const Pos end = std::min(to, paraEnd);
        // Skipped when from is the end of the paragraph or the paragraph is empty; just the break
        // is added then.
        if (end > loc.start + Pos(off)) AppendBytes(p, off, std::size_t(end - loc.start) - off, out);
        if (to <= paraEnd) break;
        out += "\r\n";
        if (!store_.Next(loc)) break;
        off = 0;
    }
    return out;
}

std::string TextModel::Canonical(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone CR and a CR LF both come out as CR LF, so the result can be longer than the text.
        // A lone LF is copied as it is.
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// ---- the one edit ----

std::uint8_t TextModel::SwitchesIn(const Loc& a, std::size_t oa, const Loc& b, std::size_t ob) const
{
    // Works on the paragraphs in place, without copying the range. Switches met twice cancel out.
    // ob bounds the last paragraph and oa the first, which may be the same one.
    std::uint8_t x = 0;
    Loc l = a;
    for (;;) {
        const Para& p = store_.At(l);
        const std::size_t s = l.para == a.para ? oa : 0;
        const std::size_t e = l.para == b.para ? ob : p.len;
        const ParaView v = View(p);
        for (std::size_t i = s; i < e; ++i) x ^= StyleBitOf(static_cast<unsigned char>(v[i]));
        if (l.para == b.para || !store_.Next(l)) break;
    }
    return x;
}

// text must already be in the CR LF form: its size is taken as the length of the new range, and
// each break counts as two positions. from and to must not split a break. Passing oldText hands
// back the replaced text; with null only its style switches are worked out.
void TextModel::ReplaceRaw(Pos from, Pos to, std::string_view text, std::string* oldText)
{
    const bool layout = layoutValid_;
    if (layout) EnsureLayout();  // a pending re-layout would shift the lines this edit reports
    Changed();
    modified_ = true;
    const Loc a = LocOf(from);
    const Loc b = to == from ? a : LocOf(to);
    const std::size_t oa = std::size_t(from - a.start), ob = std::size_t(to - b.start);
    std::uint8_t oldX = 0;
    if (oldText) {
        *oldText = TextRange(from, to);
        oldX = XorOf(*oldText);
    } else {
        oldX = SwitchesIn(a, oa, b, ob);
    }
    const std::vector<std::string_view> pieces = Pieces(text);
    const std::uint8_t delta = std::uint8_t(oldX ^ XorOf(text));
    // These values describe the text before the edit and cannot be had later, since the edit
    // changes the sums and may remove paragraph b.
    const std::uint8_t styleA = layout ? store_.XorBefore(a) : 0;
    const std::int64_t linesBefore = layout ? store_.LinesBefore(a) : 0;
    const std::int64_t totalBefore = store_.TotalLines();
    const std::int64_t oldEnd = layout ? store_.LinesBefore(b) + store_.At(b).Lines() : 0;

    // Without a break in the old range or in the new text the number of paragraphs stays, so the
    // store needs no Splice.
    if (a.para == b.para && pieces.size() == 1) {
        const EditLines r = ReplaceInParagraph(a, oa, ob, pieces[0], styleA, delta, layout);
        NoteEdit(from, to, from + Pos(text.size()), linesBefore + std::int64_t(r.first),
                 linesBefore + std::int64_t(r.newEnd), std::int64_t(r.newEnd) - std::int64_t(r.oldEnd), delta != 0);
    } else {
        const EditLines r = ReplaceAcross(a, oa, b, ob, pieces, styleA, layout);
        const std::int64_t shift = store_.TotalLines() - totalBefore;
        NoteEdit(from, to, from + Pos(text.size()), linesBefore + std::int64_t(r.first), oldEnd + shift, shift,
                 delta != 0);
    }
    // Without a layout there are no line numbers to report, so the whole text counts as changed.
    if (!layout) change_.whole = true;
    const int wd = WidthIndex(delta);
    if (layout && wrapWidth_ > 0 && wd != 0 && !metrics_.equivalent[std::size_t(wd)]) {
        // The edit leaves a different width style behind it, so the paragraphs after the new ones
        // may wrap differently. With a.para = 10 and three pieces, 10 to 12 are already laid out
        // and the check starts at 13. EnsureLayout does it later.
        const std::int64_t next = a.para + std::int64_t(pieces.size());
        checkFrom_ = checkFrom_ < 0 ? next : std::min(checkFrom_, next);
    }
}

TextModel::EditLines TextModel::ReplaceInParagraph(const Loc& a, std::size_t oa, std::size_t ob,
                                                   std::string_view bytes, std::uint8_t styleA, std::uint8_t delta,
                                                   bool layout)
{
    // The sums are saved first, then the bytes change, then the layout stores lines and xorStyle,
    // and only then can Changed see the whole difference. Without a layout just the length
    // differs, and lines and xorStyle wait for EnsureLayout.
    const ParaSums before = SumsOf(store_.At(a));
    store_.Edit(a, oa, ob - oa, bytes);
    EditLines r;
    if (layout) r = RelayoutAfterEdit(a, styleA, oa, ob - oa, bytes.size(), delta);
    store_.Changed(a, before);
    return r;
}

// The first piece ends paragraph a, the last one takes the rest of paragraph b, the pieces between are new
// paragraphs.
TextModel::EditLines TextModel::ReplaceAcross(const Loc& a, std::size_t oa, const Loc& b, std::size_t ob,
                                              const std::vector<std::string_view>& pieces, std::uint8_t styleA,
                                              bool layout)
{
    // Copied before anything changes: b may be the same paragraph as a, whose tail is about to be
    // cut off, and otherwise Splice frees it.
    std::string suffix;
    {
        const Para& pb = store_.At(b);
        AppendBytes(pb, ob, pb.len - ob, suffix);
    }
    std::string head(pieces[0]);
    // A single piece means the paragraphs are joined, so the rest of b goes straight onto a.
    if (pieces.size() == 1) head += suffix;
    const Para& pa = store_.At(a);
    const ParaSums before = SumsOf(pa);
    const std::size_t tail = pa.len - oa;
    std::uint8_t tailX = 0;
    // RelayoutAfterEdit uses the switch difference only for a paragraph with a kept line table.
    // Others are laid out whole, so for them the tail need not be read.
    if (layout && pa.isExt && pa.ext->cached) {
        std::string t;
        AppendBytes(pa, oa, tail, t);
        tailX = XorOf(t);
    }
    store_.Edit(a, oa, tail, head);
    EditLines r;
    if (layout) r = RelayoutAfterEdit(a, styleA, oa, tail, head.size(), std::uint8_t(tailX ^ XorOf(head)));
    store_.Changed(a, before);

    std::vector<Para> fresh;
    fresh.reserve(pieces.size() - 1);
    std::uint8_t style = std::uint8_t(styleA ^ store_.At(a).xorStyle);
    // Many new paragraphs share one arena instead of a buffer each.
    const char* arena = nullptr;
    std::size_t arenaOff = 0;
    // From 66 pieces on, the 64 or more between the first and the last are joined without breaks
    // into one arena, and arenaOff walks along it. The last piece is always owned, as it takes the
    // suffix.
    if (pieces.size() > 65) {
        std::string middle;
        for (std::size_t i = 1; i + 1 < pieces.size(); ++i) middle += pieces[i];
        arena = store_.AddArena(middle);
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        Para p;
        if (i + 1 == pieces.size()) {
            std::string last(pieces[i]);
            last += suffix;
            p = MakeOwnedPara(last);
        } else if (arena) {
            p = MakeArenaPara(arena + arenaOff, std::uint32_t(pieces[i].size()));
            arenaOff += pieces[i].size();
        } else {
            p = MakeOwnedPara(pieces[i]);
        }
        // Laid out before Splice, which sums the lines and switches as it takes the paragraphs in.
        // style carries on from paragraph to paragraph.
        if (layout) {
            LayoutPara(p, style);
            style ^= p.xorStyle;
        }
        fresh.push_back(p);
    }
    // Splice looks only at block and index, so para and start may stay those of a. The index may
    // be one past the block's last record. With a = 4 and b = 7, paragraphs 5 to 7 are removed.
    Loc at = a;
    ++at.index;
    store_.Splice(at, b.para - a.para, std::move(fresh));
    return r;
}

void TextModel::Edit(Pos from, Pos to, std::string_view text, bool typing, bool linked)
{
    const std::size_t size = std::size_t(to - from) + text.size();
    // An edit too big to record makes the earlier steps useless, because their positions no longer
    // fit the text, so all of them go. The old text is not even copied.
    if (size > undoMax_) {
        ReplaceRaw(from, to, text, nullptr);
        ClearUndo();
        return;
    }
    std::string old;
    ReplaceRaw(from, to, text, &old);
    Record(from, std::move(old), text, typing, linked);
}

// ---- undo ----

void TextModel::Record(Pos pos, std::string&& oldText, std::string_view newText, bool typing, bool linked)
{
    // A new edit discards the steps that could be redone. After this, undo_.back() is the step
    // done last.
    while (undo_.size() > undoIndex_) {
        undoSpace_ -= undo_.back().oldText.size() + undo_.back().newText.size();
        undo_.pop_back();
    }
    const std::size_t size = oldText.size() + newText.size();
    if (typing && !linked && !undo_.empty()) {
        UndoStep& last = undo_.back();
        // Typing that continues where the last step's text ends joins that step: "a" at 10 and
        // then "b" at 11 become "ab" at 10. Replaced text is appended in the same way, since it
        // followed directly on what was replaced before.
        if (last.typing && last.pos + Pos(last.newText.size()) == pos && undoSpace_ + size <= undoMax_) {
            last.oldText += oldText;
            last.newText += newText;
            undoSpace_ += size;
            return;
        }
    }
    UndoStep s;
    s.pos = pos;
    s.oldText = std::move(oldText);
    s.newText = std::string(newText);
    s.linked = linked;
    s.typing = typing;
    undo_.push_back(std::move(s));
    undoIndex_ = undo_.size();
    undoSpace_ += size;
    Bound();
}

void TextModel::Bound()
{
    auto sizeOf = [](const UndoStep& s) { return s.oldText.size() + s.newText.size(); };
    while (undoSpace_ > undoMax_ && !undo_.empty()) {
        if (undoIndex_ < undo_.size()) {
            // The redoable steps go first, a linked group at a time.
            bool linked;
            // A linked step belongs to the one before it. Popping from the back therefore goes on
            // until the unlinked head of the group is gone.
            do {
                linked = undo_.back().linked;
                undoSpace_ -= sizeOf(undo_.back());
                undo_.pop_back();
            } while (linked && undo_.size() > undoIndex_);
        } else {
            // The oldest step goes together with the linked ones after it, so a group never loses
            // just its head. undoIndex_ counts from the front and moves down with each.
            do {
                undoSpace_ -= sizeOf(undo_.front());
                undo_.pop_front();
                --undoIndex_;
            } while (!undo_.empty() && undo_.front().linked);
        }
    }
}

void TextModel::ClearUndo()
{
    undo_.clear();
    undoIndex_ = 0;
    undoSpace_ = 0;
}

void TextModel::SetUndoMaxSpace(std::size_t bytes)
{
    undoMax_ = bytes;
    Bound();
}

// The steps of a group lie in a window whose bytes before and after never move: everything before the
// smallest position, and everything after the nearest distance from the end of the text. The window is
// edited as a string and put back in one replacement, so the layout sees the group as one edit.
void TextModel::ReplaySteps(std::size_t first, std::size_t last, bool undo)
{
    Pos lo = CharCount(), tail = CharCount(), size = CharCount();
    // Follows the length of the text from step to step. Say the text has 12 bytes after "A" went
    // in at 3 and then "B" at 8. Undoing visits "B" first: lo = 8, tail = 12 - 8 - 1 = 3. Then "A"
    // gives lo = 3 and keeps tail at 3, so the window is bytes 3 to 9.
    auto visit = [&](const UndoStep& s) {
        const std::string& now = undo ? s.newText : s.oldText;
        const std::string& then = undo ? s.oldText : s.newText;
        lo = std::min(lo, s.pos);
        tail = std::min(tail, size - s.pos - Pos(now.size()));
        size += Pos(then.size()) - Pos(now.size());
    };
    if (undo)
        for (std::size_t i = last; i-- > first;) visit(undo_[i]);
    else
        for (std::size_t i = first; i < last; ++i) visit(undo_[i]);
    const Pos hi = CharCount() - tail;
    std::string window = TextRange(lo, hi);
    auto apply = [&](const UndoStep& s) {
        const std::string& now = undo ? s.newText : s.oldText;
        // Nothing before lo ever moves, so s.pos - lo is right for the window as it stands at this
        // step, provided the steps are applied in the order they were visited.
        window.replace(std::size_t(s.pos - lo), now.size(), undo ? s.oldText : s.newText);
    };
    if (undo)
        for (std::size_t i = last; i-- > first;) apply(undo_[i]);
    else
        for (std::size_t i = first; i < last; ++i) apply(undo_[i]);
    ReplaceRaw(lo, hi, window, nullptr);
}

void TextModel::Undo()
{
    const Batch batch(*this);
    if (undoIndex_ == 0) return;
    // Goes back to the head of the linked group, so the group is undone as one. Afterwards the
    // text restored by that first step is selected.
    std::size_t first = undoIndex_ - 1;
    while (first > 0 && undo_[first].linked) --first;
    ReplaySteps(first, undoIndex_, true);
    undoIndex_ = first;
    const UndoStep& s = undo_[first];
    SetSelection(s.pos, s.pos + Pos(s.oldText.size()));
}

void TextModel::Redo()
{
    const Batch batch(*this);
    if (undoIndex_ >= undo_.size()) return;
    // Takes in the linked steps that follow the head. The caret ends behind the text of the last
    // one.
    std::size_t last = undoIndex_ + 1;
    while (last < undo_.size() && undo_[last].linked) ++last;
    ReplaySteps(undoIndex_, last, false);
    undoIndex_ = last;
    const UndoStep& s = undo_[last - 1];
    Collapse(s.pos + Pos(s.newText.size()));
}

// ---- telling the observer ----

TextModel::Batch::Batch(TextModel& m) : m_(m)
{
    // Only the outermost Batch takes the starting state and sends the report, so operations that
    // call each other are seen as one change.
    if (m_.batchDepth_++ == 0) m_.BeginChange();
}

TextModel::Batch::~Batch()
{
    if (--m_.batchDepth_ == 0) m_.EndChange();
}

void TextModel::BeginChange()
{
    change_ = TextChange();
    before_.caret = caret_;
    before_.anchor = anchor_;
    before_.virtualBlanks = virtual_;
    before_.atLineEnd = atLineEnd_;
    before_.overwrite = overwrite_;
    change_.hadSelection = HasSelection();
    if (!observer_) return;
    // Finding lines now would force a full layout, so the report is for the whole text instead.
    if (!layoutValid_) {
        change_.whole = true;
        return;
    }
    before_.selFirst = LineOfPosition(SelStart(), HasSelection() ? false : atLineEnd_);
    // The selection's end is looked up with atLineEnd, so a selection ending exactly at a wrap
    // does not count the line after it.
    before_.selLast = HasSelection() ? LineOfPosition(SelEnd(), true) : before_.selFirst;
}

void TextModel::NoteEdit(Pos from, Pos oldTo, Pos newTo, std::int64_t first, std::int64_t end, std::int64_t shift,
                         bool restyled)
{
    TextChange& c = change_;
    if (!c.text) {
        c.text = true;
        c.from = from;
        c.oldTo = oldTo;
        c.newTo = newTo;
        c.firstLine = first;
        c.endLine = end;
        c.lineShift = shift;
        c.restyled = restyled;
        return;
    }
    // Two edits in one operation: the union of both, in the numbering after the second.
    auto map = [](std::int64_t at, std::int64_t f, std::int64_t oldE, std::int64_t newE) {
        return at <= f ? at : at >= oldE ? at + (newE - oldE) : newE;
    };
    // Carries the end of the first change through the second. Insert 5 at 10, then delete 20 to
    // 22: the end 15 stays, the second edit ends at 20, so newTo = 20. The two together add 5 - 2
    // = 3 bytes, so oldTo = 17.
    const Pos newEnd = std::max(map(c.newTo, from, oldTo, newTo), newTo);
    const Pos total = (c.newTo - c.oldTo) + (newTo - oldTo);
    c.from = std::min(c.from, from);
    c.newTo = newEnd;
    c.oldTo = newEnd - total;
    // end is in the numbering after this edit, so end - shift is where its lines ended before it.
    const std::int64_t endLine = std::max(map(c.endLine, first, end - shift, end), end);
    c.firstLine = std::min(c.firstLine, first);
    c.endLine = endLine;
    c.lineShift += shift;
    c.restyled = c.restyled || restyled;
}

std::int64_t TextModel::Renumbered(std::int64_t line) const
{
    const TextChange& c = change_;
    if (!c.text || line < c.firstLine) return line;
    if (line >= c.endLine - c.lineShift) return line + c.lineShift;
    return c.firstLine;
}

void TextModel::EndChange()
{
    TextChange& c = change_;
    c.caretMoved = caret_ != before_.caret || virtual_ != before_.virtualBlanks || atLineEnd_ != before_.atLineEnd ||
                   overwrite_ != before_.overwrite;
    c.selectionChanged = c.caretMoved || anchor_ != before_.anchor;
    if (!observer_ || !(c.whole || c.text || c.selectionChanged)) return;
    // Line numbers are left out of a whole-text report, which avoids a layout just for them.
    if (!c.whole) {
        c.oldSelFirst = Renumbered(before_.selFirst);
        c.oldSelLast = Renumbered(before_.selLast);
        c.selFirst = LineOfPosition(SelStart(), HasSelection() ? false : atLineEnd_);
        c.selLast = HasSelection() ? LineOfPosition(SelEnd(), true) : c.selFirst;
    }
    // The observer gets a copy, because a Batch opened from inside it resets change_.
    const TextChange report = c;
    observer_(report);
}

// ---- layout ----

void TextModel::SetMeasure(const WidthFunc& measure, int tabWidth) { SetMetrics(Metrics(measure, tabWidth)); }

void TextModel::SetMetrics(const Metrics& metrics)
{
    const Batch batch(*this);
    // Set before the Batch ends, so that EndChange does not ask for lines and start a layout at
    // once. The new generation makes the scratch table stale.
    change_.whole = true;
    metrics_ = metrics;
    metrics_.Finish();
    layoutValid_ = false;
    ++generation_;
}

void TextModel::SetWrapWidth(std::int64_t width)
{
    const Batch batch(*this);
    // Any width of 0 or less means no wrapping and is stored as 0, so switching between such
    // values is no change and keeps the layout.
    if (width <= 0) width = 0;
    if (width == wrapWidth_) return;
    change_.whole = true;
    wrapWidth_ = width;
    layoutValid_ = false;
    ++generation_;
}

void TextModel::LayoutPara(Para& p, std::uint8_t style) const
{
    // Kept with the paragraph so that EnsureLayout can tell whether its widths still fit the style
    // it now starts in. Only p is changed here; a caller working on a stored paragraph has to put
    // it back.
    p.layoutIdx = std::uint8_t(WidthIndex(style));
    const ParaView v = View(p);
    if (wrapWidth_ <= 0) {
        p.SetLines(1);
        p.xorStyle = std::uint8_t(XorOf(v.a) ^ XorOf(v.b));
        if (p.isExt && p.ext->cached) {
            p.ext->cached = false;
            p.ext->table = LineTable();
        }
        return;
    }
    LineTable* t = nullptr;
    if (p.len > kCacheMin) {
        // v stays good although p may move to a ParaExt: the bytes themselves remain where they
        // are.
        ParaExt& e = EnsureExt(p);
        e.cached = true;
        e.table.starts.assign(1, 0);
        e.table.styles.assign(1, 0);
        t = &e.table;
    } else if (p.isExt && p.ext->cached) {
        p.ext->cached = false;
        p.ext->table = LineTable();
    }
    LineBreaker br(metrics_, wrapWidth_, style, style, 0);
    std::uint32_t lines = 1;
    if (t) {
        FeedFrom(br, v, 0, [t](std::uint32_t at, std::uint8_t st) {
            t->starts.push_back(at);
            t->styles.push_back(st);
            return true;
        });
        lines = std::uint32_t(t->starts.size());
    } else {
        FeedFrom(br, v, 0, [&lines](std::uint32_t, std::uint8_t) {
            ++lines;
            return true;
        });
    }
    p.SetLines(lines);
    // The end style against the starting one gives the paragraph's own switches, whatever style it
    // began with.
    p.xorStyle = std::uint8_t(br.Style() ^ style);
}

TextModel::EditLines TextModel::RelayoutAfterEdit(const Loc& loc, std::uint8_t paraStyle, std::size_t editOff,
                                                 std::size_t oldLen, std::size_t newLen, std::uint8_t delta) const
{
    Para p = store_.At(loc);
    if (wrapWidth_ <= 0 || !p.isExt || !p.ext->cached) {
        EditLines r;
        r.oldEnd = p.Lines();
        LayoutPara(p, paraStyle);
        r.newEnd = p.Lines();
        store_.Set(loc, p);
        return r;
    }
    // Lay out again from the line before the edit until the breaks meet the old ones again.
    LineTable& old = p.ext->table;
    const std::size_t oldLines = old.starts.size();
    const std::size_t k = LineIndexIn(old, editOff, false);
    // One line earlier than the edit, because a shorter word at the start of a line may now fit on
    // the line before.
    const std::size_t from = k > 0 ? k - 1 : 0;
    LineTable nt;  // the new starts after line from, up to where they meet the old ones
    const std::int64_t shift = std::int64_t(newLen) - std::int64_t(oldLen);
    const std::size_t newEnd = editOff + newLen, oldEnd = editOff + oldLen;
    const int wd = WidthIndex(delta);
    // The old breaks can be met again only if the edit leaves the widths after it as they were.
    // Otherwise the layout runs to the end of the paragraph.
    const bool same = wd == 0 || metrics_.equivalent[std::size_t(wd)];
    std::size_t resync = std::size_t(-1);
    LineBreaker br(metrics_, wrapWidth_, std::uint8_t(paraStyle ^ old.styles[from]), paraStyle, old.starts[from]);
    FeedFrom(br, View(p), old.starts[from], [&](std::uint32_t at, std::uint8_t st) {
        if (same && at >= newEnd) {
            // Translates a new break behind the edit to its old offset. With starts 0, 80, 160 and
            // 240 and 3 bytes inserted at 100, the new break at 163 was 160, an old start. The
            // style there must also match, switches of the edit included, before the layout may
            // stop.
            const std::int64_t was = std::int64_t(at) - shift;
            if (was >= std::int64_t(oldEnd)) {
                auto it = std::lower_bound(old.starts.begin() + std::ptrdiff_t(from + 1), old.starts.end(),
                                           std::uint32_t(was));
                if (it != old.starts.end() && std::int64_t(*it) == was) {
                    const std::size_t j = std::size_t(it - old.starts.begin());
                    if (std::uint8_t(old.styles[j] ^ delta) == st) {
                        resync = j;
                        return false;
                    }
                }
            }
        }
        nt.starts.push_back(at);
        nt.styles.push_back(st);
        return true;
    });
    // The lines before stay, the old ones from resync on move by shift.
    const std::size_t keepTo = resync != std::size_t(-1) ? resync : old.starts.size();
    ReplaceLines(old, from + 1, keepTo, nt);
    if (resync != std::size_t(-1)) {
        const std::size_t tail = from + 1 + nt.starts.size();
        if (shift != 0)
            for (std::size_t j = tail; j < old.starts.size(); ++j)
                old.starts[j] = std::uint32_t(std::int64_t(old.starts[j]) + shift);
        if (delta != 0)
            for (std::size_t j = tail; j < old.styles.size(); ++j) old.styles[j] ^= delta;
        // The breaker stopped before the end, so its style is not the final one; the edit's
        // difference is applied to the old value.
        p.xorStyle ^= delta;
    } else {
        p.xorStyle = std::uint8_t(br.Style() ^ paraStyle);
    }
    EditLines r;
    r.first = from;
    // The old and the new line where the change ends. On a resync the lines behind them are only
    // shifted, not laid out anew.
    r.oldEnd = resync != std::size_t(-1) ? keepTo : oldLines;
    r.newEnd = resync != std::size_t(-1) ? from + 1 + nt.starts.size() : old.starts.size();
    p.SetLines(std::uint32_t(old.starts.size()));
    p.layoutIdx = std::uint8_t(WidthIndex(paraStyle));
    store_.Set(loc, p);
    return r;
}

// Paragraphs are laid out independently once the style at each one's start is known: first every
// block's style switches, then every block from the style its predecessors leave.
void TextModel::LayoutAll() const
{
    const std::size_t blocks = store_.BlockCount();
    // hardware_concurrency may return 0 when the number is unknown, hence the 1.
    const unsigned threads = layoutThreads_ > 0 ? layoutThreads_ : std::max(1u, std::thread::hardware_concurrency());
    if (threads == 1 || blocks < 2) {
        std::uint8_t style = 0;
        store_.ForEach([&](Para& p) {
            LayoutPara(p, style);
            style ^= p.xorStyle;
        });
        return;
    }
    // start[b] becomes the style at the beginning of block b. The threads write to separate
    // elements, so they need no lock.
    std::vector<std::uint8_t> start(blocks + 1, 0);
    ForBlocks(blocks, threads, [&](std::size_t b) {
        std::uint8_t x = 0;
        store_.ForEachIn(b, [&x](const Para& p) {
            const ParaView v = View(p);
            x ^= std::uint8_t(XorOf(v.a) ^ XorOf(v.b));
        });
        start[b + 1] = x;
    });
    // Block switches of 1, 0 and 1 give the starting styles 0, 1 and 1. With these the blocks no
    // longer depend on each other.
    for (std::size_t b = 0; b < blocks; ++b) start[b + 1] ^= start[b];
    ForBlocks(blocks, threads, [&](std::size_t b) {
        std::uint8_t style = start[b];
        store_.ForEachIn(b, [&](Para& p) {
            LayoutPara(p, style);
            style ^= p.xorStyle;
        });
    });
}

void TextModel::EnsureLayout() const
{
    if (!layoutValid_) {
        LayoutAll();
        // LayoutAll changes the records without touching the sums, so they are all taken again
        // before any line is located.
        store_.Resum();
        layoutValid_ = true;
        checkFrom_ = -1;
        ++generation_;
        return;
    }
    if (checkFrom_ < 0) return;
    const std::int64_t from = checkFrom_;
    checkFrom_ = -1;
    if (from >= store_.ParaCount()) return;
    // An edit switched a style that changes widths: the text after it is laid out again where its
    // starting style no longer matches.
    Loc loc = store_.LocatePara(from);
    std::uint8_t style = store_.XorBefore(loc);
    bool any = false;
    do {
        Para p = store_.At(loc);
        // Every paragraph from here on is visited to carry the style along, but only those that
        // start in another width style are laid out. Their xorStyle stays the same, as their bytes
        // do.
        if (WidthIndex(style) != p.layoutIdx) {
            LayoutPara(p, style);
            store_.Set(loc, p);
            any = true;
        }
        style ^= p.xorStyle;
    } while (store_.Next(loc));
    if (any) {
        store_.Resum();
        ++generation_;
    }
}

// The table returned is either the paragraph's own or scratch_, which the next call for another
// paragraph overwrites. A caller must be done with one before asking for the next. The layout must
// be up to date.
const LineTable& TextModel::LinesOf(const Loc& loc) const
{
    const Para& p = store_.At(loc);
    if (p.isExt && p.ext->cached) return p.ext->table;
    if (scratchPara_ == loc.para && scratchGen_ == generation_) return scratch_;
    scratch_.starts.assign(1, 0);
    scratch_.styles.assign(1, 0);
    // A paragraph of one line needs no breaker: its table is the single start 0.
    if (wrapWidth_ > 0 && p.Lines() > 1) {
        const std::uint8_t style = store_.XorBefore(loc);
        LineBreaker br(metrics_, wrapWidth_, style, style, 0);
        FeedFrom(br, View(p), 0, [this](std::uint32_t at, std::uint8_t st) {
            scratch_.starts.push_back(at);
            scratch_.styles.push_back(st);
            return true;
        });
    }
    scratchPara_ = loc.para;
    scratchGen_ = generation_;
    return scratch_;
}

std::size_t TextModel::LineIndexIn(const LineTable& t, std::size_t off, bool atLineEnd) const
{
    std::size_t k = std::size_t(std::upper_bound(t.starts.begin(), t.starts.end(), std::uint32_t(off)) -
                                t.starts.begin()) - 1;
    if (atLineEnd && k > 0 && t.starts[k] == off) --k;
    return k;
}

std::int64_t TextModel::LineCount() const
{
    EnsureLayout();
    return store_.TotalLines();
}

TextModel::DisplayLine TextModel::Line(std::int64_t index) const
{
    EnsureLayout();
    // The store always has a paragraph, and a paragraph at least one line, so the range is never
    // empty.
    index = std::clamp<std::int64_t>(index, 0, store_.TotalLines() - 1);
    std::int64_t k = 0;
    const Loc loc = store_.LocateLine(index, &k);
    const LineTable& t = LinesOf(loc);
    const Para& p = store_.At(loc);
    DisplayLine l;
    const std::size_t kk = std::size_t(k);
    l.paragraph = loc.para;
    l.lineInParagraph = k;
    l.start = loc.start + t.starts[kk];
    l.lastOfParagraph = kk + 1 >= t.starts.size();
    // The last line runs to the end of the paragraph without its break; others end where the next
    // one starts.
    l.length = Pos(l.lastOfParagraph ? p.len : t.starts[kk + 1]) - Pos(t.starts[kk]);
    l.style = std::uint8_t(store_.XorBefore(loc) ^ t.styles[kk]);
    return l;
}

std::string TextModel::LineText(std::int64_t index) const
{
    if (index < 0 || index >= LineCount()) return {};
    const DisplayLine l = Line(index);
    return TextRange(l.start, l.start + l.length);
}

std::int64_t TextModel::LineOfPosition(Pos pos, bool atLineEnd) const
{
    EnsureLayout();
    pos = Snap(pos);
    const Loc loc = LocOf(pos);
    const LineTable& t = LinesOf(loc);
    return store_.LinesBefore(loc) + std::int64_t(LineIndexIn(t, std::size_t(pos - loc.start), atLineEnd));
}

std::int64_t TextModel::XInLine(const Loc& loc, const LineTable& t, std::size_t k, std::size_t off) const
{
    const ParaView v = View(store_.At(loc));
    std::uint8_t style = std::uint8_t(store_.XorBefore(loc) ^ t.styles[k]);
    const std::int32_t* table = metrics_.width[std::size_t(WidthIndex(style))].data();
    std::int64_t x = 0;
    // Starts at the line, not the paragraph, so tabs count from the left edge of the display line.
    // A style code takes no width but changes the table for the bytes after it.
    for (std::size_t i = t.starts[k]; i < off; ++i) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        switch (kByteKind[c]) {
        case kCode:
            style ^= StyleBitOf(c);
            table = metrics_.width[std::size_t(WidthIndex(style))].data();
            break;
        // To the next multiple of the tab: with 40, both 80 and 85 go to 120, so a tab always
        // moves on.
        case kTab: x = metrics_.tab > 0 ? (x / metrics_.tab + 1) * metrics_.tab : x + table[c]; break;
        default: x += table[c];
        }
    }
    return x;
}

std::int64_t TextModel::XOfPosition(Pos pos, bool atLineEnd) const
{
    EnsureLayout();
    pos = Snap(pos);
    const Loc loc = LocOf(pos);
    const LineTable& t = LinesOf(loc);
    const std::size_t off = std::size_t(pos - loc.start);
    return XInLine(loc, t, LineIndexIn(t, off, atLineEnd), off);
}

// At least 1, because PositionAtX divides by it.
std::int64_t TextModel::BlankWidth() const { return std::max<std::int64_t>(1, metrics_.width[0][' ']); }

Pos TextModel::PositionAtX(std::int64_t index, std::int64_t x, std::int64_t* virtualBlanks) const
{
    if (virtualBlanks) *virtualBlanks = 0;
    const DisplayLine l = Line(index);
    const Loc loc = store_.LocatePara(l.paragraph);
    const ParaView v = View(store_.At(loc));
    std::uint8_t style = l.style;
    const std::int32_t* table = metrics_.width[std::size_t(WidthIndex(style))].data();
    std::int64_t cur = 0;
    const std::size_t from = std::size_t(l.start - loc.start), to = from + std::size_t(l.length);
    for (std::size_t i = from; i < to; ++i) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        std::int64_t next = cur;
        switch (kByteKind[c]) {
        case kCode:
            style ^= StyleBitOf(c);
            table = metrics_.width[std::size_t(WidthIndex(style))].data();
            break;
        case kTab: next = metrics_.tab > 0 ? (cur / metrics_.tab + 1) * metrics_.tab : cur + table[c]; break;
        default: next = cur + table[c];
        }
        // The nearer side of a character wins. From 10 to 17 the limit is 10 + 4, so x = 13 gives
        // the position before it and x = 14 goes on. Bytes without width are passed over.
        if (next > cur && x < cur + (next - cur + 1) / 2) return loc.start + Pos(i);
        cur = next;
    }
    // Beyond the text the distance is rounded to whole blanks: 20 with a blank of 8 gives (20 + 4)
    // / 8 = 3.
    if (virtualBlanks && options_.Contains(pmoKeepColumnPos) && x > cur) {
        const std::int64_t bw = BlankWidth();
        *virtualBlanks = (x - cur + bw / 2) / bw;
    }
    // On a wrapped line this is also the start of the next one, so the caller needs atLineEnd to
    // stay on this line.
    return loc.start + Pos(to);
}

std::int64_t TextModel::LinesCount() const
{
    const std::int64_t n = LineCount();
    const Para& last = store_.At(store_.LocatePara(store_.ParaCount() - 1));
    // An empty last paragraph is not counted, so an empty text has 0 lines here although LineCount
    // gives 1.
    return last.len == 0 ? n - 1 : n;
}

void TextModel::DeleteLine(std::int64_t index)
{
    const Batch batch(*this);
    if (index < 0 || index >= LinesCount()) return;
    const DisplayLine l = Line(index);
    Pos to = l.start + l.length;
    // The break goes along only with the last line of a paragraph, and the last paragraph has none
    // to take. Deleting a wrapped line in the middle removes just its bytes.
    if (l.lastOfParagraph && l.paragraph + 1 < ParagraphCount()) to += 2;
    if (to > l.start) Edit(l.start, to, {});
    Collapse(l.start);
}

// ---- caret and selection ----

void TextModel::Collapse(Pos pos)
{
    // Opens no Batch, so the move is reported only if the caller has one open.
    caret_ = anchor_ = Snap(pos);
    virtual_ = 0;
    atLineEnd_ = false;
    goalX_ = -1;
}

void TextModel::SetSelection(Pos anchor, Pos caret)
{
    const Batch batch(*this);
    anchor_ = Snap(anchor);
    caret_ = Snap(caret);
    virtual_ = 0;
    atLineEnd_ = false;
    goalX_ = -1;
}

void TextModel::SetCaret(Pos pos, bool extend, std::int64_t virtualBlanks, bool atLineEnd)
{
    const Batch batch(*this);
    caret_ = Snap(pos);
    if (!extend) anchor_ = caret_;
    // Blanks beyond the end of a line exist only with this option; otherwise, and for negative
    // values, there are none.
    virtual_ = options_.Contains(pmoKeepColumnPos) ? std::max<std::int64_t>(0, virtualBlanks) : 0;
    atLineEnd_ = atLineEnd;
    goalX_ = -1;
}

void TextModel::SelectAll() { SetSelection(0, CharCount()); }

void TextModel::SelectWordAt(Pos pos)
{
    const Batch batch(*this);
    pos = Snap(pos);
    const Loc loc = LocOf(pos);
    const Para& p = store_.At(loc);
    const ParaView v = View(p);
    // Grows both ways up to a separator, or to an end of the paragraph, so a word never reaches
    // across a break. Between two separators nothing is found and only the caret is set.
    std::size_t s = std::size_t(pos - loc.start), e = s;
    while (s > 0 && !IsSeparator(static_cast<unsigned char>(v[s - 1]))) --s;
    while (e < p.len && !IsSeparator(static_cast<unsigned char>(v[e]))) ++e;
    if (s < e)
        SetSelection(loc.start + Pos(s), loc.start + Pos(e));
    else
        SetCaret(pos);
}

std::int64_t TextModel::CaretLine() const { return LineOfPosition(caret_, atLineEnd_); }

std::int64_t TextModel::CaretColumn() const
{
    EnsureLayout();
    const Loc loc = LocOf(caret_);
    const LineTable& t = LinesOf(loc);
    const std::size_t off = std::size_t(caret_ - loc.start);
    // Counted in bytes from the start of the display line, style codes included, plus the blanks
    // beyond the text.
    return std::int64_t(off - t.starts[LineIndexIn(t, off, atLineEnd_)]) + virtual_;
}

std::string TextModel::SelText() const
{
    const Pos s = SelStart(), e = SelEnd();
    // Reads no more than needed of a long selection. Should s + 256 fall inside a break, Snap
    // takes one byte off, which still leaves enough for 254.
    std::string t = TextRange(s, std::min(e, s + 256));
    if (t.size() > 254) t.resize(254);
    return t;
}

std::string TextModel::Selection() const { return TextRange(SelStart(), SelEnd()); }

void TextModel::SetSelText(std::string_view text) { InsertText(text.substr(0, std::min<std::size_t>(text.size(), 255))); }

void TextModel::InsertText(std::string_view text)
{
    const Batch batch(*this);
    if (!HasSelection() && text.empty()) return;
    // Converted first, because the caret goes behind the text as stored, which may be longer than
    // what was passed in.
    const std::string c = Canonical(text);
    const Pos s = SelStart();
    Edit(s, SelEnd(), c);
    Collapse(s + Pos(c.size()));
}

void TextModel::DeleteSelection()
{
    const Batch batch(*this);
    if (!HasSelection()) return;
    const Pos s = SelStart();
    Edit(s, SelEnd(), {});
    Collapse(s);
}

std::uint8_t TextModel::StyleAt(Pos pos) const
{
    EnsureLayout();
    pos = Snap(pos);
    const Loc loc = LocOf(pos);
    const LineTable& t = LinesOf(loc);
    const std::size_t off = std::size_t(pos - loc.start);
    // Walks from the start of the display line, whose style the table already knows, instead of
    // from the start of the paragraph. The byte at pos itself is not counted.
    const std::size_t k = LineIndexIn(t, off, false);
    std::uint8_t s = std::uint8_t(store_.XorBefore(loc) ^ t.styles[k]);
    const ParaView v = View(store_.At(loc));
    for (std::size_t i = t.starts[k]; i < off; ++i) s ^= StyleBitOf(static_cast<unsigned char>(v[i]));
    return s;
}

} // namespace memo
