/*
 * Paints the tool button faces in code on a 16 by 16 pixel grid. Icon() goes through Draw(), which
 * makes a transparent pixmap, looks the face up in kPictures and hands the painter to the function
 * listed there. Page, Glass and Letters are the shared parts; they leave their pen, brush or font
 * set in the painter, so a function that draws on afterwards sets what it needs itself. The
 * program icon is made apart from the table, at 32 by 32.
 */
#include "editor/ToolGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ToolGlyphs {
namespace {

const QColor kInk(0, 0, 0);
const QColor kPaper(255, 255, 255);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kRed(192, 0, 0);
const QColor kGreen(0, 128, 0);

// Sheet with its top right corner cut by 3 pixels. With the defaults the outline runs (3,1),
// (10,1), (13,4), (13,15), (3,15), and drawPolygon closes it.
void Page(QPainter& p, int x = 3, int y = 1, int w = 10, int h = 14)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    QPolygon page;
    page << QPoint(x, y) << QPoint(x + w - 3, y) << QPoint(x + w, y + 3) << QPoint(x + w, y + h)
         << QPoint(x, y + h);
    p.drawPolygon(page);
    // These two lines complete the folded corner, meeting at the inner point, (10,4) for the
    // default sheet.
    p.drawLine(x + w - 3, y, x + w - 3, y + 3);
    p.drawLine(x + w - 3, y + 3, x + w, y + 3);
}

// The position is the lens's top left; the handle reaches 10 pixels right and down of it, so x and
// y above 5 would run off the face.
void Glass(QPainter& p, int x, int y)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(QColor(170, 220, 255));
    p.drawEllipse(QRectF(x, y, 7, 7));
    p.setPen(QPen(kInk, 2.5));
    p.drawLine(QPointF(x + 6.5, y + 6.5), QPointF(x + 10, y + 10));
}

// Centres the text in r, by default the whole face. The size is given in pixels, not points, so
// the letters keep their proportion to the 16-pixel grid whatever the screen's resolution.
void Letters(QPainter& p, const QString& s, const QColor& c, int px, QRect r = QRect(0, 0, 16, 16))
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(px);
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
}

void DrawNew(QPainter& p)
{
    Page(p);
}

void DrawOpen(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kYellow);
    p.drawRect(1, 5, 12, 9);
    p.drawRect(1, 3, 5, 2);
    p.setBrush(QColor(200, 160, 0));
    // The open front comes last because it has to cover the lower part of the folder's back.
    p.drawPolygon(QPolygon({QPoint(3, 8), QPoint(15, 8), QPoint(13, 14), QPoint(1, 14)}));
}

void DrawSave(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kNavy);
    p.drawRect(1, 1, 13, 13);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(4, 9, 7, 5);
}

void DrawPrint(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(1, 6, 13, 6);
    p.setBrush(kPaper);
    // The printed sheet overlaps the printer's body, so it must follow it.
    p.drawRect(4, 10, 7, 4);
    p.setPen(kGreen);
    p.drawPoint(12, 8);
}

void DrawSelectAll(QPainter& p)
{
    Page(p);
    // fillRect draws no outline: the block takes columns 5 to 10 and rows 5 to 12, inside the
    // sheet's border.
    p.fillRect(QRect(5, 5, 6, 8), kNavy);
}

void DrawFont(QPainter& p)
{
    Letters(p, QStringLiteral("A"), kNavy, 14);
}

void DrawColor(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kRed);
    p.drawRect(1, 1, 6, 6);
    p.setBrush(kGreen);
    p.drawRect(8, 1, 6, 6);
    p.setBrush(kNavy);
    p.drawRect(1, 8, 6, 6);
    p.setBrush(kYellow);
    p.drawRect(8, 8, 6, 6);
}

void DrawCut(QPainter& p)
{
    // Smoothing is for slanted and round strokes. It need not be switched off again, as each face
    // gets a painter of its own.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.2));
    p.drawLine(5, 1, 10, 10);
    p.drawLine(10, 1, 5, 10);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 9.5, 4.5, 4.5));
    p.drawEllipse(QRectF(9.5, 9.5, 4.5, 4.5));
}

void DrawCopy(QPainter& p)
{
    Page(p, 1, 1, 8, 10);
    // The second sheet hides the corner of the first, which puts it in front.
    Page(p, 6, 5, 8, 10);
}

void DrawPaste(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(QColor(160, 100, 40));
    p.drawRect(1, 2, 10, 13);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(4, 1, 4, 2);
    Page(p, 6, 6, 8, 9);
}

void DrawNoBak(QPainter& p)
{
    Letters(p, QStringLiteral("BAK"), kNavy, 6);
    p.setPen(QPen(kRed, 2));
    // Drawn over the finished letters to strike them out.
    p.drawLine(2, 14, 14, 2);
}

void DrawFind(QPainter& p)
{
    Glass(p, 2, 2);
}

void DrawFindAgain(QPainter& p)
{
    Glass(p, 1, 1);
    // The sign keeps to the top right quarter, columns 8 to 15 and rows 0 to 7.
    Letters(p, QStringLiteral("+"), kRed, 9, QRect(8, 0, 8, 8));
}

void DrawReplace(QPainter& p)
{
    Letters(p, QStringLiteral("a"), kNavy, 9, QRect(0, 0, 8, 8));
    Letters(p, QStringLiteral("b"), kRed, 9, QRect(8, 8, 8, 8));
    p.setPen(kInk);
    p.drawLine(7, 4, 12, 4);
    p.drawLine(12, 4, 12, 8);
}

void DrawAssemble(QPainter& p)
{
    Page(p);
    Letters(p, QStringLiteral("A"), kRed, 9, QRect(3, 4, 10, 10));
}

void DrawLink(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kTeal, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1, 4, 8, 7), 3, 3);
    p.drawRoundedRect(QRectF(7, 5, 8, 7), 3, 3);
}

void DrawRun(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(13, 8), QPoint(4, 14)}));
}

void DrawCloseWindow(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(QRect(2, 3, 12, 3), kNavy);
    p.setPen(QPen(kRed, 2));
    p.drawLine(5, 8, 10, 12);
    p.drawLine(10, 8, 5, 12);
}

void DrawExit(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(QColor(160, 100, 40));
    p.drawRect(3, 1, 9, 14);
    p.setBrush(kYellow);
    p.drawEllipse(9, 7, 2, 2);
}

using FacePainter = void (*)(QPainter&);

// Ties a face to the function that paints it.
struct FacePicture {
    Face face;
    FacePainter paint;
};

// A new Face needs a row here; without one, as with Face::None, its icon is blank and the compiler
// gives no warning.
const FacePicture kPictures[] = {
    {Face::New, DrawNew},
    {Face::Open, DrawOpen},
    {Face::Save, DrawSave},
    {Face::Print, DrawPrint},
    {Face::SelectAll, DrawSelectAll},
    {Face::Font, DrawFont},
    {Face::Color, DrawColor},
    {Face::Cut, DrawCut},
    {Face::Copy, DrawCopy},
    {Face::Paste, DrawPaste},
    {Face::NoBak, DrawNoBak},
    {Face::Find, DrawFind},
    {Face::FindAgain, DrawFindAgain},
    {Face::Replace, DrawReplace},
    {Face::Assemble, DrawAssemble},
    {Face::Link, DrawLink},
    {Face::Run, DrawRun},
    {Face::CloseWindow, DrawCloseWindow},
    {Face::Exit, DrawExit},
};

QPixmap Draw(Face face)
{
    QPixmap pm(16, 16);
    // A new pixmap's contents are undefined, so it is cleared before anything is painted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const FacePicture& picture : kPictures)
        if (picture.face == face) picture.paint(p);
    return pm;
}

} // namespace

// A face without a picture gives a transparent icon, not a null one.
QIcon Icon(Face face) { return QIcon(Draw(face)); }

// Unlike the button faces this one has an opaque background.
QIcon ProgramIcon()
{
    QPixmap pm(32, 32);
    pm.fill(kTeal);
    QPainter p(&pm);
    Letters(p, QStringLiteral("V16"), kYellow, 12, QRect(0, 0, 32, 32));
    return QIcon(pm);
}

QIcon DocumentIcon() { return QIcon(Draw(Face::New)); }

} // namespace ToolGlyphs
