/*
 * Builds a font picker whose controls are themselves the only record of the choice. The
 * constructor fills them from a preset, lays them out and then connects their change signals to
 * UpdateSample(), which reads everything back through Choice() and redraws the sample. Choice()
 * reads the controls at the moment of the call and returns program font names such as "Terminal"
 * unmapped; only the sample goes through InstalledFamily().
 */
#include "common/ui/FontDialog.h"

#include "common/ui/Fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

namespace ui {
namespace {

struct NamedColor { const char* name; QColor color; };
// The position in this table is also the position in the colour list, so index 0, black, is what
// MakeColors() falls back on.
const NamedColor kColors[] = {
    {"Black", QColor(0, 0, 0)},       {"Maroon", QColor(128, 0, 0)},   {"Green", QColor(0, 128, 0)},
    {"Olive", QColor(128, 128, 0)},   {"Navy", QColor(0, 0, 128)},     {"Purple", QColor(128, 0, 128)},
    {"Teal", QColor(0, 128, 128)},    {"Gray", QColor(128, 128, 128)}, {"Silver", QColor(192, 192, 192)},
    {"Red", QColor(255, 0, 0)},       {"Lime", QColor(0, 255, 0)},     {"Yellow", QColor(255, 255, 0)},
    {"Blue", QColor(0, 0, 255)},      {"Fuchsia", QColor(255, 0, 255)}, {"Aqua", QColor(0, 255, 255)},
    {"White", QColor(255, 255, 255)},
};

// A caption whose underlined letter moves the focus to its control.
QLabel* Label(const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The Make functions and the sample come before Arrange(), which puts the widgets they create into
// layouts and would otherwise meet null pointers.
FontDialog::FontDialog(QWidget* parent, const FontChoice& preset) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Font"));
    MakeFamilies(preset.name);
    MakeSizes(preset.size);
    MakeStyles(preset);
    MakeColors(preset.color);
    sample_ = new QLabel(QStringLiteral("AaBbЯяЁё"));
    sample_->setMinimumSize(200, 50);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Arrange();

    // Connected only after the controls are filled: earlier, setting a preset would call
    // UpdateSample() while sample_ or other controls are still null. The presets therefore raise
    // no update, and the call at the end draws the first sample.
    for (QCheckBox* b : {bold_, italic_, strikeOut_, underline_})
        connect(b, &QCheckBox::toggled, this, &FontDialog::UpdateSample);
    connect(families_, &QListWidget::currentRowChanged, this, &FontDialog::UpdateSample);
    connect(size_, &QComboBox::currentTextChanged, this, &FontDialog::UpdateSample);
    connect(color_, &QComboBox::currentIndexChanged, this, &FontDialog::UpdateSample);
    UpdateSample();
}

void FontDialog::MakeFamilies(const QString& preset)
{
    families_ = new QListWidget;
    // The programs' own font names first; the layer maps each to an installed face.
    QStringList names{QStringLiteral("System"), QStringLiteral("Terminal"), QStringLiteral("MS Sans Serif"),
                      QStringLiteral("Impact")};
    // An installed family that shares one of the four names, such as a real Impact, is not listed
    // twice.
    for (const QString& f : QFontDatabase::families())
        if (!names.contains(f)) names << f;
    families_->addItems(names);
    auto found = families_->findItems(preset, Qt::MatchExactly);
    // A preset that is not installed still gets a row, at the top, so accepting the dialog
    // unchanged keeps the name. An empty preset selects nothing here.
    if (found.isEmpty() && !preset.isEmpty()) {
        families_->insertItem(0, preset);
        found = families_->findItems(preset, Qt::MatchExactly);
    }
    if (!found.isEmpty()) families_->setCurrentItem(found.first());
}

void FontDialog::MakeSizes(int preset)
{
    size_ = new QComboBox;
    size_->setEditable(true);
    for (int s : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        size_->addItem(QString::number(s));
    // Set as text rather than by index, so a size outside the list, such as 13, is kept.
    size_->setEditText(QString::number(preset));
}

void FontDialog::MakeStyles(const FontChoice& preset)
{
    bold_ = new QCheckBox(QStringLiteral("&Bold"));
    italic_ = new QCheckBox(QStringLiteral("&Italic"));
    strikeOut_ = new QCheckBox(QStringLiteral("Stri&keout"));
    underline_ = new QCheckBox(QStringLiteral("&Underline"));
    bold_->setChecked(preset.bold);
    italic_->setChecked(preset.italic);
    strikeOut_->setChecked(preset.strikeOut);
    underline_->setChecked(preset.underline);
}

void FontDialog::MakeColors(const QColor& preset)
{
    color_ = new QComboBox;
    const auto add = [this](const QString& name, const QColor& color) {
        QPixmap swatch(16, 12);
        swatch.fill(color);
        // The colour travels as item data, where Choice() finds it; the name is only for display.
        color_->addItem(QIcon(swatch), name, color);
    };
    int colorIndex = 0;
    for (int i = 0; i < int(std::size(kColors)); ++i) {
        add(QString::fromLatin1(kColors[i].name), kColors[i].color);
        if (kColors[i].color == preset) colorIndex = i;
    }
    bool known = false;
    for (const auto& c : kColors) known = known || c.color == preset;
    // A valid colour outside the table is appended as a seventeenth entry, index 17 - 1 = 16. An
    // invalid one adds nothing and leaves black selected.
    if (!known && preset.isValid()) {
        add(QStringLiteral("Custom"), preset);
        colorIndex = color_->count() - 1;
    }
    color_->setCurrentIndex(colorIndex);
}

void FontDialog::Arrange()
{
    auto* effects = new QGroupBox(QStringLiteral("Effects"));
    auto* el = new QVBoxLayout(effects);
    el->addWidget(strikeOut_);
    el->addWidget(underline_);
    el->addWidget(Label(QStringLiteral("&Color:"), color_));
    el->addWidget(color_);

    auto* grid = new QGridLayout;
    families_->setMinimumSize(220, 160);
    grid->addWidget(Label(QStringLiteral("&Font:"), families_), 0, 0);
    // Spans rows 1 to 3, beside the size, bold and italic controls.
    grid->addWidget(families_, 1, 0, 3, 1);
    grid->addWidget(Label(QStringLiteral("&Size:"), size_), 0, 1);
    grid->addWidget(size_, 1, 1);
    grid->addWidget(bold_, 2, 1);
    grid->addWidget(italic_, 3, 1);
    grid->addWidget(effects, 4, 0);
    grid->addWidget(sample_, 4, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);
}

FontChoice FontDialog::Choice() const
{
    FontChoice c;
    c.name = families_->currentItem() ? families_->currentItem()->text() : QString();
    bool ok = false;
    int size = size_->currentText().toInt(&ok);
    // Typed text that is not a whole number above zero gives 10: "abc", "10.5" and "0" all do,
    // while "13" stays 13.
    c.size = ok && size > 0 ? size : 10;
    c.bold = bold_->isChecked();
    c.italic = italic_->isChecked();
    c.underline = underline_->isChecked();
    c.strikeOut = strikeOut_->isChecked();
    c.color = color_->currentData().value<QColor>();
    return c;
}

void FontDialog::UpdateSample()
{
    FontChoice c = Choice();
    // The face the documents get for the name: bold only when chosen (the captions' "System" is bold).
    QFont f(InstalledFamily(c.name));
    f.setPointSize(c.size);
    f.setBold(c.bold);
    f.setItalic(c.italic);
    f.setUnderline(c.underline);
    f.setStrikeOut(c.strikeOut);
    sample_->setFont(f);
    // A label draws its text in the WindowText role; the other roles keep their colours.
    QPalette p = sample_->palette();
    p.setColor(QPalette::WindowText, c.color);
    sample_->setPalette(p);
}

} // namespace ui
