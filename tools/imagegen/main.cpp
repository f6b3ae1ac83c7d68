// Draws every picture of the launcher with QPainter, so that none is taken
// from elsewhere. No text is drawn: fonts differ between machines, and the
// output should be the same wherever it is made.

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

const QColor kNight(11, 26, 51);
const QColor kPanel(20, 39, 72);
const QColor kBrightBlue(42, 168, 255);
const QColor kLogoWhite(232, 242, 255);
const QColor kDisc(20, 20, 20);
const QColor kDiscRim(140, 140, 140);

using Painting = std::function<void(QPainter &)>;

QImage paint(int width, int height, const Painting &draw)
{
    // Straight alpha, so that the PNG writer picks RGBA and the icon gets
    // the unpremultiplied pixels it stores.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// A bird in flight inside a ring: a chevron of wings under a diamond head.
// Drawn in a unit square from -1 to 1, mapped onto the given box.
void drawLogo(QPainter &p, const QRectF &box)
{
    p.save();
    p.translate(box.center());
    p.scale(box.width() / 2, box.height() / 2);

    p.setPen(QPen(kBrightBlue, 0.1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 0.85, 0.85);

    QPainterPath wings;
    wings.moveTo(-0.62, -0.30);
    wings.quadTo(-0.30, 0.10, 0, 0.46);
    wings.quadTo(0.30, 0.10, 0.62, -0.30);
    wings.lineTo(0.40, -0.30);
    wings.quadTo(0.20, -0.02, 0, 0.20);
    wings.quadTo(-0.20, -0.02, -0.40, -0.30);
    wings.closeSubpath();

    const QPolygonF head({{0, -0.40}, {0.11, -0.22}, {0, -0.04}, {-0.11, -0.22}});

    p.setPen(Qt::NoPen);
    p.setBrush(kLogoWhite);
    p.drawPath(wings);
    p.drawPolygon(head);
    p.restore();
}

void drawMain(QPainter &p)
{
    p.fillRect(0, 0, 1000, 600, kNight);
    p.fillRect(0, 0, 1000, 39, Qt::black);
    p.fillRect(0, 39, 1000, 2, kBrightBlue);
    drawLogo(p, QRectF(420, 70, 160, 160));
    // The panel holds the buttons; it stops short of the edges so that the
    // background frames it.
    p.fillRect(6, 288, 988, 600 - 7 - 288, kPanel);
}

void drawButton(QPainter &p, const QBrush &fill)
{
    p.setPen(QPen(QColor(24, 24, 24), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 173, 55), 4, 4);
}

QBrush focusGradient()
{
    QLinearGradient gradient(0, 0, 0, 56);
    gradient.setColorAt(0, QColor(112, 112, 112));
    gradient.setColorAt(1, QColor(74, 74, 74));
    return gradient;
}

void drawDisc(QPainter &p, bool focused)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kDisc);
    p.drawEllipse(QRectF(0, 0, 28, 28));
    if (focused) {
        // Light falls from the upper right: from just right of the top
        // round to just below the right edge.
        p.setPen(QPen(kDiscRim, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(1.5, 1.5, 25, 25), -30 * 16, 150 * 16);
    }
}

void drawCross(QPainter &p, const QColor &color, qreal width, const QRectF &box)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

Painting closeButton(bool focused)
{
    return [focused](QPainter &p) {
        drawDisc(p, focused);
        drawCross(p, Qt::white, 2, QRectF(9.5, 9.5, 9, 9));
    };
}

Painting minimiseButton(bool focused)
{
    return [focused](QPainter &p) {
        drawDisc(p, focused);
        p.fillRect(9, 13, 10, 2, Qt::white);
    };
}

void drawOptionMenu(QPainter &p)
{
    for (int top : {0, 7, 14})
        p.fillRect(0, top, 24, 3, Qt::white);
}

void drawAbout(QPainter &p)
{
    p.fillRect(0, 0, 340, 22, QColor(214, 214, 214));
    QLinearGradient gradient(0, 22, 0, 220);
    gradient.setColorAt(0, QColor(28, 56, 100));
    gradient.setColorAt(1, kNight);
    p.fillRect(0, 22, 340, 198, gradient);
    drawLogo(p, QRectF(135, 36, 70, 70));
    const QColor frame(128, 128, 128);
    p.fillRect(0, 0, 1, 220, frame);
    p.fillRect(339, 0, 1, 220, frame);
    p.fillRect(0, 219, 340, 1, frame);
}

Painting messageClose(const QColor &color)
{
    return [color](QPainter &p) {
        drawCross(p, color, 1.2, QRectF(4, 4, 8, 8));
    };
}

void drawIcon(QPainter &p)
{
    // Flat colours only: the icon is meant to shrink well under zlib.
    p.setPen(Qt::NoPen);
    p.setBrush(kNight);
    p.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
    drawLogo(p, QRectF(14, 14, 100, 100));
}

// An AND-mask row is padded to a whole number of 32-bit words.
int maskStride(int width)
{
    return (width + 31) / 32 * 4;
}

QByteArray andMask(const QImage &image)
{
    const int stride = maskStride(image.width());
    QByteArray mask(stride * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        const int row = image.height() - 1 - y;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                mask[row * stride + x / 8] = char(mask[row * stride + x / 8] | (0x80 >> (x % 8)));
        }
    }
    return mask;
}

// A single-image icon file: its bitmap is a BITMAPINFOHEADER, BGRA rows
// bottom-up and the AND mask, with a height that counts both halves.
QByteArray iconFile(const QImage &image)
{
    const quint32 headerSize = 40;
    const quint32 pixelBytes = quint32(image.width() * image.height() * 4);
    const QByteArray mask = andMask(image);
    const quint32 bitmapSize = headerSize + pixelBytes + quint32(mask.size());
    const quint32 entryOffset = 6 + 16;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(1);
    out << quint8(image.width()) << quint8(image.height()) << quint8(0) << quint8(0) << quint16(1)
        << quint16(32) << bitmapSize << entryOffset;
    out << headerSize << qint32(image.width()) << qint32(image.height() * 2) << quint16(1) << quint16(32)
        << quint32(0) << pixelBytes << qint32(0) << qint32(0) << quint32(0) << quint32(0);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel))
                << quint8(qAlpha(pixel));
        }
    }
    out.writeRawData(mask.constData(), mask.size());
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct Picture
{
    const char *name;
    int width;
    int height;
    Painting draw;
};

bool writePictures(const QDir &dir)
{
    const Picture pictures[] = {
        {"Corvi_Main.png", 1000, 600, drawMain},
        {"Btn_Normal.png", 174, 56,
         [](QPainter &p) {
             drawButton(p, QColor(58, 58, 58));
         }},
        {"Btn_Focus.png", 174, 56,
         [](QPainter &p) {
             drawButton(p, focusGradient());
         }},
        {"Close_Normal.png", 28, 28, closeButton(false)},
        {"Close_Focus.png", 28, 28, closeButton(true)},
        {"Min_Normal.png", 28, 28, minimiseButton(false)},
        {"Min_Focus.png", 28, 28, minimiseButton(true)},
        {"OptionMenu_Normal.png", 25, 17, drawOptionMenu},
        {"About_BG.png", 340, 220, drawAbout},
        {"MsgCLose.png", 16, 16, messageClose(Qt::black)},
        {"MsgCLose_H.png", 16, 16, messageClose(QColor(220, 30, 40))},
    };
    for (const Picture &picture : pictures) {
        const QString path = dir.filePath(QString::fromLatin1(picture.name));
        if (!paint(picture.width, picture.height, picture.draw).save(path, "PNG")) {
            std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(path));
            return false;
        }
    }
    return true;
}

bool writeIcon(const QDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("Files.ico"));
    if (writeFile(path, iconFile(paint(128, 128, drawIcon))))
        return true;
    std::fprintf(stderr, "imagegen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: imagegen <output folder>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "imagegen: cannot create %s\n", argv[1]);
        return 1;
    }
    return writePictures(dir) && writeIcon(dir) ? 0 : 1;
}
