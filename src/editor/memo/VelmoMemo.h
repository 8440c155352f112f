#pragma once
// The text control of every document window: the text model drawn with word wrap, caret, selection and
// styles, and driven by the keyboard, the mouse and the clipboard. Its operations keep the names the
// editor's commands use.
#include "editor/memo/MemoFonts.h"
#include "editor/memo/MemoOptions.h"
#include "editor/memo/TextModel.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QRawFont>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class TMemoStream;
class TVelmoMemo;

// The Lines property: the display lines, and loading and saving the whole text.
class TMemoLines {
public:
    explicit TMemoLines(TVelmoMemo& memo) : memo_(memo) {}

    // Replace the whole text (Modified set, history emptied, caret at the start). Errors as the model's:
    // Platform::EFOpenError (text untouched), EReadError or the stream's own (text left empty).
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(TMemoStream& stream);
    // Platform::EFCreateError / EWriteError; the text and Modified never change.
    void SaveToFile(const std::string& fileName) const;
    void SaveToStream(TMemoStream& stream) const;

    // Display lines, an empty last one not counted (an empty text gives 0).
    std::int64_t Count() const;
    // The whole display line, style codes included; empty beyond the text.
    std::string Item(std::int64_t index) const;
    std::string operator[](std::int64_t index) const { return Item(index); }
    // Nothing when index is not below Count(); else the line, and its line end when it ends its
    // paragraph. Undoable.
    void Delete(std::int64_t index);

private:
    TVelmoMemo& memo_;
};

class TVelmoMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TVelmoMemo(QWidget* parent = nullptr);
    ~TVelmoMemo() override;

    TMemoLines Lines{*this};

    bool Modified() const;
    void SetModified(bool modified);
    // An empty text stays as it is; otherwise the text is emptied, Modified set, the history emptied.
    void Clear();
    // The text's bytes translated in place (TextModel::TranslateBytes) and shown in the DOS view or not,
    // laid out once for that view; false, with nothing changed, where the model declines.
    bool TranslateText(const unsigned char (&table)[256], bool dosView);

    std::int64_t LineCount() const;    // display lines; an empty text has 1
    std::int64_t CharCount() const;    // bytes, 2 per paragraph break
    std::int64_t CaretLine() const;    // 0-based display line of the caret
    std::int64_t CaretColumn() const;  // 0-based, virtual blanks beyond the line end included

    // The first 254 bytes of the selection / replaces the selection (at most 255 bytes taken).
    std::string SelText() const;
    void SetSelText(const std::string& text);
    // The selection's start and signed length (negative: the caret is before the anchor).
    std::int64_t SelStart() const;
    std::int64_t SelLength() const;
    void SetSelStart(std::int64_t pos);        // caret there, nothing selected
    void SetSelLength(std::int64_t length);    // from SelStart(), caret at the far end

    // The whole selection to the clipboard as Unicode (through the Windows-1251 table, or the DOS view's),
    // breaks as CR LF.
    void CopyToClipboard();
    void CutToClipboard();
    // The clipboard's text by the inserting rules; nothing unless it holds text.
    void PasteFromClipboard();
    void SelectAll();
    // On success the match is selected: the caret at its end going down, at its start going up.
    bool SearchText(const std::string& pattern, bool down, bool matchCase, bool wholeWord);
    void ScrollCaretIntoView();

    void Undo();
    void Redo();
    bool UndoAvailable() const;
    bool RedoAvailable() const;

    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    void ToggleHighlight();
    void ToggleAltFont();
    void ToggleStyleCode(unsigned char code);
    // Style bits at the caret: 0 bold, 1 italic, 2 underline, 4 highlight, 5 alternate font.
    std::uint8_t CaretStyle() const;

    TMemoOptions Options() const;
    void SetOptions(TMemoOptions options);
    bool Overwrite() const;
    void SetOverwrite(bool overwrite);

    // Runs first for every typed character (Windows-1251 byte); it may change the byte, 0 drops it.
    std::function<void(char& key)> OnKeyPress;

    // The document font ("Terminal" shows the bytes as code page 866, every other name as Windows-1251)
    // and the background colour; a change shows at once.
    const TMemoFont& Font() const { return font_; }
    void SetFont(const TMemoFont& font);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    // The DOS view: a DOS text held in Windows-1251, whose bytes for code page 866's own characters (box
    // drawing) are shown, copied, pasted and typed as those characters.
    bool DosView() const { return dosView_; }
    void SetDosView(bool on);
    // The font of text under the alternate-font code (aqua, -13, "System", fixed pitch).
    const TMemoFont& AltFont() const { return altFont_; }
    void SetAltFont(const TMemoFont& font);

    void SetFocus();
    bool Focused() const;

    std::size_t UndoMaxSpace() const;
    void SetUndoMaxSpace(std::size_t bytes);
    const std::string& Separators() const;
    void SetSeparators(const std::string& separators);

    // Pixels between the client edges and the text.
    static constexpr int LeftMargin = 8;
    static constexpr int RightMargin = 8;

    memo::TextModel& Model() { return model_; }
    const memo::TextModel& Model() const { return model_; }
    // The first display line shown.
    std::int64_t TopLine() const { return top_; }
    // Lines that fit in the window.
    int VisibleLines() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TMemoLines;
    struct Face {
        QFont font;
        QRawFont raw;
        std::array<quint32, 256> glyph{};   // 0: drawn by the font's fallback
        std::array<int, 256> width{};       // 1/64 pixel
        int ascent = 0;
    };
    static constexpr int kUnit = 64;  // model widths per pixel

    // While one lives, changes of the model do not scroll the caret into view (mouse, search).
    class FollowCaret {
    public:
        FollowCaret(TVelmoMemo& memo, bool follow) : memo_(memo), was_(memo.follow_) { memo.follow_ = follow; }
        ~FollowCaret() { memo_.follow_ = was_; }
        FollowCaret(const FollowCaret&) = delete;
        FollowCaret& operator=(const FollowCaret&) = delete;

    private:
        TVelmoMemo& memo_;
        bool was_;
    };
    // What one display line is drawn from: the x of every byte and the style it is drawn in.
    struct RowGeometry {
        memo::TextModel::DisplayLine line;
        std::string bytes;
        std::vector<std::int64_t> xs;     // bytes.size() + 1 entries
        std::vector<std::uint8_t> styles;
    };
    struct PaintColors {
        bool showSel = false;
        memo::Pos selFrom = 0, selTo = 0;
        QColor selBack, selText, highBack;
    };

    void Rebuild();                   // fonts, widths, wrap width
    void ModelChanged(const memo::TextChange& change);
    bool deferChanges_ = false;  // ModelChanged only notes what it was told
    bool deferredWhole_ = false, deferredReload_ = false;
    void KeepCaretVisible();          // moves top_ only
    void ShowTop();                   // brings the screen to top_
    void ShowEdit(const memo::TextChange& change);
    bool WorthMoving(std::int64_t rows) const;
    void MoveRows(std::int64_t from, std::int64_t to, std::int64_t d);
    void UpdateLines(std::int64_t first, std::int64_t last);
    int Rows() const;                 // rows drawn, the last one partly
    void UpdateScrollBar();
    void LayOutRow(std::int64_t index, RowGeometry& row) const;
    static double Px(std::int64_t units);  // x on the viewport of a width from the line start
    void PaintBackgrounds(QPainter& p, const RowGeometry& row, int y, const PaintColors& colors) const;
    void PaintGlyphRuns(QPainter& p, const RowGeometry& row, int y, const PaintColors& colors) const;
    const Face& FaceFor(std::uint8_t style) const;
    int LineHeight() const { return lineHeight_; }
    memo::Pos PositionAt(const QPoint& p, std::int64_t* virtualBlanks, bool* atLineEnd) const;
    QRect CaretRect() const;
    void TypeChar(char c);
    bool HandleKey(QKeyEvent* event);
    void BlinkCaret();

    memo::TextModel model_;
    TMemoFont font_;
    TMemoFont altFont_;
    QColor color_;
    bool terminal_ = false;
    bool dosView_ = false;
    std::array<Face, 8> faces_;       // by width index
    int lineHeight_ = 16;
    int avgCharWidth_ = 8;
    std::int64_t top_ = 0;
    std::int64_t shownTop_ = 0;       // the first line of what the screen holds
    QRect paintedCaret_;              // where the caret was drawn last
    bool follow_ = true;
    bool dragging_ = false;
    bool caretOn_ = true;
    QTimer blink_;
    QTimer dragScroll_;
    QPoint dragPoint_;
};
