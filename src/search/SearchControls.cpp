/*
 * Gives Qt's edit, radio, label, list and combo widgets the look and behaviour of Windows form
 * controls, with text and paths passed as ANSI byte strings. The edit rewrites its own content
 * after a change, and the lists share a delegate that handles row height and indent. The directory
 * list holds a path for each row beside the items, so the two must be filled in the same order.
 * The directory list, file list and drive combo are not connected to each other here; each is set
 * through its own methods.
 */
#include "search/SearchControls.h"

#include "common/platform/CodePages.h"
#include "common/platform/DosFiles.h"
#include "common/platform/DosNames.h"
#include "common/platform/WinDirs.h"
#include "common/ui/Text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>

namespace SearchControls {
namespace {

// Holds an indent in pixels; an item without it reads as 0 and is drawn at the left edge.
constexpr int kIndentRole = Qt::UserRole + 1;

// Items of one height, indented by their indent role.
class ItemDelegate : public QStyledItemDelegate {
public:
    explicit ItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    // 0 leaves the height to the style.
    int height = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Adds the same amount that paint() shifts the row by; without it the end of an indented
        // name would not count in the list's width.
        s.rwidth() += index.data(kIndentRole).toInt();
        if (height > 0) s.setHeight(height);
        return s;
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        o.rect.adjust(index.data(kIndentRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, o, index);
    }
};

// Cuts the last component: "/a/b" gives "/a", and "/a" gives "/". A name without a slash gives "/"
// too, so repeated calls end at the root, which the loop in SetDirectory relies on.
std::string Parent(const std::string& dir)
{
    auto slash = dir.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return dir.substr(0, slash);
}

std::string Join(const std::string& dir, const std::string& name)
{
    return dir == "/" ? "/" + name : dir + "/" + name;
}

} // namespace

// ---- TEdit

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] { Normalize(); });
}

void TEdit::SetCase(CharCase mode)
{
    case_ = mode;
    Normalize();
}

void TEdit::SetOemConvert(bool on)
{
    oem_ = on;
    Normalize();
}

std::string TEdit::Text() const { return ui::ToAnsi(text()); }

void TEdit::SetText(std::string_view ansi) { setText(ui::FromAnsi(ansi)); }

// Passes the text through ANSI bytes, the OEM conversion and the case change, and writes it back
// if it differs. Even with both modes off, a character that does not survive the trip through ANSI
// changes in the field.
void TEdit::Normalize()
{
    std::string s = ui::ToAnsi(text());
    if (oem_) s = CodePages::OemConvert(s);
    if (case_ == CharCase::Upper) s = CodePages::AnsiUpper(s);
    if (case_ == CharCase::Lower) s = CodePages::AnsiLower(s);
    QString want = ui::FromAnsi(s);
    // Leaving early matters for ordinary typing: setText would clear the undo history and move the
    // cursor.
    if (want == text()) return;
    int pos = cursorPosition();
    // Read before setText, which drops the selection and puts the cursor at the end. They are put
    // back below as far as the new length allows.
    int selStart = selectionStart(), selLength = selectedText().size();
    // The change that brought the text here is still being announced; listeners read text().
    QSignalBlocker block(this);
    setText(want);
    if (selStart >= 0 && selLength > 0 && selStart + selLength <= int(want.size()))
        setSelection(selStart, selLength);
    else
        setCursorPosition(std::min<int>(pos, int(want.size())));
}

// ---- TRadioGroup

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent), columns_(columns < 1 ? 1 : columns)
{
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, this);
        // clicked comes from the user's action, not from setChecked, so SetItemIndex does not emit
        // Click.
        connect(b, &QAbstractButton::clicked, this, [this] { emit Click(); });
        buttons_.push_back(b);
    }
    Arrange();
}

int TRadioGroup::ItemIndex() const
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return int(i);
    return -1;
}

// An index past the end selects the last button, so 9 among three gives 2. A negative one clears
// the choice; an empty group also ends there, with nothing to do.
void TRadioGroup::SetItemIndex(int index)
{
    if (index >= Count()) index = Count() - 1;
    if (index >= 0) {
        buttons_[std::size_t(index)]->setChecked(true);
        return;
    }
    // An exclusive button refuses to be unchecked while it is the checked one.
    for (auto* b : buttons_) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    Arrange();
}

void TRadioGroup::Arrange()
{
    // As the class library arranges them: columns of equal width below the caption, rows sharing the
    // height that is left.
    if (buttons_.empty()) return;
    // Rounded up, and the columns fill downwards: five buttons in two columns give three per
    // column, so button 3 heads the second one. With at least one button and one column this is
    // not 0, and the divisions below hold.
    int perColumn = (Count() + columns_ - 1) / columns_;
    int textHeight = QFontMetrics(font()).height();
    int buttonWidth = (width() - 10) / columns_;
    int rest = height() - textHeight - 5;
    int buttonHeight = rest / perColumn;
    // Half of the pixels left over by the division go above the first row. With height 101 and
    // text height 16, rest is 80; three rows get 26 each, 2 remain, and top is 17 + 1 = 18.
    int top = textHeight + 1 + (rest % perColumn) / 2;
    for (int i = 0; i < Count(); ++i)
        buttons_[std::size_t(i)]->setGeometry((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + top,
                                              buttonWidth, buttonHeight);
}

// ---- TPanel

TPanel::TPanel(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    // A label does not fill its background by default, so the parent would show through.
    setAutoFillBackground(true);
}

// ---- TListBox

TListBox::TListBox(QWidget* parent) : QListWidget(parent)
{
    // SetItemHeight casts the delegate back to this class, so another delegate must not be
    // installed. The view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new ItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The bar then counts in pixels, the unit of the extent.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void TListBox::SetItemHeight(int pixels)
{
    static_cast<ItemDelegate*>(itemDelegate())->height = pixels;
    // The view keeps the sizes of its last layout, so the new height needs a fresh one.
    doItemsLayout();
}

void TListBox::SetHorizontalExtent(int pixels)
{
    extent_ = pixels;
    // The bar stays, as Windows shows it while the extent is wider than the list; a bar that came and went
    // with each layout pass would change the layout it depends on.
    setHorizontalScrollBarPolicy(pixels > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    updateGeometries();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QListWidget::mouseDoubleClickEvent(e);
    // Sent wherever in the list the click falls, even where there is no item.
    if (e->button() == Qt::LeftButton) emit DblClick();
}

void TListBox::updateGeometries()
{
    QListWidget::updateGeometries();
    // The scroll range reaches the extent, however narrow the items.
    int range = extent_ - viewport()->width();
    // The range is widened but not narrowed: extent 400 in a 250 pixel viewport needs 150, while
    // items that already scroll by 200 keep their range. This runs after the base class, which
    // sets the range from the items alone.
    if (extent_ > 0 && range > horizontalScrollBar()->maximum()) {
        horizontalScrollBar()->setRange(0, range);
        horizontalScrollBar()->setPageStep(viewport()->width());
        horizontalScrollBar()->setSingleStep(8);
    }
}

// ---- TDirectoryListBox

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : TListBox(parent) { SetDirectory(WinDirs::CurrentDir()); }

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The window's handler sees the list as it was; then the entry opens.
    TListBox::mouseDoubleClickEvent(e);
    // The row is read after the DblClick handlers, so a handler that moves the current row changes
    // what opens.
    if (e->button() == Qt::LeftButton) Open(currentRow());
}

void TDirectoryListBox::SetDirectory(const std::string& dir)
{
    // Open passes an element of paths_ as dir, so it must be used up here, before paths_ is
    // cleared. An empty dir means the root.
    std::string d = DosFiles::ExpandFileName(dir.empty() ? std::string("/") : dir);
    directory_ = d;
    paths_.clear();
    clear();
    QStyle* st = style();
    // The ancestors, the root first.
    std::vector<std::string> chain;
    for (std::string p = d; ; p = Parent(p)) {
        chain.push_back(p);
        if (p == "/") break;
    }
    std::reverse(chain.begin(), chain.end());
    int level = 0;
    for (const std::string& p : chain) {
        std::string name = p == "/" ? p : DosFiles::ExtractFileName(p);
        auto* item = new QListWidgetItem(st->standardIcon(QStyle::SP_DirOpenIcon), ui::FromAnsi(name), this);
        // For "/home/u" the rows "/", "home" and "u" get indents 0, 8 and 16; the subfolders below
        // then all get 24.
        item->setData(kIndentRole, level++ * 8);
        paths_.push_back(p);
    }
    // The row of the directory itself, the last of the chain, taken before the subfolders are
    // appended.
    int current = int(paths_.size()) - 1;
    std::vector<std::string> subdirs;
    DosFiles::TSearchRec rec;
    for (int r = DosFiles::FindFirst(Join(d, "*.*"), DosFiles::faDirectory, rec);
         r == 0; r = DosFiles::FindNext(rec))
        if (rec.IsDirectory() && rec.Name != "." && rec.Name != "..") subdirs.push_back(rec.Name);
    DosFiles::FindClose(rec);
    for (const std::string& name : subdirs) {
        auto* item = new QListWidgetItem(st->standardIcon(QStyle::SP_DirClosedIcon), ui::FromAnsi(name), this);
        item->setData(kIndentRole, level * 8);
        paths_.push_back(Join(d, name));
    }
    setCurrentRow(current);
}

// A row outside the list, such as -1 when none is current, gives the directory shown.
std::string TDirectoryListBox::ItemPath(int row) const
{
    if (row < 0 || std::size_t(row) >= paths_.size()) return directory_;
    return paths_[std::size_t(row)];
}

std::string TDirectoryListBox::Drive() const { return TDriveComboBox::RootOf(directory_); }

void TDirectoryListBox::SetDrive(const std::string& root) { SetDirectory(root); }

void TDirectoryListBox::Open(int row)
{
    if (row >= 0 && std::size_t(row) < paths_.size()) SetDirectory(paths_[std::size_t(row)]);
}

// ---- TFileListBox

TFileListBox::TFileListBox(QWidget* parent) : TListBox(parent) {}

// The same directory and mask do not read the disk again; Reread does that when the files may have
// changed. read_ makes sure that the first call reads.
void TFileListBox::Show(const std::string& dir, const std::string& mask)
{
    if (read_ && dir == directory_ && mask == mask_) return;
    directory_ = dir;
    mask_ = mask;
    Reread();
}

std::string TFileListBox::FileName(int row) const
{
    QListWidgetItem* it = item(row);
    return it ? ui::ToAnsi(it->text()) : std::string();
}

void TFileListBox::Reread()
{
    read_ = true;
    clear();
    if (directory_.empty()) return;
    QIcon glyph = style()->standardIcon(QStyle::SP_FileIcon);
    std::string prefix = directory_ == "/" ? directory_ : directory_ + "/";
    DosFiles::TSearchRec rec;
    // Folders are not asked for here, unlike in the directory list.
    for (int r = DosFiles::FindFirst(prefix + mask_, DosFiles::faReadOnly | DosFiles::faArchive, rec); r == 0;
         r = DosFiles::FindNext(rec))
        new QListWidgetItem(glyph, ui::FromAnsi(rec.Name), this);
    DosFiles::FindClose(rec);
}

// ---- TDriveComboBox

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent)
{
    QIcon glyph = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const std::string& root : Roots()) addItem(glyph, ui::FromAnsi(root));
    SetDrive(RootOf(WinDirs::CurrentDir()));
    // activated follows a choice by the user, so SetDrive does not emit Change.
    connect(this, &QComboBox::activated, this, [this] { emit Change(); });
}

// The root comes first, then the home folder if HOME is set, exists and is not "/" itself. Worked
// out anew on each call.
std::vector<std::string> TDriveComboBox::Roots()
{
    std::vector<std::string> roots = {"/"};
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string h = DosFiles::ExpandFileName(DosFiles::FromNativeLossy(home));
        if (h != "/" && DosFiles::DirectoryExists(h)) roots.push_back(h);
    }
    return roots;
}

// The longest root that holds dir wins. With "/home/u" as a root, "/home/u/docs" gives "/home/u",
// but "/home/u2" gives "/", because the slash is part of the comparison.
std::string TDriveComboBox::RootOf(const std::string& dir)
{
    std::string best = "/";
    for (const std::string& root : Roots())
        if (root != "/" && (dir == root || dir.rfind(root + "/", 0) == 0) && root.size() > best.size()) best = root;
    return best;
}

std::string TDriveComboBox::Drive() const { return ui::ToAnsi(currentText()); }

// A root that is not in the list leaves the selection as it was.
void TDriveComboBox::SetDrive(const std::string& root)
{
    int i = findText(ui::FromAnsi(root));
    if (i >= 0) setCurrentIndex(i);
}

} // namespace SearchControls
