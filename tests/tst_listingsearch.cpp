// The running-program search over a listing that arrives in pieces.
#include "ListingSearch.h"

#include <QtTest>

namespace {

const QStringList fileNames = {QStringLiteral("Tarvo-M210.exe"), QStringLiteral("Tarvo-K330R.exe"),
                               QStringLiteral("Brelm VX-Q1390C.exe")};

// Each call builds a fresh search, so no row sees another row's pieces. The expected value is an
// index into fileNames, or -1 when no name turns up.
int firstFound(const QList<QByteArray> &pieces)
{
    ListingSearch search(fileNames);
    for (const QByteArray &piece : pieces)
        search.Feed(piece);
    return search.FirstFound();
}

} // namespace

class TestListingSearch : public QObject
{
    Q_OBJECT

private slots:
    void pieces_data();
    void pieces();
    void everySplitOfAName();
};

void TestListingSearch::pieces_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<int>("found");

    QTest::newRow("no model") << QList<QByteArray>{"svchost.exe   4 Console\n"} << -1;
    QTest::newRow("one piece") << QList<QByteArray>{"x Tarvo-K330R.exe 12\n"} << 1;
    // Brelm appears first in the text, yet 1 is expected: the lowest index in fileNames decides,
    // not the earliest position in the output.
    QTest::newRow("list order, not output order")
        << QList<QByteArray>{"Brelm VX-Q1390C.exe 3\n", "Tarvo-K330R.exe 9\n"} << 1;
    QTest::newRow("earlier model in a later piece")
        << QList<QByteArray>{"Tarvo-K330R.exe 9\n", "Tarvo-M210.exe 2\n"} << 0;
    // Matching is exact in case, so the lower-case and upper-case spellings both give -1.
    QTest::newRow("case differs") << QList<QByteArray>{"tarvo-m210.exe TARVO-K330R.EXE"} << -1;
    // The explicit length keeps the NUL inside the QByteArray. Text after the NUL must not match,
    // whether it sits in the same piece or a later one.
    QTest::newRow("after a NUL") << QList<QByteArray>{QByteArray("a\0Tarvo-M210.exe", 16)} << -1;
    QTest::newRow("in a piece after a NUL")
        << QList<QByteArray>{QByteArray("a\0", 2), "Tarvo-M210.exe"} << -1;
    // K330R before the NUL is found, and M210 after it is ignored even though its index 0 would
    // otherwise win.
    QTest::newRow("before a NUL") << QList<QByteArray>{QByteArray("Tarvo-K330R.exe\0Tarvo-M210.exe", 31)}
                                  << 1;
    // The first piece ends partway through a multi-byte sequence, and that must not stop the name
    // in the next piece from matching.
    QTest::newRow("character split across pieces")
        << QList<QByteArray>{"\xe4\xb8", "\xad Brelm VX-Q1390C.exe"} << 2;
    QTest::newRow("empty pieces") << QList<QByteArray>{"", "Tarvo-M210.exe", ""} << 0;
}

void TestListingSearch::pieces()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(int, found);
    QCOMPARE(firstFound(pieces), found);
}

void TestListingSearch::everySplitOfAName()
{
    const QByteArray text = "12 Brelm VX-Q1390C.exe 34";
    // The text is 25 bytes, so the cut points give 351 pairs with first <= second from 0 to 25.
    // These include empty pieces and a cut at every position inside the name.
    for (int first = 0; first <= text.size(); ++first) {
        for (int second = first; second <= text.size(); ++second) {
            const QList<QByteArray> pieces{text.left(first), text.mid(first, second - first),
                                           text.mid(second)};
            QVERIFY2(firstFound(pieces) == 2,
                     qPrintable(QStringLiteral("split at %1 and %2").arg(first).arg(second)));
        }
    }
}

QTEST_GUILESS_MAIN(TestListingSearch)
#include "tst_listingsearch.moc"
