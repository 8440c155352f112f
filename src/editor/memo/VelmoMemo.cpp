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
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Bytes with no glyph of their own: drawn as a small box.
bool IsPlaceholder(unsigned char c) { return (c < 32 && c != '\t' && !memo::IsStyleCode(c)) || c == 127; }

QColor Aqua() { return QColor(0, 255, 255); }

// The typed character a key gives, as the message loop would make it; 0 for none.
char TypedChar(const QKeyEvent* e, bool dosView)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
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

} // namespace

// ---- TMemoLines ----

// A load replaces the whole text: the view goes back to the top whether it succeeded or not.
template <class Load>
static void ReloadInto(TVelmoMemo& memo, std::int64_t& top, void (TVelmoMemo::*refresh)(bool), Load&& load)
{
    try {
        load();
    } catch (...) {
        top = 0;
        (memo.*refresh)(false);
        throw;
    }
    top = 0;
    (memo.*refresh)(false);
}

void TMemoLines::LoadFromFile(const std::string& fileName)
{
    ReloadInto(memo_, memo_.top_, &TVelmoMemo::Refresh, [&] { memo_.model_.LoadFromFile(fileName); });
}

void TMemoLines::LoadFromStream(TMemoStream& stream)
{
    ReloadInto(memo_, memo_.top_, &TVelmoMemo::Refresh, [&] { memo_.model_.LoadFromStream(stream); });
}

void TMemoLines::SaveToFile(const std::string& fileName) const { memo_.model_.SaveToFile(fileName); }
void TMemoLines::SaveToStream(TMemoStream& stream) const { memo_.model_.SaveToStream(stream); }
std::int64_t TMemoLines::Count() const { return memo_.model_.LinesCount(); }
std::string TMemoLines::Item(std::int64_t index) const { return memo_.model_.LineText(index); }

void TMemoLines::Delete(std::int64_t index)
{
    memo_.model_.DeleteLine(index);
    memo_.Refresh();
}

// ---- the widget ----

TVelmoMemo::TVelmoMemo(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    color_ = palette().color(QPalette::Base);
    altFont_.Color = Aqua();
    altFont_.Pitch = TFontPitch::fpFixed;
    const int flash = QApplication::cursorFlashTime();
    blink_.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&blink_, &QTimer::timeout, this, &TVelmoMemo::BlinkCaret);
    dragScroll_.setInterval(50);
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
        model_.SetCaret(pos, true, vb, atEnd);
        Refresh(false);
    });
    Rebuild();
}

TVelmoMemo::~TVelmoMemo() = default;

const TVelmoMemo::Face& TVelmoMemo::FaceFor(std::uint8_t style) const
{
    return faces_[std::size_t(memo::WidthIndex(style))];
}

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
                    w = adv.isEmpty() ? 0 : int(std::lround(adv.front().x() * kUnit));
                } else {
                    w = int(std::lround(fm.horizontalAdvance(ch) * kUnit));
                }
                face.glyph[std::size_t(c)] = g;
            }
            face.width[std::size_t(c)] = w;
            metrics.width[std::size_t(i)][std::size_t(c)] = w;
        }
    }
    metrics.tab = 8 * avgCharWidth_ * kUnit;
    model_.SetMetrics(metrics);
    model_.SetWrapWidth(std::int64_t(std::max(1, viewport()->width() - LeftMargin - RightMargin)) * kUnit);
}

int TVelmoMemo::VisibleLines() const { return std::max(1, viewport()->height() / lineHeight_); }

void TVelmoMemo::UpdateScrollBar()
{
    QScrollBar* sb = verticalScrollBar();
    const std::int64_t lines = model_.LineCount();
    const int vis = VisibleLines();
    const std::int64_t maxTop = std::max<std::int64_t>(0, lines - vis);
    top_ = std::clamp<std::int64_t>(top_, 0, maxTop);
    const QSignalBlocker block(sb);
    sb->setRange(0, int(std::min<std::int64_t>(maxTop, INT32_MAX)));
    sb->setPageStep(vis);
    sb->setSingleStep(1);
    sb->setValue(int(std::min<std::int64_t>(top_, INT32_MAX)));
}

void TVelmoMemo::Refresh(bool keepCaretVisible)
{
    UpdateScrollBar();
    if (keepCaretVisible) ScrollCaretIntoView();
    caretOn_ = true;
    if (hasFocus()) blink_.start();
    viewport()->update();
}

void TVelmoMemo::ScrollCaretIntoView()
{
    const std::int64_t line = model_.CaretLine();
    const int vis = VisibleLines();
    if (line < top_)
        top_ = line;
    else if (line >= top_ + vis)
        top_ = line - vis + 1;
    UpdateScrollBar();
    viewport()->update();
}

void TVelmoMemo::scrollContentsBy(int, int)
{
    top_ = verticalScrollBar()->value();
    viewport()->update();
}

void TVelmoMemo::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    model_.SetWrapWidth(std::int64_t(std::max(1, viewport()->width() - LeftMargin - RightMargin)) * kUnit);
    UpdateScrollBar();
    viewport()->update();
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
        const unsigned char c = after.empty() || after[0] == '\r' ? ' ' : static_cast<unsigned char>(after[0]);
        w = std::max(2, FaceFor(model_.CaretStyle()).width[c] / kUnit);
    }
    return QRect(px, y, w, lineHeight_);
}

void TVelmoMemo::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), color_);
    const bool showSel = hasFocus() && model_.HasSelection();
    const memo::Pos selFrom = model_.SelStart(), selTo = model_.SelEnd();
    const QColor selBack = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor selText = palette().color(QPalette::Active, QPalette::HighlightedText);
    const QColor highBack = palette().color(QPalette::Active, QPalette::Base);
    const std::int64_t count = model_.LineCount();
    const int baseAscent = faces_[0].ascent;
    const int rows = viewport()->height() / lineHeight_ + 1;
    std::vector<std::int64_t> xs;
    std::vector<std::uint8_t> styles;
    for (int row = 0; row < rows && top_ + row < count; ++row) {
        const memo::TextModel::DisplayLine dl = model_.Line(top_ + row);
        const std::string bytes = model_.TextRange(dl.start, dl.start + dl.length);
        const int y = row * lineHeight_;
        const int baseline = y + baseAscent;
        // x of every byte and the style it is drawn in.
        xs.assign(bytes.size() + 1, 0);
        styles.assign(bytes.size(), 0);
        std::uint8_t style = dl.style;
        const std::int64_t tab = model_.GetMetrics().tab;
        std::int64_t x = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            xs[i] = x;
            if (memo::IsStyleCode(c)) style ^= memo::StyleBitOf(c);
            styles[i] = style;
            if (c == '\t')
                x = tab > 0 ? (x / tab + 1) * tab : x;
            else
                x += FaceFor(style).width[c];
        }
        xs[bytes.size()] = x;
        auto px = [](std::int64_t units) { return LeftMargin + double(units) / kUnit; };
        auto selected = [&](std::size_t i) {
            const memo::Pos at = dl.start + memo::Pos(i);
            return showSel && at >= selFrom && at < selTo;
        };
        // Backgrounds: the selection, and highlighted text on the window colour.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const QRectF cell(px(xs[i]), y, double(xs[i + 1] - xs[i]) / kUnit, lineHeight_);
            if (selected(i))
                p.fillRect(cell, selBack);
            else if (styles[i] & memo::kStyleHighlight)
                p.fillRect(cell, highBack);
        }
        if (dl.lastOfParagraph && showSel && dl.start + dl.length >= selFrom && dl.start + dl.length < selTo)
            p.fillRect(QRectF(px(x), y, avgCharWidth_, lineHeight_), selBack);
        // Glyphs, in runs of one face and colour.
        std::size_t i = 0;
        while (i < bytes.size()) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (memo::IsStyleCode(c) || c == '\t') {
                ++i;
                continue;
            }
            const std::uint8_t st = styles[i];
            const Face& face = FaceFor(st);
            const bool sel = selected(i);
            QColor color = sel ? selText
                           : (st & memo::kStyleHighlight) ? QColor(255, 0, 0)
                           : (st & memo::kStyleAltFont)   ? altFont_.Color
                                                          : font_.Color;
            const bool underline = (st & memo::kStyleUnderline) || font_.Underline;
            p.setPen(color);
            p.setBrush(Qt::NoBrush);
            if (IsPlaceholder(c)) {
                const double w = double(xs[i + 1] - xs[i]) / kUnit;
                p.drawRect(QRectF(px(xs[i]) + 1, y + 2, std::max(1.0, w - 3), lineHeight_ - 5));
                ++i;
                continue;
            }
            if (face.glyph[c] == 0) {
                p.setFont(face.font);
                const char16_t u = ui::ShownChar(c, terminal_, dosView_);
                p.drawText(QPointF(px(xs[i]), baseline), QString(QChar(u)));
                ++i;
                continue;
            }
            QList<quint32> glyphs;
            QList<QPointF> positions;
            std::size_t j = i;
            for (; j < bytes.size(); ++j) {
                const unsigned char d = static_cast<unsigned char>(bytes[j]);
                if (memo::IsStyleCode(d) || d == '\t' || IsPlaceholder(d) || styles[j] != st ||
                    selected(j) != sel || FaceFor(styles[j]).glyph[d] == 0)
                    break;
                glyphs.push_back(face.glyph[d]);
                positions.push_back(QPointF(px(xs[j]), baseline));
            }
            QGlyphRun run;
            run.setRawFont(face.raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            p.drawGlyphRun(QPointF(0, 0), run);
            if (underline || font_.StrikeOut) {
                const QFontMetricsF fm(face.font);
                const double x0 = px(xs[i]), x1 = px(xs[j]);
                const double lw = std::max(1.0, fm.lineWidth());
                if (underline) p.fillRect(QRectF(x0, baseline + fm.underlinePos(), x1 - x0, lw), color);
                if (font_.StrikeOut) p.fillRect(QRectF(x0, baseline - fm.strikeOutPos(), x1 - x0, lw), color);
            }
            i = j;
        }
    }
    if (hasFocus() && caretOn_) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(CaretRect(), Qt::white);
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
    const bool handled = HandleKey(e);
    const char c = TypedChar(e, dosView_);
    if (c != 0) TypeChar(c);
    if (!handled && c == 0) {
        e->ignore();
        return;
    }
    e->accept();
    Refresh();
}

// ---- mouse ----

memo::Pos TVelmoMemo::PositionAt(const QPoint& point, std::int64_t* virtualBlanks, bool* atLineEnd) const
{
    const std::int64_t count = model_.LineCount();
    const std::int64_t row = point.y() < 0 ? -1 : point.y() / lineHeight_;
    const std::int64_t line = std::clamp<std::int64_t>(top_ + row, 0, count - 1);
    const std::int64_t x = std::int64_t(point.x() - LeftMargin) * kUnit;
    const memo::Pos pos = model_.PositionAtX(line, std::max<std::int64_t>(0, x), virtualBlanks);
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
    model_.SetCaret(pos, e->modifiers() & Qt::ShiftModifier, vb, atEnd);
    dragging_ = true;
    Refresh(false);
}

void TVelmoMemo::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton)) return;
    dragPoint_ = e->position().toPoint();
    std::int64_t vb = 0;
    bool atEnd = false;
    const memo::Pos pos = PositionAt(dragPoint_, &vb, &atEnd);
    model_.SetCaret(pos, true, vb, atEnd);
    if (dragPoint_.y() < 0 || dragPoint_.y() >= viewport()->height()) {
        if (!dragScroll_.isActive()) dragScroll_.start();
    } else {
        dragScroll_.stop();
    }
    Refresh(false);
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
    model_.SelectWordAt(PositionAt(e->position().toPoint(), &vb, &atEnd));
    dragging_ = false;
    Refresh(false);
}

// ---- operations ----

bool TVelmoMemo::Modified() const { return model_.Modified(); }
void TVelmoMemo::SetModified(bool modified) { model_.SetModified(modified); }

void TVelmoMemo::Clear()
{
    model_.Clear();
    top_ = 0;
    Refresh(false);
}

std::int64_t TVelmoMemo::LineCount() const { return model_.LineCount(); }
std::int64_t TVelmoMemo::CharCount() const { return model_.CharCount(); }
std::int64_t TVelmoMemo::CaretLine() const { return model_.CaretLine(); }
std::int64_t TVelmoMemo::CaretColumn() const { return model_.CaretColumn(); }

std::string TVelmoMemo::SelText() const { return model_.SelText(); }

void TVelmoMemo::SetSelText(const std::string& text)
{
    model_.SetSelText(text);
    Refresh();
}

std::int64_t TVelmoMemo::SelStart() const { return model_.SelStart(); }
std::int64_t TVelmoMemo::SelLength() const { return model_.SelLength(); }

void TVelmoMemo::SetSelStart(std::int64_t pos)
{
    model_.SetCaret(pos);
    Refresh();
}

void TVelmoMemo::SetSelLength(std::int64_t length)
{
    const memo::Pos s = model_.SelStart();
    model_.SetSelection(s, s + length);
    Refresh();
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
    Refresh();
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
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        bytes.swap(crlf);
    }
    model_.InsertText(bytes);
    Refresh();
}

void TVelmoMemo::SelectAll()
{
    model_.SelectAll();
    Refresh();
}

bool TVelmoMemo::SearchText(const std::string& pattern, bool down, bool matchCase, bool wholeWord)
{
    const bool found = model_.SearchText(pattern, down, matchCase, wholeWord);
    if (found) Refresh(false);
    return found;
}

void TVelmoMemo::Undo()
{
    model_.Undo();
    Refresh();
}

void TVelmoMemo::Redo()
{
    model_.Redo();
    Refresh();
}

bool TVelmoMemo::UndoAvailable() const { return model_.UndoAvailable(); }
bool TVelmoMemo::RedoAvailable() const { return model_.RedoAvailable(); }

void TVelmoMemo::ToggleStyleCode(unsigned char code)
{
    model_.ToggleStyleCode(code);
    Refresh();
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

void TVelmoMemo::SetOverwrite(bool overwrite)
{
    model_.SetOverwrite(overwrite);
    viewport()->update();
}

void TVelmoMemo::SetFont(const TMemoFont& font)
{
    font_ = font;
    Rebuild();
    Refresh(false);
}

void TVelmoMemo::SetDosView(bool on)
{
    if (on == dosView_) return;
    dosView_ = on;
    Rebuild();
    Refresh(false);
}

void TVelmoMemo::SetAltFont(const TMemoFont& font)
{
    altFont_ = font;
    Rebuild();
    Refresh(false);
}

void TVelmoMemo::SetColor(const QColor& color)
{
    color_ = color;
    viewport()->update();
}

void TVelmoMemo::SetFocus() { setFocus(Qt::OtherFocusReason); }
bool TVelmoMemo::Focused() const { return hasFocus(); }

std::size_t TVelmoMemo::UndoMaxSpace() const { return model_.UndoMaxSpace(); }
void TVelmoMemo::SetUndoMaxSpace(std::size_t bytes) { model_.SetUndoMaxSpace(bytes); }
const std::string& TVelmoMemo::Separators() const { return model_.Separators(); }
void TVelmoMemo::SetSeparators(const std::string& separators) { model_.SetSeparators(separators); }
