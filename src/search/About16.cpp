/*
 * Builds a fixed-size dialog in its constructor: a picture, a text label and an OK button that
 * accepts the dialog. The picture is painted at run time into a pixmap of the size of the label
 * that shows it, so no image file is loaded. Widgets are placed by hand in pixels without a layout
 * and belong to their Qt parents, so nothing here deletes them.
 */
#include "search/About16.h"

#include "common/ui/Application.h"
#include "common/ui/Fonts.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// A page of text under a magnifying glass.
QPixmap ProgramPicture(const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::black);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF page(size.width() * 0.12, size.height() * 0.1, size.width() * 0.5, size.height() * 0.8);
    p.setPen(QPen(Qt::yellow, 2));
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRect(page);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0x40), 3));
    for (int i = 0; i < 8; ++i) {
        // For the 265 by 193 label the page is 154.4 high, so the eight lines lie about 18 pixels
        // apart, from 16 below the top edge to 12 above the bottom one. Widths cycle through
        // 108.5, 90.5 and 72.5 to look like ragged text.
        qreal y = page.top() + 16 + i * (page.height() - 28) / 7;
        qreal w = page.width() - 24 - (i % 3) * 18;
        p.drawLine(QPointF(page.left() + 12, y), QPointF(page.left() + 12 + w, y));
    }
    QPointF centre(size.width() * 0.58, size.height() * 0.45);
    qreal r = size.height() * 0.24;
    p.setPen(QPen(Qt::yellow, 7, Qt::SolidLine, Qt::RoundCap));
    // The handle starts 0.7 r right and down, about 0.99 r from the centre, and is drawn before
    // the lens so that the rim covers the joint.
    p.drawLine(centre + QPointF(r * 0.7, r * 0.7), centre + QPointF(r * 1.7, r * 1.5));
    p.setPen(QPen(Qt::yellow, 5));
    // The alpha of 0x60 lets the page's lines show through the glass.
    p.setBrush(QColor(0x40, 0x80, 0xFF, 0x60));
    p.drawEllipse(centre, r, r);
    return pm;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Информация"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint);
    setFont(ui::ProgramFont(QStringLiteral("MS Sans Serif"), -11));
    setFixedSize(298, 352);

    // Raised inner and lowered outer bevel.
    auto* outer = new QFrame(this);
    outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->setGeometry(8, 8, 281, 297);
    auto* inner = new QFrame(outer);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setGeometry(1, 1, 279, 295);

    ProgramIcon = new QLabel(outer);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 265, 193);
    ProgramIcon->setScaledContents(true);
    // setGeometry has already run, so size() is 265 by 193 and the picture is shown unscaled.
    ProgramIcon->setPixmap(ProgramPicture(ProgramIcon->size()));

    Comments = new QLabel(outer);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setGeometry(16, 208, 254, 39);
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Comments->setText(QStringLiteral("The program of search of words and phrases    in text files for activity in a "
                                     "structure of a                      packet Velmora16."));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // The button is a child of the dialog, not of the frame: 314 counts from the dialog's top and
    // lies below the frame, which ends at 305.
    OKButton->setGeometry(111, 314, 77, 27);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    ui::CentreOnScreen(this);
}
