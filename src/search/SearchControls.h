#pragma once
// The class library's controls that the search tool's window is built from, on Qt widgets and DosFiles:
// an edit with letter-case and OEM conversion, a radio group with "no item", a panel with a caption, a list
// box with a horizontal extent, and the directory tree, file list and drive list.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include <string>
#include <string_view>
#include <vector>

namespace SearchControls {

enum class CharCase { Normal, Upper, Lower };

// An edit field whose text is always Windows-1251 (characters the code page lacks are not taken), in
// upper or lower case by the Windows-1251 letter rules when its mode says so, and with OEM conversion
// reduced to what code page 866 holds. Every text put into it is converted, typed or set.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

    CharCase Case() const { return case_; }
    void SetCase(CharCase mode);  // converts the text already there
    bool OemConvert() const { return oem_; }
    void SetOemConvert(bool on);

    std::string Text() const;           // Windows-1251
    void SetText(std::string_view ansi);

private:
    void Normalize();
    CharCase case_ = CharCase::Normal;
    bool oem_ = false;
};

// A group of radio buttons laid out in columns; ItemIndex -1 means no button is checked.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

    int ItemIndex() const;
    // An index above the last item selects the last one; a negative one selects none.
    void SetItemIndex(int index);
    int Count() const { return int(buttons_.size()); }
    QRadioButton* Button(int i) const { return buttons_.at(std::size_t(i)); }

signals:
    // A button was clicked by the user.
    void Click();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Arrange();
    std::vector<QRadioButton*> buttons_;
    int columns_;
};

// A panel: a raised frame with its caption centred.
class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
};

// A list box: items of a fixed height, a horizontal scroll range of its own (Windows' horizontal extent),
// and a double click anywhere in it, on an item or not.
class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);
    void SetItemHeight(int pixels);
    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return extent_; }

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void updateGeometries() override;

private:
    int extent_ = 0;
};

// The directory tree: the current directory's ancestors from the root as open folders, indented, then
// its subdirectories as closed ones. A double click opens the entry's directory, after DblClick has run.
class TDirectoryListBox : public TListBox {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    // Windows-1251, "/" as delimiter, no closing "/" except for the root.
    std::string Directory() const { return directory_; }
    void SetDirectory(const std::string& dir);
    std::string ItemPath(int row) const;
    // The root the directory lies under (see TDriveComboBox).
    std::string Drive() const;
    void SetDrive(const std::string& root);
    // Opens the entry's directory, as a double click does.
    void Open(int row);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    std::string directory_;
    std::vector<std::string> paths_;
};

// The file list: the ordinary files of a directory that match one mask, with file glyphs.
class TFileListBox : public TListBox {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    std::string Directory() const { return directory_; }
    std::string Mask() const { return mask_; }
    void SetDirectory(const std::string& dir) { Show(dir, mask_); }
    void SetMask(const std::string& mask) { Show(directory_, mask); }
    // Reads the directory again only when the directory or the mask differ from what it shows.
    void Show(const std::string& dir, const std::string& mask);
    std::string FileName(int row) const;  // Windows-1251

private:
    void Reread();
    std::string directory_;
    std::string mask_ = "*.*";
    bool read_ = false;
};

// The drive list: on Linux the file-system roots, "/" and the home directory.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);
    static std::vector<std::string> Roots();
    // The root a directory lies under: the longest root that is a prefix of it.
    static std::string RootOf(const std::string& dir);
    std::string Drive() const;
    void SetDrive(const std::string& root);

signals:
    // A drive was chosen by the user.
    void Change();
};

} // namespace SearchControls
