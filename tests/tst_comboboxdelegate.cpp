/*
 * Checks how ComboBoxDelegate lays out its text by painting a single "HHH" item onto a white image
 * and measuring where the dark pixels land. init rebuilds the model and the style option before
 * every case, so each case starts from the same font, a black-on-white palette and the same item
 * rectangle. paintItem runs the delegate and returns the ink bounds. When the item carries no
 * alignment of its own, the text must come out centred whatever displayAlignment the option asks
 * for. When the item sets a TextAlignmentRole, that alignment must win.
 */
#include "ComboBoxDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QtTest>

class TestComboBoxDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void centresItemWithoutAlignment_data();
    void centresItemWithoutAlignment();
    void keepsItemAlignment();

private:
    QRect paintItem(const QStyleOptionViewItem &option);

    QStandardItemModel m_model;
    QStyleOptionViewItem m_option;
};

// Item area from (10,10) to (209,69) inclusive, so its centre() is (109,39).
static const QRect itemRect(10, 10, 200, 60);

// Bounding box of the dark pixels, i.e. of the text drawn black on white.
static QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

void TestComboBoxDelegate::initTestCase()
{
    // A fixed style keeps the delegate's margins and text placement the same on every platform, so
    // the pixel tolerances below hold.
    QApplication::setStyle("Fusion");
}

void TestComboBoxDelegate::init()
{
    m_model.clear();
    m_model.appendRow(new QStandardItem("HHH"));

    m_option = QStyleOptionViewItem();
    m_option.rect = itemRect;
    m_option.state = QStyle::State_Enabled;
    m_option.font = QFont("DejaVu Sans");
    m_option.font.setPixelSize(16);
    m_option.fontMetrics = QFontMetrics(m_option.font);
    m_option.palette = QPalette(Qt::black, Qt::white);
    m_option.palette.setColor(QPalette::Text, Qt::black);
    m_option.palette.setColor(QPalette::Base, Qt::white);
}

QRect TestComboBoxDelegate::paintItem(const QStyleOptionViewItem &option)
{
    // 209+11 by 69+11 gives a 220x80 image, which leaves a white margin beyond the item. Ink drawn
    // outside the rectangle is still caught and shifts the measured bounds.
    QImage image(itemRect.right() + 11, itemRect.bottom() + 11, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ComboBoxDelegate().paint(&painter, option, m_model.index(0, 0));
    // The painter must end before inkBounds reads the pixels.
    painter.end();
    return inkBounds(image);
}

void TestComboBoxDelegate::centresItemWithoutAlignment_data()
{
    QTest::addColumn<Qt::Alignment>("optionAlignment");

    QTest::newRow("left|top") << Qt::Alignment(Qt::AlignLeft | Qt::AlignTop);
    QTest::newRow("right|bottom") << Qt::Alignment(Qt::AlignRight | Qt::AlignBottom);
    QTest::newRow("centre") << Qt::Alignment(Qt::AlignCenter);
}

void TestComboBoxDelegate::centresItemWithoutAlignment()
{
    QFETCH(Qt::Alignment, optionAlignment);
    m_option.displayAlignment = optionAlignment;

    const QRect ink = paintItem(m_option);

    QVERIFY(!ink.isEmpty());
    // Allows 2 px of drift from the item centre, measured on both axes, for glyph side bearings
    // and rounding.
    QVERIFY(qAbs(ink.center().x() - itemRect.center().x()) <= 2);
    QVERIFY(qAbs(ink.center().y() - itemRect.center().y()) <= 2);
    QCOMPARE(m_option.displayAlignment, optionAlignment);
    QCOMPARE(m_option.rect, itemRect);
}

void TestComboBoxDelegate::keepsItemAlignment()
{
    m_model.item(0)->setData(int(Qt::AlignLeft | Qt::AlignTop), Qt::TextAlignmentRole);
    m_option.displayAlignment = Qt::AlignCenter;

    const QRect ink = paintItem(m_option);

    QVERIFY(!ink.isEmpty());
    // The text must start within 6 px of the item's top-left corner; centred text would start far
    // further in.
    QVERIFY(ink.left() - itemRect.left() <= 6);
    QVERIFY(ink.top() - itemRect.top() <= 6);
}

QTEST_MAIN(TestComboBoxDelegate)
#include "tst_comboboxdelegate.moc"
