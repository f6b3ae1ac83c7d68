/*
 * Tests ComBoxBtn, a combo box painted with a "normal" image and a "hover" image. initTestCase
 * writes solid-colour PNGs into a temporary folder: red and blue at 40x20, green at 20x10, and a
 * larger two-colour image. init then builds a fresh combo from the red and blue files, and cleanup
 * deletes it. The cases send Enter and Leave events directly and read colours back through grab(),
 * so no window is ever shown. Several cases also check which mouse releases on the text field open
 * the list, and the size, style sheet, visible-item count and cursors that setPixmaps and the
 * constructor set.
 */
#include "ComBoxBtn.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// Lets Qt::MouseButton be stored in a data column and read back with QFETCH.
Q_DECLARE_METATYPE(Qt::MouseButton)

// Counts the list openings instead of showing a popup.
class CountingComBoxBtn : public ComBoxBtn
{
public:
    // Counts calls instead of opening a popup, so a case can see how many times a click would have
    // opened the list.
    void showPopup() override
    {
        ++popups;
    }

    int popups = 0;
};

class TestComBoxBtn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void releaseOnTextOpensList_data();
    void releaseOnTextOpensList();
    void releaseOpensRealPopup();
    void setPixmapsFixesSizeAndStyle();
    void nullNormalImageDrawsNothing();
    void hoverFollowsEnterAndLeave();
    void enterWhileDisabledKeepsNormal();
    void disablingKeepsHover();
    void hoverImageDrawnAtOwnSize_data();
    void hoverImageDrawnAtOwnSize();
    void listShowsTwentyItems();
    void cursorShapes();

private:
    QString path(const QString &name) const
    {
        return m_dir.filePath(name);
    }
    // grab() renders the widget offscreen, so the colour reflects the current hover state without
    // showing a window.
    QColor colourAt(const QPoint &point) const;
    void enter()
    {
        // sendEvent delivers the event synchronously, so the widget's state has changed before the
        // next grab.
        QEvent event(QEvent::Enter);
        QCoreApplication::sendEvent(m_combo, &event);
    }
    void leave()
    {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(m_combo, &event);
    }

    QTemporaryDir m_dir;
    ComBoxBtn *m_combo = nullptr;
};

// A failing QVERIFY here returns only from this helper. QtTest still marks initTestCase as failed.
static void writeSolid(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "PNG"));
}

void TestComBoxBtn::initTestCase()
{
    QApplication::setStyle("Fusion");
    QVERIFY(m_dir.isValid());
    writeSolid(path("normal.png"), QSize(40, 20), Qt::red);
    writeSolid(path("hover.png"), QSize(40, 20), Qt::blue);
    writeSolid(path("small.png"), QSize(20, 10), Qt::green);

    // Blue where the widget is, yellow beyond: scaling it down would bring
    // yellow into view.
    QImage large(80, 40, QImage::Format_RGB32);
    large.fill(Qt::yellow);
    // The temporary painter is destroyed at the end of this statement, which completes the drawing
    // before save.
    QPainter(&large).fillRect(0, 0, 40, 20, Qt::blue);
    QVERIFY(large.save(path("large.png"), "PNG"));
}

void TestComBoxBtn::init()
{
    // Deleted in cleanup, so no hover or enabled state carries over from one case to the next.
    m_combo = new ComBoxBtn;
    m_combo->setPixmaps(path("normal.png"), path("hover.png"));
}

void TestComBoxBtn::cleanup()
{
    delete m_combo;
}

QColor TestComBoxBtn::colourAt(const QPoint &point) const
{
    return m_combo->grab().toImage().pixelColor(point);
}

void TestComBoxBtn::releaseOnTextOpensList_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("popups");

    // Zero or one item never opens the list; two items open it once, and the right button does
    // too.
    QTest::newRow("empty") << 0 << Qt::LeftButton << 0;
    QTest::newRow("one item") << 1 << Qt::LeftButton << 0;
    QTest::newRow("two items") << 2 << Qt::LeftButton << 1;
    QTest::newRow("two items, right button") << 2 << Qt::RightButton << 1;
}

void TestComBoxBtn::releaseOnTextOpensList()
{
    QFETCH(int, items);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, popups);
    CountingComBoxBtn combo;
    for (int i = 0; i < items; ++i)
        combo.addItem(QString::number(i));

    // mouseClick presses and releases at the centre of the text field, which is where the list is
    // opened.
    QTest::mouseClick(combo.lineEdit(), button);

    QCOMPARE(combo.popups, popups);
}

void TestComBoxBtn::releaseOpensRealPopup()
{
    m_combo->addItems({"one", "two"});

    QTest::mouseClick(m_combo->lineEdit(), Qt::LeftButton);

    QVERIFY(m_combo->view()->isVisible());
    // Closes the real popup so it does not outlive the case.
    m_combo->hidePopup();
}

void TestComBoxBtn::setPixmapsFixesSizeAndStyle()
{
    // Minimum and maximum both equal the normal image's 40x20, so the widget cannot be resized.
    QCOMPARE(m_combo->minimumSize(), QSize(40, 20));
    QCOMPARE(m_combo->maximumSize(), QSize(40, 20));
    QCOMPARE(m_combo->styleSheet(),
             QString("QComboBox{background:transparent;padding:0px;font-size:22px;color:#fff;}"));
}

// Without a normal image even the hover image stays undrawn.
void TestComBoxBtn::nullNormalImageDrawsNothing()
{
    // A missing file gives a null normal image, which leaves the fixed size at 0x0.
    m_combo->setPixmaps(path("missing.png"), path("hover.png"));
    QCOMPARE(m_combo->minimumSize(), QSize(0, 0));
    QCOMPARE(m_combo->maximumSize(), QSize(0, 0));

    // Gives the widget pixels to grab, since a 0x0 widget would have none.
    m_combo->setFixedSize(40, 20);
    enter();

    QVERIFY(colourAt(QPoint(1, 1)) != QColor(Qt::blue));
    QVERIFY(colourAt(QPoint(1, 1)) != QColor(Qt::red));
}

void TestComBoxBtn::hoverFollowsEnterAndLeave()
{
    QCOMPARE(colourAt(QPoint(1, 1)), QColor(Qt::red));
    enter();
    QCOMPARE(colourAt(QPoint(1, 1)), QColor(Qt::blue));
    // A pixel near the bottom-right corner shows the hover image fills the whole 40x20 area.
    QCOMPARE(colourAt(QPoint(38, 18)), QColor(Qt::blue));
    leave();
    QCOMPARE(colourAt(QPoint(1, 1)), QColor(Qt::red));
}

void TestComBoxBtn::enterWhileDisabledKeepsNormal()
{
    m_combo->setEnabled(false);

    enter();

    // Entering a disabled widget does not switch it to the hover image.
    QCOMPARE(colourAt(QPoint(1, 1)), QColor(Qt::red));
}

void TestComBoxBtn::disablingKeepsHover()
{
    enter();
    // Disabling after entering keeps the hover image, and a later Leave still restores the normal
    // one.
    m_combo->setEnabled(false);
    QCOMPARE(colourAt(QPoint(1, 1)), QColor(Qt::blue));

    leave();

    QCOMPARE(colourAt(QPoint(1, 1)), QColor(Qt::red));
}

void TestComBoxBtn::hoverImageDrawnAtOwnSize_data()
{
    QTest::addColumn<QString>("hoverImage");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("matches");

    // The 20x10 green image covers only the top-left area, so (30,15) lies outside it.
    QTest::newRow("smaller, inside") << "small.png" << QPoint(5, 5) << QColor(Qt::green) << true;
    QTest::newRow("smaller, outside") << "small.png" << QPoint(30, 15) << QColor(Qt::green) << false;
    // The 80x40 image is drawn unscaled from the origin, so the visible 40x20 stays blue. Scaling
    // it down would put yellow at (39,19).
    QTest::newRow("larger, top left") << "large.png" << QPoint(1, 1) << QColor(Qt::blue) << true;
    QTest::newRow("larger, bottom right") << "large.png" << QPoint(39, 19) << QColor(Qt::blue) << true;
}

void TestComBoxBtn::hoverImageDrawnAtOwnSize()
{
    QFETCH(QString, hoverImage);
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);
    QFETCH(bool, matches);
    m_combo->setPixmaps(path("normal.png"), path(hoverImage));

    enter();

    QCOMPARE(colourAt(point) == colour, matches);
}

void TestComBoxBtn::listShowsTwentyItems()
{
    // The list shows up to twenty entries before it scrolls.
    QCOMPARE(m_combo->maxVisibleItems(), 20);
}

// The read-only text field sets its own arrow over the combo box's hand.
void TestComBoxBtn::cursorShapes()
{
    QCOMPARE(m_combo->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(m_combo->lineEdit()->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(TestComBoxBtn)
#include "tst_comboxbtn.moc"
