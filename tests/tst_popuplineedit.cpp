/*
 * Checks with QtTest how a PopupLineEdit reports clicks through its clicked signal. Before each
 * test, init builds a fresh edit holding two words and a QSignalSpy on clicked, and cleanup
 * deletes both, so every count starts at zero. The tests expect exactly one emission per mouse
 * release, for any button and modifiers, also when the release ends over a sibling widget. They
 * expect no emission for a press alone or for key clicks. Other tests check that a double click
 * selects no word and which cursor each constructor sets.
 */
#include "PopupLineEdit.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QtTest>

// Lets QTest::addColumn and QFETCH carry a Qt::MouseButton through the data table of
// releaseEmitsOnce.
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestPopupLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void releaseEmitsOnce_data();
    void releaseEmitsOnce();
    void releaseOutsideStillEmits();
    void pressAloneEmitsNothing();
    void doubleClickSelectsNoWord();
    void keysEmitNothing();
    void cursorOfEachConstructor();

private:
    PopupLineEdit *m_edit = nullptr;
    // Recreated by init for each test, so no count carries over from an earlier test.
    QSignalSpy *m_spy = nullptr;
};

void TestPopupLineEdit::init()
{
    m_edit = new PopupLineEdit;
    // Two words, so a word selection made by a double click would show as a non-empty
    // selectedText.
    m_edit->setText("two words");
    m_spy = new QSignalSpy(m_edit, &PopupLineEdit::clicked);
}

void TestPopupLineEdit::cleanup()
{
    delete m_spy;
    delete m_edit;
}

void TestPopupLineEdit::releaseEmitsOnce_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    QTest::newRow("left") << Qt::LeftButton << Qt::KeyboardModifiers();
    QTest::newRow("right") << Qt::RightButton << Qt::KeyboardModifiers();
    QTest::newRow("middle") << Qt::MiddleButton << Qt::KeyboardModifiers();
    QTest::newRow("left+shift") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("right+ctrl") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("middle+ctrl+alt") << Qt::MiddleButton
                                     << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier);
}

void TestPopupLineEdit::releaseEmitsOnce()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    // A release with no press before it, sent straight to the widget; it alone must give one
    // emission.
    QTest::mouseRelease(m_edit, button, modifiers);

    QCOMPARE(m_spy->count(), 1);
}

// Goes through the window, so that Qt itself routes the release to the widget
// that took the press although the pointer is over a sibling by then.
void TestPopupLineEdit::releaseOutsideStillEmits()
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *edit = new PopupLineEdit;
    auto *sibling = new QWidget;
    sibling->setMinimumSize(100, 30);
    layout->addWidget(edit);
    layout->addWidget(sibling);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy spy(edit, &PopupLineEdit::clicked);
    QWindow *handle = window.windowHandle();
    // Both points are mapped into window coordinates because the events below go to the QWindow
    // handle, not to a widget.
    const QPoint onEdit = edit->mapTo(&window, edit->rect().center());
    const QPoint onSibling = sibling->mapTo(&window, sibling->rect().center());

    QTest::mousePress(handle, Qt::LeftButton, Qt::KeyboardModifiers(), onEdit);
    // The press alone must not emit; only the release over the sibling may.
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::KeyboardModifiers(), onSibling);

    QCOMPARE(spy.count(), 1);
}

void TestPopupLineEdit::pressAloneEmitsNothing()
{
    QTest::mousePress(m_edit, Qt::LeftButton);
    QTest::mousePress(m_edit, Qt::RightButton);

    // Neither a left press nor a right press counts as a click.
    QCOMPARE(m_spy->count(), 0);
}

void TestPopupLineEdit::doubleClickSelectsNoWord()
{
    // The x coordinate is the advance of the first two letters, so the point lies inside the first
    // word, at mid height.
    const QPoint onFirstWord(m_edit->fontMetrics().horizontalAdvance("tw"), m_edit->height() / 2);

    QTest::mousePress(m_edit, Qt::LeftButton, Qt::KeyboardModifiers(), onFirstWord);
    QTest::mouseRelease(m_edit, Qt::LeftButton, Qt::KeyboardModifiers(), onFirstWord);
    QTest::mouseDClick(m_edit, Qt::LeftButton, Qt::KeyboardModifiers(), onFirstWord);
    QTest::mouseRelease(m_edit, Qt::LeftButton, Qt::KeyboardModifiers(), onFirstWord);

    // Two emissions are expected from this whole sequence of press, release, double click and
    // release.
    QCOMPARE(m_spy->count(), 2);
    // The double click, which would select the word under the pointer in a plain line edit, must
    // leave no selection.
    QVERIFY(!m_edit->hasSelectedText());
    QCOMPARE(m_edit->selectedText(), QString());
}

void TestPopupLineEdit::keysEmitNothing()
{
    QTest::keyClick(m_edit, Qt::Key_Return);
    QTest::keyClick(m_edit, Qt::Key_Space);
    QTest::keyClick(m_edit, Qt::Key_A);

    // Return, Space and a letter all go by without an emission.
    QCOMPARE(m_spy->count(), 0);
}

void TestPopupLineEdit::cursorOfEachConstructor()
{
    // The KeepCursor tag picks the constructor expected to keep the I-beam cursor; the default
    // constructor used in init is expected to give a pointing hand.
    const PopupLineEdit keeping(PopupLineEdit::KeepCursor{});

    QCOMPARE(m_edit->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(keeping.cursor().shape(), Qt::IBeamCursor);
}

QTEST_MAIN(TestPopupLineEdit)
#include "tst_popuplineedit.moc"
