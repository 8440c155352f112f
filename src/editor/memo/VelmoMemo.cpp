/*
 * Shows a text of bytes with style codes among them in a scrolling view, and turns keys, mouse and
 * clipboard into calls on model_. The model holds text, caret and line layout; its changes come
 * back through the observer to ModelChanged, which settles top_ and then repaints. top_ is the
 * first line wanted and shownTop_ the one the pixels on screen start with; ShowTop and ShowEdit
 * close the gap by moving pixels where that pays. Rebuild measures the widths that both the model
 * and the painter use, so it has to follow each change of font or code page view.
 */
#include "editor/memo/VelmoMemo.h"

#include "common/platform/CodePages.h"
#include "common/ui/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Bytes with no glyph of their own: drawn as a small box.
bool IsPlaceholder(unsigned char c) { return (c < 32 && c != '\t' && !memo::IsStyleCode(c)) || c == 127; }

QColor Aqua() { return QColor(0, 255, 255); }

// The typed character a key gives, as the message loop would make it; 0 for none.
char TypedChar(const QKeyEvent* e, bool dosView)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
    // Alt alone makes no character, but Ctrl with Alt goes on to the text of the event, since
    // AltGr can arrive as that pair.
    if (alt && !ctrl) return 0;
    const int key = e->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    // Ctrl with a letter gives its place in the alphabet: Ctrl+C is 3, Ctrl+V 22 and Ctrl+X 24,
    // the codes TVelmoMemo::TypeChar takes as copy, paste and cut.
    if (ctrl && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return char(key - Qt::Key_A + 1);
        if (key == Qt::Key_BracketLeft) return 27;
        if (key == Qt::Key_Backslash) return 28;
        if (key == Qt::Key_BracketRight) return 29;
        return 0;
    }
    const QString text = e->text();
    if (text.isEmpty()) return 0;
    const int b = (dosView ? CodePages::UnicodeToDosView : CodePages::UnicodeToAnsi)(text.at(0).unicode());
    return b < 0 ? 0 : char(b);
}

// A document of a million lines moves the slider by less than a pixel per line: the bar is drawn again only
// when what it shows changes.
class MemoScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override
    {
        // A change that leaves the slider as last painted does not reach the base class, which
        // would ask for a repaint. painted_ starts with -1, which Shows cannot return, so a change
        // before the first paint gets through.
        if (change != SliderOrientationChange && Shows() == painted_) return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override
    {
        painted_ = Shows();
        QScrollBar::paintEvent(event);
    }

private:
    // The slider's place and size, and whether the value stands at an end.
    std::pair<QRect, int> Shows() const
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        const QRect handle = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
        // 1 marks the lowest value and 2 the highest; an empty range is both and gives 3.
        return {handle, (value() == minimum() ? 1 : 0) | (value() == maximum() ? 2 : 0)};
    }
    std::pair<QRect, int> painted_{QRect(), -1};
};

} // namespace

// ---- TMemoLines ----

void TMemoLines::LoadFromFile(const std::string& fileName) { memo_.model_.LoadFromFile(fileName); }
void TMemoLines::LoadFromStream(TMemoStream& stream) { memo_.model_.LoadFromStream(stream); }

void TMemoLines::SaveToFile(const std::string& fileName) const { memo_.model_.SaveToFile(fileName); }
void TMemoLines::SaveToStream(TMemoStream& stream) const { memo_.model_.SaveToStream(stream); }
std::int64_t TMemoLines::Count() const { return memo_.model_.LinesCount(); }
std::string TMemoLines::Item(std::int64_t index) const { return memo_.model_.LineText(index); }

void TMemoLines::Delete(std::int64_t index) { memo_.model_.DeleteLine(index); }

// ---- the widget ----

TVelmoMemo::TVelmoMemo(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBar(new MemoScrollBar(Qt::Vertical, this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    // Every paint fills what it covers, so scrolling may move the pixels already drawn.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    color_ = palette().color(QPalette::Base);
    altFont_.Color = Aqua();
    altFont_.Pitch = TFontPitch::fpFixed;
    const int flash = QApplication::cursorFlashTime();
    // The flash time is a whole on and off cycle, so each state gets half: 1000 ms gives 500. A
    // time of zero or less still blinks, at 500 ms.
    blink_.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&blink_, &QTimer::timeout, this, &TVelmoMemo::BlinkCaret);
    dragScroll_.setInterval(50);
    // Each tick of a drag held above or below the view scrolls one line and stretches the
    // selection to the line that comes in. top_ has to change first, as PositionAt counts its rows
    // from it. Back inside the view a tick does nothing.
    connect(&dragScroll_, &QTimer::timeout, this, [this] {
        if (!dragging_) return dragScroll_.stop();
        const int h = viewport()->height();
        if (dragPoint_.y() < 0)
            top_ = std::max<std::int64_t>(0, top_ - 1);
        else if (dragPoint_.y() >= h)
            top_ = std::min<std::int64_t>(top_ + 1, std::max<std::int64_t>(0, model_.LineCount() - VisibleLines()));
        else
            return;
        std::int64_t vb = 0;
        bool atEnd = false;
        const memo::Pos pos = PositionAt(dragPoint_, &vb, &atEnd);
        const FollowCaret still(*this, false);
        model_.SetCaret(pos, true, vb, atEnd);
        ShowTop();
    });
    model_.SetObserver([this](const memo::TextChange& c) { ModelChanged(c); });
    Rebuild();
}

TVelmoMemo::~TVelmoMemo() = default;

// Eight faces cover bold, italic and the second font in all combinations. Underline and highlight
// have no face of their own; PaintGlyphRuns and PaintBackgrounds add them.
const TVelmoMemo::Face& TVelmoMemo::FaceFor(std::uint8_t style) const
{
    return faces_[std::size_t(memo::WidthIndex(style))];
}

// Measures all 256 bytes in each face and hands the widths to the model. Must run after a change
// of font_, altFont_ or dosView_; until then faces, widths and line breaks are those of the old
// setting.
void TVelmoMemo::Rebuild()
{
    terminal_ = font_.Name == "Terminal";
    const QFont base = ResolveFont(font_);
    const QFont alt = ResolveFont(altFont_);
    const QFontMetrics bm(base);
    avgCharWidth_ = std::max(1, bm.averageCharWidth());
    lineHeight_ = std::max(1, bm.height());
    memo::Metrics metrics;
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t style = memo::StyleOfWidthIndex(i);
        Face& face = faces_[std::size_t(i)];
        QFont f = (style & memo::kStyleAltFont) ? alt : base;
        if (style & memo::kStyleBold) f.setBold(true);
        if (style & memo::kStyleItalic) f.setItalic(true);
        face.font = f;
        face.raw = QRawFont::fromFont(f);
        face.ascent = QFontMetrics(f).ascent();
        const QFontMetricsF fm(f);
        const int placeholder = QFontMetrics(f).averageCharWidth() * kUnit;
        for (int c = 0; c < 256; ++c) {
            const unsigned char b = static_cast<unsigned char>(c);
            int w = 0;
            // Glyph 0 stays for a byte the raw font cannot draw. PaintGlyphRuns then falls back to
            // drawText, so the width comes from the font metrics instead of the raw advances. Tabs
            // and style codes keep width 0.
            face.glyph[std::size_t(c)] = 0;
            if (IsPlaceholder(b)) {
                w = placeholder;
            } else if (!memo::IsStyleCode(b) && b != '\t') {
                const char16_t u = ui::ShownChar(b, terminal_, dosView_);
                const QChar ch(u);
                quint32 g = 0;
                if (face.raw.isValid() && face.raw.supportsCharacter(ch)) {
                    const QList<quint32> gs = face.raw.glyphIndexesForString(QString(ch));
                    if (!gs.isEmpty()) g = gs.front();
                }
                if (g) {
                    const QList<QPointF> adv = face.raw.advancesForGlyphIndexes(QList<quint32>{g});
                    // Widths are whole numbers of 1/kUnit pixel, so positions along a line add up
                    // without floating point error; Px turns them back into pixels.
                    w = adv.isEmpty() ? 0 : int(std::lround(adv.front().x() * kUnit));
                } else {
                    w = int(std::lround(fm.horizontalAdvance(ch) * kUnit));
                }
                face.glyph[std::size_t(c)] = g;
            }
            face.width[std::size_t(c)] = w;
            // The model gets the same number the painter uses, so that caret, selection and glyphs
            // meet at the same x.
            metrics.width[std::size_t(i)][std::size_t(c)] = w;
        }
    }
    // Tab stops stand eight average characters of the base font apart: with an average of 7
    // pixels, every 56.
    metrics.tab = 8 * avgCharWidth_ * kUnit;
    model_.SetMetrics(metrics);
    model_.SetWrapWidth(std::int64_t(std::max(1, viewport()->width() - LeftMargin - RightMargin)) * kUnit);
}

// Whole lines only, but at least one: a height of 100 with lines of 16 gives 6. Rows counts the
// cut line at the bottom too and gives 7.
int TVelmoMemo::VisibleLines() const { return std::max(1, viewport()->height() / lineHeight_); }

// Fits top_ to the present line count and copies it to the bar. It repaints nothing in the
// viewport, so the caller has to follow with ShowTop or an update.
void TVelmoMemo::UpdateScrollBar()
{
    QScrollBar* sb = verticalScrollBar();
    const std::int64_t lines = model_.LineCount();
    const int vis = VisibleLines();
    const std::int64_t maxTop = std::max<std::int64_t>(0, lines - vis);
    top_ = std::clamp<std::int64_t>(top_, 0, maxTop);
    // Without the block, setValue would come back through scrollContentsBy. That would call
    // ShowTop before ShowEdit has worked out its moves, and would cut a top_ above INT32_MAX down
    // to the bar's int.
    const QSignalBlocker block(sb);
    sb->setRange(0, int(std::min<std::int64_t>(maxTop, INT32_MAX)));
    sb->setPageStep(vis);
    sb->setSingleStep(1);
    sb->setValue(int(std::min<std::int64_t>(top_, INT32_MAX)));
}

void TVelmoMemo::KeepCaretVisible()
{
    const std::int64_t line = model_.CaretLine();
    const int vis = VisibleLines();
    if (line < top_)
        top_ = line;
    else if (line >= top_ + vis)
        top_ = line - vis + 1;
    UpdateScrollBar();
}

void TVelmoMemo::ScrollCaretIntoView()
{
    KeepCaretVisible();
    ShowTop();
}

void TVelmoMemo::scrollContentsBy(int, int)
{
    top_ = verticalScrollBar()->value();
    ShowTop();
}

void TVelmoMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    model_.SetWrapWidth(std::int64_t(std::max(1, viewport()->width() - LeftMargin - RightMargin)) * kUnit);
    UpdateScrollBar();
    // The whole viewport is drawn anew, so no old pixels are left to move and shownTop_ can simply
    // catch up.
    shownTop_ = top_;
    viewport()->update();
}

int TVelmoMemo::Rows() const { return viewport()->height() / lineHeight_ + 1; }

// Moving more than half the view costs about as much as drawing it.
bool TVelmoMemo::WorthMoving(std::int64_t rows) const { return std::abs(rows) <= Rows() / 2; }

// Brings the pixels on screen to the first line top_: moved when most of them stay, else drawn anew.
void TVelmoMemo::ShowTop()
{
    const std::int64_t d = top_ - shownTop_;
    if (d == 0) return;
    shownTop_ = top_;
    if (!WorthMoving(d)) {
        viewport()->update();
        return;
    }
    MoveRows(0, Rows(), -d);
}

// Moves the pixels of rows [from, to) by d rows; the rows this uncovers are drawn anew.
void TVelmoMemo::MoveRows(std::int64_t from, std::int64_t to, std::int64_t d)
{
    const std::int64_t rows = Rows();
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, rows);
    if (from >= to || d == 0) return;
    // The scrolled strip spans the rows both before and after the move. Rows 3 to 9 going down by
    // 2 need the strip from 3 up to, not including, 12; the scroll leaves 3 and 4 to be drawn.
    const std::int64_t r0 = std::max<std::int64_t>(0, std::min(from, from + d));
    const std::int64_t r1 = std::min(rows, std::max(to, to + d));
    const int y0 = int(r0) * lineHeight_, y1 = std::min(viewport()->height(), int(r1) * lineHeight_);
    if (y1 <= y0) return;
    const int dy = int(d) * lineHeight_;
    viewport()->scroll(0, dy, QRect(0, y0, viewport()->width(), y1 - y0));
    // The caret drawn into these pixels moved with them. Its rectangle must follow, or
    // ModelChanged would wipe the wrong place and leave a stray caret behind.
    if (paintedCaret_.top() >= int(from) * lineHeight_ && paintedCaret_.top() < int(to) * lineHeight_)
        paintedCaret_.translate(0, dy);
}

void TVelmoMemo::UpdateLines(std::int64_t first, std::int64_t last)
{
    const std::int64_t r0 = std::max<std::int64_t>(first - top_, 0);
    const std::int64_t r1 = std::min<std::int64_t>(last - top_, Rows() - 1);
    if (r0 > r1) return;
    viewport()->update(QRect(0, int(r0) * lineHeight_, viewport()->width(), int(r1 - r0 + 1) * lineHeight_));
}

// After an edit the lines before it moved with the view, the lines after it also by the lines the edit
// added. The pixels of both move, in an order in which neither covers the other's before it moves.
void TVelmoMemo::ShowEdit(const memo::TextChange& c)
{
    const std::int64_t dTop = top_ - shownTop_;
    const std::int64_t first = c.firstLine - shownTop_;  // rows on screen now
    const std::int64_t oldEnd = c.endLine - c.lineShift - shownTop_;
    const std::int64_t below = c.lineShift - dTop;
    shownTop_ = top_;
    // After a restyling the lines below are drawn to the bottom of the view instead of moved, as
    // their look may have changed too.
    const bool moveBelow = !c.restyled && oldEnd < Rows();
    if (!WorthMoving(dTop) || (moveBelow && !WorthMoving(below))) {
        viewport()->update();
        return;
    }
    auto above = [&] { MoveRows(0, first, -dTop); };
    auto after = [&] {
        if (moveBelow) MoveRows(oldEnd, Rows(), below);
    };
    // With dTop -2, first 5 and oldEnd 6, rows 0 to 4 go to 2 to 6 and would cover row 6, which
    // belongs to the lower part, so that part has to move first.
    if (dTop >= 0) {
        above();
        after();
    } else {
        after();
        above();
    }
    UpdateLines(c.firstLine, c.restyled ? top_ + Rows() : std::max(c.endLine - 1, c.firstLine));
}

// The one place the view follows the model: scroll, then repaint what the change touched.
void TVelmoMemo::ModelChanged(const memo::TextChange& c)
{
    if (deferChanges_) {
        deferredWhole_ = true;
        deferredReload_ = deferredReload_ || c.reloaded;
        return;
    }
    caretOn_ = true;
    if (hasFocus()) blink_.start();
    if (c.reloaded) top_ = 0;
    // Comes before other uses of top_: the text may have become shorter and left it past the last
    // page.
    UpdateScrollBar();
    if (c.whole) {
        shownTop_ = top_;
        viewport()->update();
        return;
    }
    // Runs before ShowEdit and ShowTop, which need the final top_ to work out how far the pixels
    // go.
    if (follow_ && (c.text || c.caretMoved)) KeepCaretVisible();
    if (c.text)
        ShowEdit(c);
    else
        ShowTop();
    if (c.selectionChanged && (c.hadSelection || model_.HasSelection())) {
        UpdateLines(c.oldSelFirst, c.oldSelLast);
        UpdateLines(c.selFirst, c.selLast);
    }
    // The caret is cleared where it was last painted and drawn where it is now, each with one
    // pixel to spare at the sides.
    viewport()->update(paintedCaret_.adjusted(-1, 0, 1, 0));
    viewport()->update(CaretRect().adjusted(-1, 0, 1, 0));
}

QRect TVelmoMemo::CaretRect() const
{
    const std::int64_t line = model_.CaretLine();
    const int y = int((line - top_) * lineHeight_);
    const std::int64_t x = model_.XOfPosition(model_.Caret(), model_.CaretAtLineEnd()) +
                           model_.VirtualBlanks() * model_.BlankWidth();
    const int px = LeftMargin + int(x / kUnit);
    int w = 2;
    if (model_.Overwrite() && model_.Options().Contains(pmoWideOverwriteCaret)) {
        const std::string after = model_.TextRange(model_.Caret(), model_.Caret() + 1);
        // At the end of the text or before a line end the caret is as wide as a blank. A tab or a
        // style code has width 0 in the table, so there it stays 2 pixels wide.
        const unsigned char c = after.empty() || after[0] == '\r' ? ' ' : static_cast<unsigned char>(after[0]);
        w = std::max(2, FaceFor(model_.CaretStyle()).width[c] / kUnit);
    }
    return QRect(px, y, w, lineHeight_);
}

double TVelmoMemo::Px(std::int64_t units) { return LeftMargin + double(units) / kUnit; }

// Fills xs with one entry more than there are bytes, so that xs[i + 1] - xs[i] is the width of
// byte i, also for the last one.
void TVelmoMemo::LayOutRow(std::int64_t index, RowGeometry& row) const
{
    row.line = model_.Line(index);
    const memo::TextModel::DisplayLine& dl = row.line;
    row.bytes = model_.TextRange(dl.start, dl.start + dl.length);
    row.xs.assign(row.bytes.size() + 1, 0);
    row.styles.assign(row.bytes.size(), 0);
    std::uint8_t style = dl.style;
    const std::int64_t tab = model_.GetMetrics().tab;
    std::int64_t x = 0;
    for (std::size_t i = 0; i < row.bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(row.bytes[i]);
        row.xs[i] = x;
        // Each code flips its bit, so the second of a pair ends the style. The code itself already
        // counts in the new style.
        if (memo::IsStyleCode(c)) style ^= memo::StyleBitOf(c);
        row.styles[i] = style;
        // A tab goes to the next stop even when x stands on one: with stops 56 apart, 56 and 60
        // both go to 112.
        if (c == '\t')
            x = tab > 0 ? (x / tab + 1) * tab : x;
        else
            x += FaceFor(style).width[c];
    }
    row.xs[row.bytes.size()] = x;
}

namespace {

// Half open: the byte at to is not selected. show is false for a memo without the focus, and then
// nothing is.
bool Selected(const memo::TextModel::DisplayLine& dl, std::size_t i, bool show, memo::Pos from, memo::Pos to)
{
    const memo::Pos at = dl.start + memo::Pos(i);
    return show && at >= from && at < to;
}

} // namespace

// The selection, and highlighted text on the window colour.
void TVelmoMemo::PaintBackgrounds(QPainter& p, const RowGeometry& row, int y, const PaintColors& k) const
{
    const memo::TextModel::DisplayLine& dl = row.line;
    for (std::size_t i = 0; i < row.bytes.size(); ++i) {
        const QRectF cell(Px(row.xs[i]), y, double(row.xs[i + 1] - row.xs[i]) / kUnit, lineHeight_);
        if (Selected(dl, i, k.showSel, k.selFrom, k.selTo))
            p.fillRect(cell, k.selBack);
        else if (row.styles[i] & memo::kStyleHighlight)
            p.fillRect(cell, k.highBack);
    }
    // A selection that runs past a paragraph's end shows a block of one average character after
    // its text, so a selected empty paragraph can be seen too.
    const memo::Pos end = dl.start + dl.length;
    if (dl.lastOfParagraph && k.showSel && end >= k.selFrom && end < k.selTo)
        p.fillRect(QRectF(Px(row.xs.back()), y, avgCharWidth_, lineHeight_), k.selBack);
}

// Glyphs in runs of one face and colour; placeholders and bytes the face lacks one by one.
void TVelmoMemo::PaintGlyphRuns(QPainter& p, const RowGeometry& row, int y, const PaintColors& k) const
{
    const memo::TextModel::DisplayLine& dl = row.line;
    const std::string& bytes = row.bytes;
    // One baseline for the whole row, so that faces of different ascent stand level.
    const int baseline = y + faces_[0].ascent;
    auto selected = [&](std::size_t i) { return Selected(dl, i, k.showSel, k.selFrom, k.selTo); };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (memo::IsStyleCode(c) || c == '\t') {
            ++i;
            continue;
        }
        const std::uint8_t st = row.styles[i];
        const Face& face = FaceFor(st);
        const bool sel = selected(i);
        const QColor color = sel                              ? k.selText
                             : (st & memo::kStyleHighlight) ? QColor(255, 0, 0)
                             : (st & memo::kStyleAltFont)   ? altFont_.Color
                                                            : font_.Color;
        p.setPen(color);
        p.setBrush(Qt::NoBrush);
        if (IsPlaceholder(c)) {
            const double w = double(row.xs[i + 1] - row.xs[i]) / kUnit;
            p.drawRect(QRectF(Px(row.xs[i]) + 1, y + 2, std::max(1.0, w - 3), lineHeight_ - 5));
            ++i;
            continue;
        }
        // drawText may borrow the character from another font, which a glyph run cannot do.
        if (face.glyph[c] == 0) {
            p.setFont(face.font);
            const char16_t u = ui::ShownChar(c, terminal_, dosView_);
            p.drawText(QPointF(Px(row.xs[i]), baseline), QString(QChar(u)));
            ++i;
            continue;
        }
        QList<quint32> glyphs;
        QList<QPointF> positions;
        std::size_t j = i;
        // The byte at i passes each of these tests, so a run holds at least one glyph and the
        // outer loop moves on.
        for (; j < bytes.size(); ++j) {
            const unsigned char d = static_cast<unsigned char>(bytes[j]);
            if (memo::IsStyleCode(d) || d == '\t' || IsPlaceholder(d) || row.styles[j] != st || selected(j) != sel ||
                FaceFor(row.styles[j]).glyph[d] == 0)
                break;
            glyphs.push_back(face.glyph[d]);
            // Each glyph gets its place from xs rather than from the font's own advances, so it
            // stands where the caret and the cells are.
            positions.push_back(QPointF(Px(row.xs[j]), baseline));
        }
        QGlyphRun run;
        run.setRawFont(face.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        p.drawGlyphRun(QPointF(0, 0), run);
        const bool underline = (st & memo::kStyleUnderline) || font_.Underline;
        if (underline || font_.StrikeOut) {
            const QFontMetricsF fm(face.font);
            const double x0 = Px(row.xs[i]), x1 = Px(row.xs[j]);
            const double lw = std::max(1.0, fm.lineWidth());
            if (underline) p.fillRect(QRectF(x0, baseline + fm.underlinePos(), x1 - x0, lw), color);
            if (font_.StrikeOut) p.fillRect(QRectF(x0, baseline - fm.strikeOutPos(), x1 - x0, lw), color);
        }
        i = j;
    }
}

// Only the rows the event asks for are drawn.
void TVelmoMemo::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect area = event->rect();
    // Needed on every paint, since WA_OpaquePaintEvent stops Qt from clearing the area first.
    p.fillRect(area, color_);
    PaintColors k;
    // The selection shows only with the focus; focusInEvent and focusOutEvent repaint the whole
    // viewport for that.
    k.showSel = hasFocus() && model_.HasSelection();
    k.selFrom = model_.SelStart();
    k.selTo = model_.SelEnd();
    k.selBack = palette().color(QPalette::Active, QPalette::Highlight);
    k.selText = palette().color(QPalette::Active, QPalette::HighlightedText);
    k.highBack = palette().color(QPalette::Active, QPalette::Base);
    const std::int64_t count = model_.LineCount();
    const int firstRow = std::max(0, area.top() / lineHeight_);
    const int lastRow = std::min(Rows() - 1, area.bottom() / lineHeight_);
    RowGeometry row;
    for (int r = firstRow; r <= lastRow && top_ + r < count; ++r) {
        LayOutRow(top_ + r, row);
        // The whole row's backgrounds go first, or a cell could cut off a glyph that reaches over
        // from its neighbour.
        PaintBackgrounds(p, row, r * lineHeight_, k);
        PaintGlyphRuns(p, row, r * lineHeight_, k);
    }
    paintedCaret_ = CaretRect();
    if (hasFocus() && caretOn_) {
        // Xor with white inverts what lies beneath, so the caret shows on text and selection
        // alike. It has to come last and once for each paint, as a second fill would undo the
        // first.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(paintedCaret_, Qt::white);
    }
}

void TVelmoMemo::BlinkCaret()
{
    caretOn_ = !caretOn_;
    viewport()->update(CaretRect().adjusted(-1, 0, 1, 0));
}

void TVelmoMemo::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    caretOn_ = true;
    blink_.start();
    viewport()->update();
}

void TVelmoMemo::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

bool TVelmoMemo::focusNextPrevChild(bool) { return false; }

bool TVelmoMemo::event(QEvent* event)
{
    // Tab types a tab rather than moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// ---- keys ----

bool TVelmoMemo::HandleKey(QKeyEvent* e)
{
    using Motion = memo::TextModel::Motion;
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier, alt = mods & Qt::AltModifier;
    auto move = [&](Motion m, std::int64_t lines = 1) {
        model_.Move(m, shift, lines);
        return true;
    };
    switch (e->key()) {
    case Qt::Key_Left: return move(ctrl ? Motion::WordLeft : Motion::Left);
    case Qt::Key_Right: return move(ctrl ? Motion::WordRight : Motion::Right);
    case Qt::Key_Up: return move(Motion::Up);
    case Qt::Key_Down: return move(Motion::Down);
    case Qt::Key_Home: return move(ctrl ? Motion::TextStart : Motion::Home);
    case Qt::Key_End: return move(ctrl ? Motion::TextEnd : Motion::End);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int vis = VisibleLines();
        const bool up = e->key() == Qt::Key_PageUp;
        // The view pages before the caret moves. With 100 lines, 30 visible and top_ 60, Page Down
        // stops at 70, the last full page.
        const std::int64_t maxTop = std::max<std::int64_t>(0, model_.LineCount() - vis);
        top_ = std::clamp<std::int64_t>(up ? top_ - vis : top_ + vis, 0, maxTop);
        return move(up ? Motion::PageUp : Motion::PageDown, vis);
    }
    case Qt::Key_Insert:
        if (shift)
            PasteFromClipboard();
        else if (ctrl)
            CopyToClipboard();
        else if (model_.Options().Contains(pmoInsertKeyActive))
            model_.SetOverwrite(!model_.Overwrite());
        return true;
    case Qt::Key_Delete:
        if (shift) {
            if (model_.HasSelection())
                CutToClipboard();
            else
                model_.ShiftDeleteKey();
        } else if (ctrl) {
            model_.DeleteToLineEnd();
        } else {
            model_.DeleteKey();
        }
        return true;
    case Qt::Key_Backspace:
        if (ctrl)
            model_.DeleteWordBack();
        else
            model_.BackspaceKey();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (alt) return false;
        model_.InsertTab();
        return true;
    default: break;
    }
    // Only Ctrl without Alt makes a shortcut, so characters typed with AltGr get through.
    if (!ctrl || alt) return false;
    switch (e->key()) {
    case Qt::Key_B: ToggleBold(); return true;
    case Qt::Key_I: ToggleItalic(); return true;
    case Qt::Key_U: ToggleUnderline(); return true;
    case Qt::Key_H: ToggleHighlight(); return true;
    case Qt::Key_F: ToggleAltFont(); return true;
    case Qt::Key_T: model_.InsertTab(); return true;
    case Qt::Key_P: model_.InsertPageBreak(); return true;
    case Qt::Key_Z:
        if (shift)
            model_.Redo();
        else
            model_.Undo();
        return true;
    default: return false;
    }
}

void TVelmoMemo::TypeChar(char c)
{
    if (OnKeyPress) OnKeyPress(c);
    switch (static_cast<unsigned char>(c)) {
    case 3: CopyToClipboard(); break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    default: model_.TypeChar(c);
    }
}

void TVelmoMemo::keyPressEvent(QKeyEvent* e)
{
    // Both steps run for one key press. Ctrl+B toggles bold and still passes 2 to TypeChar, while
    // Ctrl+C is not among the keys of HandleKey and copies only through its character 3.
    const bool handled = HandleKey(e);
    const char c = TypedChar(e, dosView_);
    if (c != 0) TypeChar(c);
    if (!handled && c == 0) {
        e->ignore();
        return;
    }
    e->accept();
    ShowTop();  // Page Up and Page Down move the view even where the caret cannot follow
}

// ---- mouse ----

memo::Pos TVelmoMemo::PositionAt(const QPoint& point, std::int64_t* virtualBlanks, bool* atLineEnd) const
{
    const std::int64_t count = model_.LineCount();
    // Above the view is row -1 by a test of its own: -5 / 16 is 0 in C++ and would give the top
    // row instead of the line above it.
    const std::int64_t row = point.y() < 0 ? -1 : point.y() / lineHeight_;
    // Needs a model with at least one line, since the upper limit is count - 1.
    const std::int64_t line = std::clamp<std::int64_t>(top_ + row, 0, count - 1);
    const std::int64_t x = std::int64_t(point.x() - LeftMargin) * kUnit;
    const memo::Pos pos = model_.PositionAtX(line, std::max<std::int64_t>(0, x), virtualBlanks);
    // Where a paragraph wraps, the end of one line and the start of the next are the same
    // position. The flag tells them apart, so a click behind the last word can keep the caret on
    // the clicked line.
    const memo::TextModel::DisplayLine dl = model_.Line(line);
    *atLineEnd = pos == dl.start + dl.length && !dl.lastOfParagraph;
    return pos;
}

void TVelmoMemo::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    std::int64_t vb = 0;
    bool atEnd = false;
    const memo::Pos pos = PositionAt(e->position().toPoint(), &vb, &atEnd);
    // Keeps the view still during the click. Otherwise a click on the cut line at the bottom would
    // scroll the text under the pointer, as KeepCaretVisible counts whole lines only.
    const FollowCaret still(*this, false);
    model_.SetCaret(pos, e->modifiers() & Qt::ShiftModifier, vb, atEnd);
    dragging_ = true;
}

void TVelmoMemo::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    dragPoint_ = e->position().toPoint();
    std::int64_t vb = 0;
    bool atEnd = false;
    const memo::Pos pos = PositionAt(dragPoint_, &vb, &atEnd);
    const FollowCaret still(*this, false);
    model_.SetCaret(pos, true, vb, atEnd);
    if (dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height()) {
        // Starting a running timer would begin its interval again, and a mouse in motion could
        // hold off every tick.
        if (!dragScroll_.isActive()) dragScroll_.start();
    } else {
        dragScroll_.stop();
    }
}

void TVelmoMemo::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        dragging_ = false;
        dragScroll_.stop();
    }
}

void TVelmoMemo::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    std::int64_t vb = 0;
    bool atEnd = false;
    const FollowCaret still(*this, false);
    model_.SelectWordAt(PositionAt(e->position().toPoint(), &vb, &atEnd));
    // Ends the drag, or a small move before the release would stretch the selection from the word
    // to the pointer.
    dragging_ = false;
}

// ---- operations ----

bool TVelmoMemo::Modified() const { return model_.Modified(); }
void TVelmoMemo::SetModified(bool modified) { model_.SetModified(modified); }

bool TVelmoMemo::TranslateText(const unsigned char (&table)[256], bool dosView)
{
    // One report for both steps, so that the text is laid out once, for the view it is shown in.
    deferChanges_ = true;
    deferredWhole_ = deferredReload_ = false;
    const bool done = model_.TranslateBytes(table);
    // The view changes only along with the bytes: a refused table leaves both as they were.
    if (done) SetDosView(dosView);
    // Has to be off before ModelChanged below, which would otherwise just note the report again.
    deferChanges_ = false;
    if (deferredWhole_) {
        memo::TextChange c;
        c.whole = true;
        c.reloaded = deferredReload_;
        ModelChanged(c);
    }
    return done;
}

void TVelmoMemo::Clear()
{
    model_.Clear();
}

std::int64_t TVelmoMemo::LineCount() const { return model_.LineCount(); }
std::int64_t TVelmoMemo::CharCount() const { return model_.CharCount(); }
std::int64_t TVelmoMemo::CaretLine() const { return model_.CaretLine(); }
std::int64_t TVelmoMemo::CaretColumn() const { return model_.CaretColumn(); }

std::string TVelmoMemo::SelText() const { return model_.SelText(); }

void TVelmoMemo::SetSelText(const std::string& text)
{
    model_.SetSelText(text);
}

std::int64_t TVelmoMemo::SelStart() const { return model_.SelStart(); }
std::int64_t TVelmoMemo::SelLength() const { return model_.SelLength(); }

void TVelmoMemo::SetSelStart(std::int64_t pos)
{
    model_.SetCaret(pos);
}

void TVelmoMemo::SetSelLength(std::int64_t length)
{
    // Counts from the present selection start, so SetSelStart has to be called before this, not
    // after.
    const memo::Pos s = model_.SelStart();
    model_.SetSelection(s, s + length);
}

void TVelmoMemo::CopyToClipboard()
{
    if (!model_.HasSelection()) return;
    QGuiApplication::clipboard()->setText(dosView_ ? ui::FromDosView(model_.Selection()) : ui::FromAnsi(model_.Selection()));
}

void TVelmoMemo::CutToClipboard()
{
    if (!model_.HasSelection()) return;
    CopyToClipboard();
    model_.DeleteSelection();
}

void TVelmoMemo::PasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return;
    std::string bytes = dosView_ ? ui::ToDosView(data->text()) : ui::ToAnsi(data->text());
    // Text from the other programs of this system has LF line ends: each is a line end here too.
    if (bytes.find('\r') == std::string::npos && bytes.find('\n') != std::string::npos) {
        std::string crlf;
        crlf.reserve(bytes.size() + bytes.size() / 16);
        for (char c : bytes) {
            // A line feed between a and b becomes CR LF. Text that holds even one CR skips this
            // and goes in as it is.
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        bytes.swap(crlf);
    }
    model_.InsertText(bytes);
}

void TVelmoMemo::SelectAll()
{
    model_.SelectAll();
}

bool TVelmoMemo::SearchText(const std::string& pattern, bool down, bool matchCase, bool wholeWord)
{
    // The view stays where it is, even if the match lies outside it; ScrollCaretIntoView brings it
    // in.
    const FollowCaret still(*this, false);
    return model_.SearchText(pattern, down, matchCase, wholeWord);
}

void TVelmoMemo::Undo()
{
    model_.Undo();
}

void TVelmoMemo::Redo()
{
    model_.Redo();
}

bool TVelmoMemo::UndoAvailable() const { return model_.UndoAvailable(); }
bool TVelmoMemo::RedoAvailable() const { return model_.RedoAvailable(); }

void TVelmoMemo::ToggleStyleCode(unsigned char code)
{
    model_.ToggleStyleCode(code);
}

void TVelmoMemo::ToggleBold() { ToggleStyleCode(memo::kCodeBold); }
void TVelmoMemo::ToggleItalic() { ToggleStyleCode(memo::kCodeItalic); }
void TVelmoMemo::ToggleUnderline() { ToggleStyleCode(memo::kCodeUnderline); }
void TVelmoMemo::ToggleHighlight() { ToggleStyleCode(memo::kCodeHighlight); }
void TVelmoMemo::ToggleAltFont() { ToggleStyleCode(memo::kCodeAltFont); }
std::uint8_t TVelmoMemo::CaretStyle() const { return model_.CaretStyle(); }

TMemoOptions TVelmoMemo::Options() const { return model_.Options(); }

void TVelmoMemo::SetOptions(TMemoOptions options)
{
    model_.SetOptions(options);
    viewport()->update();
}

bool TVelmoMemo::Overwrite() const { return model_.Overwrite(); }

void TVelmoMemo::SetOverwrite(bool overwrite) { model_.SetOverwrite(overwrite); }

void TVelmoMemo::SetFont(const TMemoFont& font)
{
    font_ = font;
    Rebuild();
}

void TVelmoMemo::SetDosView(bool on)
{
    // Saves measuring and laying out everything again for a value that is already set.
    if (on == dosView_) return;
    dosView_ = on;
    Rebuild();
}

void TVelmoMemo::SetAltFont(const TMemoFont& font)
{
    altFont_ = font;
    Rebuild();
}

void TVelmoMemo::SetColor(const QColor& color)
{
    // No width depends on the colour, so a repaint will do without Rebuild.
    color_ = color;
    viewport()->update();
}

void TVelmoMemo::SetFocus() { setFocus(Qt::OtherFocusReason); }
bool TVelmoMemo::Focused() const { return hasFocus(); }

std::size_t TVelmoMemo::UndoMaxSpace() const { return model_.UndoMaxSpace(); }
void TVelmoMemo::SetUndoMaxSpace(std::size_t bytes) { model_.SetUndoMaxSpace(bytes); }
const std::string& TVelmoMemo::Separators() const { return model_.Separators(); }
void TVelmoMemo::SetSeparators(const std::string& separators) { model_.SetSeparators(separators); }
