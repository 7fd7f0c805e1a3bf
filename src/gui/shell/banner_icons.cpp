/*
 * Draws the banner buttons' pictures and picks the program's icon. BannerIcon starts from a
 * Canvas, a transparent square with a rounded, coloured background chosen by the picture's enum
 * value, and then draws that picture's white strokes on it. ProgramIcon gathers the PNG files
 * built in at fixed sizes and uses them only when the desktop theme has no icon under the desktop
 * id.
 */
#include "gui/shell/banner_icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "gui/shell/program_help.h"

namespace proseloom {
namespace {

constexpr int kSize = 64;

// The rounded square is inset 4 pixels on each side of the 64-pixel canvas (56 wide, corner radius
// 12), and the corners outside it stay transparent. The painter ends when the function returns, so
// the pixmap comes back fully painted.
QPixmap Canvas(const QColor& background) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    return pixmap;
}

// Round caps and joins keep the ends and corners of the thick strokes soft at this small size.
QPen WhitePen(qreal width) {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The hook is drawn as an outline only; the pen is then cleared so that the filled dot below it
// has no outline.
void DrawHelp(QPainter& p) {
    p.setPen(WhitePen(5));
    p.setBrush(Qt::NoBrush);
    QPainterPath hook;
    hook.moveTo(22, 24);
    hook.cubicTo(22, 12, 42, 12, 42, 24);
    hook.cubicTo(42, 32, 32, 32, 32, 40);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 49), 3.5, 3.5);
}

// Two angle brackets with a slanted stroke between them, each drawn with the same 5-pixel pen.
void DrawPageSource(QPainter& p) {
    p.setPen(WhitePen(5));
    p.drawPolyline(QPolygonF({QPointF(24, 20), QPointF(13, 32), QPointF(24, 44)}));
    p.drawPolyline(QPolygonF({QPointF(40, 20), QPointF(51, 32), QPointF(40, 44)}));
    p.drawLine(QPointF(35, 16), QPointF(29, 48));
}

void DrawLongTail(QPainter& p) {
    p.setPen(WhitePen(5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(28, 28), 11, 11);
    p.drawLine(QPointF(36, 36), QPointF(48, 48));
}

void DrawThesaurus(QPainter& p) {
    p.setPen(WhitePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12, 14, 26, 18), 6, 6);
    p.drawRoundedRect(QRectF(26, 32, 26, 18), 6, 6);
    p.drawLine(QPointF(18, 23), QPointF(32, 23));
    p.drawLine(QPointF(32, 41), QPointF(46, 41));
}

void DrawTitleExtractor(QPainter& p) {
    p.setPen(WhitePen(4));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(17, 12, 30, 40));
    p.setPen(WhitePen(6));
    p.drawLine(QPointF(23, 22), QPointF(41, 22));
    p.setPen(WhitePen(3));
    for (qreal y : {32.0, 38.0, 44.0}) p.drawLine(QPointF(23, y), QPointF(41, y));
}

}  // namespace

QIcon BannerIcon(BannerPicture picture) {
    // The colour is looked up by the enum's underlying value, so this array must keep the order of
    // BannerPicture's enumerators: five colours for five pictures.
    static const QColor colors[] = {QColor(0xE0, 0x8A, 0x1E), QColor(0x2E, 0x7D, 0x32),
                                    QColor(0x15, 0x65, 0xC0), QColor(0x8E, 0x24, 0xAA),
                                    QColor(0xC6, 0x28, 0x28)};
    QPixmap pixmap = Canvas(colors[static_cast<int>(picture)]);
    // A second painter on the finished canvas; render hints belong to one painter, so antialiasing
    // is set again.
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
        case BannerPicture::Help:
            DrawHelp(painter);
            break;
        case BannerPicture::PageSource:
            DrawPageSource(painter);
            break;
        case BannerPicture::LongTail:
            DrawLongTail(painter);
            break;
        case BannerPicture::Thesaurus:
            DrawThesaurus(painter);
            break;
        case BannerPicture::TitleExtractor:
            DrawTitleExtractor(painter);
            break;
    }
    return QIcon(pixmap);
}

QIcon ProgramIcon() {
    // The installed theme's icon first, as every desktop program; without a theme (or before
    // installing) the same picture built into the program.
    QIcon builtIn;
    // Only sizes whose resource file exists are added; if none exists, the fallback is an empty
    // icon.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/program-icon/%1.png").arg(size);
        if (QFile::exists(file)) builtIn.addFile(file, QSize(size, size));
    }
    // fromTheme gives the built-in icon whenever the theme has no icon of that name.
    return QIcon::fromTheme(QString::fromUtf8(kDesktopId), builtIn);
}

}  // namespace proseloom
