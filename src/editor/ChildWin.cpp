/*
 * Runs one document window: a text area above a status line, inside an MDI frame that the
 * constructor creates and shows. A close request reaches the event filter on that frame, which
 * lets it through only after FormCloseQuery agrees, and that may save through DocumentFile. The
 * view flags belong to the window, while the variables in the ChildWin namespace are shared by all
 * windows: FormActivate and Timer1Timer copy the window's state into them. Typed characters pass
 * through Memo1KeyPress, which depends on the current font and the shared pseudographics flag.
 */
#include "editor/ChildWin.h"

#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"
#include "common/ui/Application.h"
#include "common/ui/Fonts.h"
#include "common/ui/MdiWindows.h"
#include "common/ui/Text.h"
#include "editor/KeyMaps.h"
#include "editor/ToolGlyphs.h"
#include "editor/memo/VelmoMemo.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QVBoxLayout>

namespace ChildWin {

// The dot stays in the result, so "notes.pas" gives ".PAS".
std::string UpperExt(const std::string& name) { return CodePages::LatinUpper(DosFiles::ExtractFileExt(name)); }

} // namespace ChildWin

using ChildWin::kUntitled;

namespace {

// The document window's frame: the form's design size, 435 x 300, when restored or cascaded.
class DocumentFrame : public QMdiSubWindow {
public:
    QSize sizeHint() const override { return {435, 300}; }
};

} // namespace

// The widget starts without a parent and becomes the content of sub_, which then owns it. The
// frame must exist before SetCaption, which writes the title to it, and before the first showing.
TMDIChild::TMDIChild(QMdiArea* frameClient) : QWidget(nullptr)
{
    setObjectName(QStringLiteral("MDIChild"));
    setFont(ui::ProgramFont(QStringLiteral("System"), -13));

    Memo1 = new TVelmoMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setCursor(Qt::IBeamCursor);
    TMemoFont font;  // aqua, 13 pixels, "System", fixed pitch, on the button face
    font.Name = "System";
    font.SetHeight(-13);
    font.Pitch = TFontPitch::fpFixed;
    font.Color = QColor(0, 255, 255);
    Memo1->SetFont(font);
    Memo1->SetColor(QColor(192, 192, 192));
    // The handler gets the character by reference and may replace it.
    Memo1->OnKeyPress = [this](char& key) { Memo1KeyPress(key); };

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    auto* pl = new QHBoxLayout(Panel1);
    pl->setContentsMargins(1, 1, 1, 1);
    StatusBar1 = new QLabel(Panel1);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* sl = new QHBoxLayout(StatusBar1);
    sl->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free width and pushes the mark to the right end, on top of the label
    // that shows the status text.
    sl->addStretch();
    Panel2 = new QLabel(StatusBar1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(31);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setAlignment(Qt::AlignCenter);
    // A status text too long for the line runs under the mark, never through it.
    Panel2->setAutoFillBackground(true);
    sl->addWidget(Panel2);
    pl->addWidget(StatusBar1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo1, 1);
    layout->addWidget(Panel1);

    sub_ = new DocumentFrame;
    sub_->setWidget(this);
    frameClient->addSubWindow(sub_);
    // Sized before it is maximised, so that restoring the window later brings back the design
    // size.
    sub_->resize(sub_->sizeHint());
    ui::UseChildCloseKey(sub_);
    // Closing deletes the frame and with it this widget; pointers to either are dead after an
    // accepted close.
    sub_->setAttribute(Qt::WA_DeleteOnClose);
    sub_->setWindowIcon(ToolGlyphs::DocumentIcon());
    // A filter sees the frame's close event before the frame acts on it, which is what makes
    // refusing possible.
    sub_->installEventFilter(this);
    SetCaption("Untitle");
    FormCreate();
    sub_->showMaximized();
    Memo1->SetFocus();
}

TMDIChild::~TMDIChild() = default;

std::string TMDIChild::Caption() const { return caption_; }

void TMDIChild::SetCaption(const std::string& caption)
{
    // The Windows-1251 bytes are kept for comparing and for use as a file name; only the title bar
    // gets the Unicode form.
    caption_ = caption;
    sub_->setWindowTitle(ui::FromAnsi(caption));
}

void TMDIChild::FormCreate()
{
    DosMode = false;
    Koi8Mode = false;
    // These two are shared, so opening a new window turns them off for the windows already open as
    // well.
    ChildWin::TerminalFont = false;
    ChildWin::PseudoGraph = false;
    Panel2->setText(QString());
}

void TMDIChild::FormActivate()
{
    // "True" means CurExt was set ahead of this activation and must survive it. The preset serves
    // once: the last line resets it, and the next activation takes the extension from DocFileName
    // again.
    if (ChildWin::ExtPreset != "True") ChildWin::CurExt = ChildWin::UpperExt(DocFileName);
    ChildWin::ActiveDos = DosMode;
    ChildWin::ActiveKoi8 = Koi8Mode;
    ChildWin::ExtPreset = "False";
}

void TMDIChild::Timer1Timer()
{
    // A window without the focus leaves these shared values alone, so they keep describing the
    // text being edited.
    if (Memo1->Focused()) {
        ChildWin::TerminalFont = Memo1->Font().Name == "Terminal";
        ChildWin::CanUndo = Memo1->UndoAvailable();
        ChildWin::CanRedo = Memo1->RedoAvailable();
    }
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The clipboard may hand out no data object at all, which counts as no text.
    ChildWin::ClipHasText = mime && mime->hasText();
    // Caret line and column count from zero, so the start of the text shows as 1 : 1.
    StatusBar1->setText(QStringLiteral("Курсор: %1 : %2    Строк: %3        Размер текста: %4  байт")
                            .arg(qint64(Memo1->CaretLine()) + 1)
                            .arg(qint64(Memo1->CaretColumn()) + 1)
                            .arg(qint64(Memo1->LineCount()))
                            .arg(qint64(Memo1->CharCount())));
    Panel2->setText(Memo1->Modified() ? QStringLiteral("*") : QString());
}

bool TMDIChild::FormCloseQuery()
{
    if (!Memo1->Modified()) return true;
    std::string text = ui::ToAnsi(QStringLiteral("Текст в файле ")) + caption_ +
                       ui::ToAnsi(QStringLiteral(" был изменен. Сохранить?"));
    // The message is limited to 255 bytes, which a very long path in the caption can exceed. One
    // byte is one character here, so the cut splits none.
    if (text.size() > 255) text.resize(255);
    int answer = ui::Dialogs().MessageBox(nullptr, ui::FromAnsi(text), QStringLiteral("Внимание !"),
                                          ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION);
    if (answer == ui::IDYES) {
        // A save that did not happen (name dialog cancelled, write failed) keeps the window open.
        FileSaveItem();
        if (Memo1->Modified()) return false;
        return true;
    }
    if (answer == ui::IDNO) {
        // With the mark cleared, a second query on the same window passes without asking again.
        Memo1->SetModified(false);
        return true;
    }
    // Any other answer, such as Cancel, keeps the window open and the text marked as modified.
    return false;
}

void TMDIChild::FileSaveItem()
{
    std::string name = caption_ == kUntitled ? std::string() : caption_;
    if (!name.empty()) {
        // A backup is made only when the text has changed and backups are not switched off. A
        // failed write throws past the next line, so the modified mark stays.
        DocumentFile::WriteDocumentFile(Memo1->Lines, name, ShownView(), Memo1->Modified() && !ChildWin::NoBakCopy);
        Memo1->SetModified(false);
    } else {
        FileSaveAsItem();
    }
}

void TMDIChild::FileSaveAsItem()
{
    // The pattern is used twice, as the visible label and as the filter itself. With AsmExtCopy
    // ".A86" it begins "*.A86; *.TXT". Labels and patterns alternate, separated by "|".
    std::string pattern = "*" + ChildWin::AsmExtCopy + "; *.TXT; *.DOC; *.INI; *.INF; *.LST; *.ASM; *.PIC; *.POD";
    if (pattern.size() > 255) pattern.resize(255);
    std::string filter = ui::ToAnsi(QStringLiteral("Текстовые файлы(")) + pattern + ")" + "|" + pattern + "|" +
                         ui::ToAnsi(QStringLiteral("Файлы Delphi (*.pas, *.dpr)|")) + "*.PAS; *.DPR|" +
                         ui::ToAnsi(QStringLiteral("Все файлы (*.*)|")) + "*.*";
    SaveDialog1.filter = ui::FromAnsi(filter);
    SaveDialog1.fileName = caption_ == kUntitled ? QString() : ui::FromAnsi(caption_);
    if (!ui::Dialogs().SaveFile(this, SaveDialog1)) return;
    std::string chosen = ui::ToAnsi(SaveDialog1.fileName);
    // No backup is asked for here, even when the chosen file already exists. Mark, caption and
    // names change only after the write has succeeded, so an error leaves the document under its
    // old name.
    DocumentFile::WriteDocumentFile(Memo1->Lines, chosen, ShownView(), false);
    Memo1->SetModified(false);
    SetCaption(chosen);
    DocFileName = chosen;
    ChildWin::CurExt = ChildWin::UpperExt(chosen);
    // A name without an extension still leaves CurExt non-empty.
    if (ChildWin::CurExt.empty()) ChildWin::CurExt = "EXE";
}

DocumentFile::View TMDIChild::ShownView() const
{
    // The DOS view wins should both flags be set.
    return DosMode ? DocumentFile::View::Dos : Koi8Mode ? DocumentFile::View::Koi8 : DocumentFile::View::Plain;
}

void TMDIChild::SetFixedPitch(bool fixed)
{
    // The font is changed in a copy, so it has to be handed back through SetFont to take effect.
    TMemoFont font = Memo1->Font();
    font.Pitch = fixed ? TFontPitch::fpFixed : TFontPitch::fpVariable;
    Memo1->SetFont(font);
}

void TMDIChild::Release()
{
    // Set before close, because the close event runs through eventFilter during that call and
    // would otherwise bring up the question.
    released_ = true;
    sub_->close();
}

bool TMDIChild::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sub_ && event->type() == QEvent::Close && !released_) {
        // Starts as a refusal and changes only when the query returns, so an error while saving
        // does not count as consent.
        bool allowed = false;
        ui::RunCommand([&] { allowed = FormCloseQuery(); });
        if (!allowed) {
            // Ignoring the event refuses the close, and returning true keeps the frame from
            // handling it.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMDIChild::Memo1KeyPress(char& key)
{
    // The name compared exactly: "terminal" is another font.
    const bool terminal = Memo1->Font().Name == "Terminal";
    // The cast keeps bytes above 127 positive: 0xC0 must arrive as 192, not as -64.
    key = char(KeyMaps::TranslateTypedKey(static_cast<unsigned char>(key), terminal, ChildWin::PseudoGraph));
}
