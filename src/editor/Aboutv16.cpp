/*
 * Draws and lays out a fixed-size dialog entirely in code, with no image or form file. The
 * constructor places a sunken panel by absolute coordinates, fills it with a painted picture and
 * text labels, and puts the OK button below. A click on OK ends the dialog through accept. Every
 * showing moves the box to the middle of its screen and gives OK the focus.
 */
#include "editor/Aboutv16.h"

#include "common/ui/Fonts.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// The box's picture: a page of text under a tool bar, in the colours of the editor.
QPixmap AboutPicture()
{
    QPixmap pm(241, 161);
    pm.fill(QColor(0, 0, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(16, 14, 209, 18), QColor(192, 192, 192));
    // The blocks start at x = 20, 45 and so on to 195, so the last ends at 214, inside the bar's
    // right edge at 225.
    for (int i = 0; i < 8; ++i) p.fillRect(QRect(20 + i * 25, 17, 19, 12), QColor(128, 128, 128));
    p.fillRect(QRect(16, 38, 209, 108), QColor(0, 128, 128));
    p.setPen(QColor(0, 255, 255));
    QFont f = ui::ProgramFont(QStringLiteral("Terminal"), -12);
    p.setFont(f);
    const char* lines[] = {"; Velmora16", "  mov  ax, 4C00h", "  int  21h", "Текст  DOS  KOI8", "Шрифт  Поиск"};
    // Baselines run 56, 74, 92, 110 and 128, all inside the page, which ends at y = 146. The
    // Cyrillic lines need the decoding from UTF-8.
    for (int i = 0; i < 5; ++i) p.drawText(24, 56 + i * 18, QString::fromUtf8(lines[i]));
    return pm;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Информация"));
    setFixedSize(289, 313);
    setFont(ui::ProgramFont(QStringLiteral("System"), -13));

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    panel->setGeometry(8, 8, 273, 257);

    auto* picture = new QLabel(panel);
    // Same size as the pixmap, so it is shown at its drawn scale; 16 pixels stay free on either
    // side in the 273 wide panel.
    picture->setGeometry(16, 12, 241, 161);
    picture->setScaledContents(true);
    picture->setPixmap(AboutPicture());

    ProductName = new QLabel(QStringLiteral("Velmora16 - multi-windows text editor"), panel);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setFont(ui::ProgramFont(QStringLiteral("System"), -11, true));
    ProductName->setGeometry(16, 180, 241, 18);
    ProductName->setStyleSheet(QStringLiteral("color: black"));

    Version = new QLabel(QStringLiteral("Версия 1.0, Windows 3.1 и 3.11"), panel);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setFont(ui::ProgramFont(QStringLiteral("System"), -13, true));
    Version->setGeometry(16, 202, 241, 20);
    Version->setStyleSheet(QStringLiteral("color: black"));

    // The form writes "&&" for a plain "&".
    Label2 = new QLabel(QStringLiteral("& Windows - session OS/2"), panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setGeometry(16, 228, 241, 20);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(111, 276, 75, 27);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The screen's centre minus the box's own centre gives the top left corner: with 1920 x 1080
    // available from the origin, (959, 539) - (144, 156) = (815, 383). Without a screen the
    // position is left as it is.
    if (auto* s = screen()) move(s->availableGeometry().center() - rect().center());
    OKButton->setFocus();
}
