// Compiles resources/Versions.rc with the MinGW resource compiler and reads
// the result back, both as windres prints it and from the .res bytes, so
// that the script is known to give Windows the version block and icon meant.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// The LAUNCHER_RESOURCES_DIR macro sets this folder. The test reads Versions.rc from it and passes
// it to windres as an include folder, so the script and the icon it names are found in the same
// place.
const QString kResourcesDir = QStringLiteral(LAUNCHER_RESOURCES_DIR);
// initTestCase looks only for winver.h here. If it is missing, m_text stays empty and every test
// that uses windres is skipped.
const QString kMingwIncludeDir = QStringLiteral("/usr/share/mingw-w64/include");
const quint16 kEnglishUs = 1033;
// entriesOfType compares this with ResEntry::typeId. A type given by name leaves typeId at 0, so
// it never matches.
const quint16 kRtIcon = 3;
const quint16 kRtGroupIcon = 14;

// The key is also the QtTest data tag. stringValue puts it into its regex, and stringValuesInOrder
// compares it with the order windres prints.
struct StringValue
{
    const char *key;
    const char *value;
};

// In the order the script must list them.
const StringValue kStringValues[] = {
    {"CompanyName", "1.0.0.1"},
    {"FileDescription", "Brelm DSP Software"},
    {"FileVersion", "1.0.0.1"},
    {"ProductVersion", "1.0.0.1"},
    {"LegalCopyright", "Copyright \u00a9 2026 Brelm. All rights reserved."},
    {"LegalTrademarks", "Brelm DSP."},
    {"OriginalFilename", "Brelm DSP.exe"},
    {"ProductName", "Brelm DSP"},
    {"InternalName", "Brelm DSP.exe"},
};

// A resource of a .res file; an id given by number has an empty name.
struct ResEntry
{
    // Set only when the type field is the 0xFFFF form; a named type goes to a local string in
    // parseRes and is dropped.
    quint16 typeId = 0;
    quint16 nameId = 0;
    QString name;
    quint16 language = 0;
    // Holds only the payload: parseRes cuts it out starting at the header size, so the header
    // bytes are not included.
    QByteArray data;
};

// Rounds up to the next multiple of 4, for example 5 gives 8, 8 stays 8 and 13 gives 16.
int alignTo4(int offset)
{
    return (offset + 3) & ~3;
}

// Reads two bytes at offset as little-endian; the caller must keep offset + 2 within bytes.
quint16 word(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 dword(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

// Reads a type or name field: 0xFFFF and a number, or a UTF-16 string
// ending in a zero. Returns the offset after it.
int readId(const QByteArray &bytes, int offset, quint16 *id, QString *name)
{
    // Numeric form: the id follows the marker, name stays empty, and four bytes are used.
    if (word(bytes, offset) == 0xFFFF) {
        *id = word(bytes, offset + 2);
        return offset + 4;
    }
    // Each UTF-16 unit is added until the zero unit. For "AB" at offset 8, it reads 8 and 10,
    // stops at 12 and returns 14, which skips the terminator.
    for (; word(bytes, offset) != 0; offset += 2)
        name->append(QChar(word(bytes, offset)));
    return offset + 2;
}

QList<ResEntry> parseRes(const QByteArray &bytes)
{
    QList<ResEntry> entries;
    // 32 bytes is the smallest header: two sizes, numeric type and name of 4 bytes each, then
    // DataVersion, MemoryFlags, LanguageId, Version and Characteristics (4+2+2+4+4).
    for (int offset = 0; offset + 32 <= bytes.size();) {
        const int dataSize = int(dword(bytes, offset));
        // HeaderSize counts from the start of the entry, so the payload starts at offset +
        // headerSize.
        const int headerSize = int(dword(bytes, offset + 4));
        ResEntry entry;
        QString typeName;
        int field = readId(bytes, offset + 8, &entry.typeId, &typeName);
        // The name is padded to a 4-byte boundary before the fixed fields that follow it.
        field = alignTo4(readId(bytes, field, &entry.nameId, &entry.name));
        // + 6 skips DataVersion (4 bytes) and MemoryFlags (2 bytes) to reach LanguageId.
        entry.language = word(bytes, field + 6);
        entry.data = bytes.mid(offset + headerSize, dataSize);
        // The file opens with an empty entry that only marks it as 32-bit.
        if (dataSize > 0)
            entries << entry;
        // Each entry is padded to 4 bytes. For example, a 32-byte header with 13 data bytes at
        // offset 0 ends at 45, and the next entry starts at 48.
        offset = alignTo4(offset + headerSize + dataSize);
    }
    return entries;
}

// windres prints a character outside ASCII as an octal escape.
QString unescape(const QString &text)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape, so it is kept as it is.
        if (text.at(i) != QLatin1Char('\\') || i + 1 == text.size()) {
            result += text.at(i);
        } else if (text.at(i + 1).isDigit()) {
            // Takes up to three characters after the backslash as base 8. For example, "\101"
            // gives 65, which is 'A'.
            const QString octal = text.mid(i + 1, 3);
            result += QChar(octal.toUShort(nullptr, 8));
            // Moves i onto the last digit; the loop's ++i then moves past it.
            i += octal.size();
        } else {
            // Any other escape, such as \" or \\, keeps the character that follows it.
            result += text.at(++i);
        }
    }
    return result;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // Returns an empty array on failure, which initTestCase reports as an unreadable script.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest runs initTestCase first. It compiles the script once and shares the result through m_text
// and m_res; the two byte tests need only m_script.
class TestVersionsRc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void startsWithByteOrderMark();
    void linesEndWithCrLf();

    void fixedInfo_data();
    void fixedInfo();
    void debugBuildSetsDebugFlag();
    void stringValue_data();
    void stringValue();
    void stringValuesInOrder();
    void translation();
    void iconGroup();
    void everyResourceIsEnglishUs();

private:
    bool compile(const QStringList &defines, const QString &resPath, QString *errors) const;
    bool decompile(const QString &resPath, QString *text, QString *errors) const;
    QString fixedField(const QString &name) const;
    QList<ResEntry> entriesOfType(quint16 typeId) const;

    // m_text stays empty when a tool is missing, and REQUIRE_WINDRES checks it for that.
    QString m_windres;
    QString m_preprocessor;
    // QTemporaryDir removes the folder and both .res files when the test object is destroyed.
    QTemporaryDir m_workDir;
    QByteArray m_script;
    QByteArray m_res;
    QString m_text;
};

void TestVersionsRc::initTestCase()
{
    // Read as raw bytes so that the first bytes and the carriage returns stay as they are for the
    // byte tests.
    m_script = readFile(kResourcesDir + QStringLiteral("/Versions.rc"));
    QVERIFY2(!m_script.isEmpty(), "cannot read resources/Versions.rc");
    QVERIFY(m_workDir.isValid());

    m_windres = QStandardPaths::findExecutable(QStringLiteral("i686-w64-mingw32-windres"));
    m_preprocessor = QStandardPaths::findExecutable(QStringLiteral("cpp"));
    // Returning without a failure lets the byte tests still run. A failing QVERIFY here, by
    // contrast, stops every test.
    if (m_windres.isEmpty() || m_preprocessor.isEmpty()
        || !QFileInfo::exists(kMingwIncludeDir + QStringLiteral("/winver.h")))
        return;

    const QString resPath = m_workDir.filePath(QStringLiteral("Versions.res"));
    QString errors;
    QVERIFY2(compile({}, resPath, &errors), qPrintable(errors));
    QVERIFY2(decompile(resPath, &m_text, &errors), qPrintable(errors));
    m_res = readFile(resPath);
}

bool TestVersionsRc::compile(const QStringList &defines, const QString &resPath, QString *errors) const
{
    // The host preprocessor does not define _WIN32, which the MinGW headers
    // insist on, nor RC_INVOKED, which hides their C declarations.
    QStringList arguments = {QStringLiteral("-c"), QStringLiteral("65001"),
                             QStringLiteral("--preprocessor=") + m_preprocessor, QStringLiteral("-D_WIN32"),
                             QStringLiteral("-DRC_INVOKED")};
    // For example, "_DEBUG" becomes "-D_DEBUG", placed after the fixed defines.
    for (const QString &define : defines)
        arguments << QStringLiteral("-D") + define;
    // -O res asks for the binary .res format that parseRes reads, not a COFF object.
    arguments << QStringLiteral("--include-dir=") + kMingwIncludeDir
              << QStringLiteral("--include-dir=") + kResourcesDir << QStringLiteral("-i")
              << kResourcesDir + QStringLiteral("/Versions.rc") << QStringLiteral("-O")
              << QStringLiteral("res") << QStringLiteral("-o") << resPath;

    QProcess windres;
    // Run elsewhere than the resources folder, so that the icon is found
    // through the include path as a build would find it.
    windres.setWorkingDirectory(m_workDir.path());
    windres.start(m_windres, arguments);
    // waitForFinished uses its default timeout. A timeout, a crash or a nonzero exit all make ok
    // false, and stderr is still collected for the message.
    const bool ok =
        windres.waitForFinished() && windres.exitStatus() == QProcess::NormalExit && windres.exitCode() == 0;
    *errors = QString::fromLocal8Bit(windres.readAllStandardError());
    return ok;
}

bool TestVersionsRc::decompile(const QString &resPath, QString *text, QString *errors) const
{
    QProcess windres;
    // -J res reads the binary file back, and -O rc prints it as script text to stdout.
    windres.start(m_windres, {QStringLiteral("-J"), QStringLiteral("res"), QStringLiteral("-O"),
                              QStringLiteral("rc"), QStringLiteral("-i"), resPath});
    const bool ok =
        windres.waitForFinished() && windres.exitStatus() == QProcess::NormalExit && windres.exitCode() == 0;
    *text = QString::fromUtf8(windres.readAllStandardOutput());
    *errors = QString::fromLocal8Bit(windres.readAllStandardError());
    return ok;
}

// windres prints a field of the fixed block only when it is not zero.
QString TestVersionsRc::fixedField(const QString &name) const
{
    // MultilineOption anchors each line. The space after the name keeps FILEFLAGS from matching
    // the FILEFLAGSMASK line.
    const QRegularExpression line(QStringLiteral("^\\s*%1 (.+)$").arg(name),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(m_text);
    // A missing line means zero, so that rows such as FILEFLAGS can expect "0".
    return match.hasMatch() ? match.captured(1) : QStringLiteral("0");
}

QList<ResEntry> TestVersionsRc::entriesOfType(quint16 typeId) const
{
    QList<ResEntry> found;
    // Parses m_res again on each call; only the entries whose numeric type matches are kept.
    for (const ResEntry &entry : parseRes(m_res)) {
        if (entry.typeId == typeId)
            found << entry;
    }
    return found;
}

// Used as a statement followed by a semicolon; it skips the test whenever initTestCase returned
// early.
#define REQUIRE_WINDRES()                                                                                    \
    if (m_text.isEmpty())                                                                                    \
    QSKIP("i686-w64-mingw32-windres, cpp or the MinGW winver.h not found; install "                          \
          "binutils-mingw-w64-i686, mingw-w64-i686-dev and cpp")

void TestVersionsRc::startsWithByteOrderMark()
{
    // Compares the first three raw bytes of the script file with the expected mark.
    QCOMPARE(m_script.left(3), QByteArray("\xef\xbb\xbf"));
}

void TestVersionsRc::linesEndWithCrLf()
{
    QVERIFY2(m_script.endsWith("\r\n"), "the last line has no CRLF");
    const QList<QByteArray> lines = m_script.split('\n');
    // Splitting after the final CRLF leaves an empty last element, so that element is left out.
    // For example, "a\r\nb\r\n" gives "a\r", "b\r" and "".
    for (int i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(lines.at(i).endsWith('\r'), qPrintable(QStringLiteral("line %1").arg(i + 1)));
        // A count of exactly one also catches a lone CR inside the line.
        QVERIFY2(lines.at(i).count('\r') == 1, qPrintable(QStringLiteral("stray CR in line %1").arg(i + 1)));
    }
}

void TestVersionsRc::fixedInfo_data()
{
    QTest::addColumn<QString>("expected");

    // Each data tag is the keyword that fixedField looks up.
    QTest::newRow("FILEVERSION") << QStringLiteral("1, 0, 0, 1");
    QTest::newRow("PRODUCTVERSION") << QStringLiteral("1, 0, 0, 1");
    QTest::newRow("FILEFLAGSMASK") << QStringLiteral("0x3f");
    QTest::newRow("FILEFLAGS") << QStringLiteral("0");
    QTest::newRow("FILEOS") << QStringLiteral("0x4"); // VOS__WINDOWS32
    QTest::newRow("FILETYPE") << QStringLiteral("0x2"); // VFT_DLL
    QTest::newRow("FILESUBTYPE") << QStringLiteral("0");
}

void TestVersionsRc::fixedInfo()
{
    REQUIRE_WINDRES();
    QFETCH(QString, expected);
    QCOMPARE(fixedField(QString::fromLatin1(QTest::currentDataTag())), expected);
}

void TestVersionsRc::debugBuildSetsDebugFlag()
{
    REQUIRE_WINDRES();
    // Uses its own file so that m_res and m_text from initTestCase stay unchanged.
    const QString resPath = m_workDir.filePath(QStringLiteral("Debug.res"));
    QString text;
    QString errors;
    QVERIFY2(compile({QStringLiteral("_DEBUG")}, resPath, &errors), qPrintable(errors));
    QVERIFY2(decompile(resPath, &text, &errors), qPrintable(errors));
    // The newlines on both sides make this match a whole line, not FILEFLAGSMASK.
    QVERIFY2(text.contains(QStringLiteral("\n FILEFLAGS 0x1\n")), qPrintable(text)); // VS_FF_DEBUG
}

void TestVersionsRc::stringValue_data()
{
    QTest::addColumn<QString>("value");

    for (const StringValue &string : kStringValues)
        QTest::newRow(string.key) << QString::fromUtf8(string.value);
}

void TestVersionsRc::stringValue()
{
    REQUIRE_WINDRES();
    QFETCH(QString, value);

    // L? accepts wide strings, and the greedy group runs to the last quote on the line.
    const QRegularExpression line(
        QStringLiteral("^\\s*VALUE \"%1\", L?\"(.*)\"$").arg(QTest::currentDataTag()),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(m_text);
    QVERIFY2(match.hasMatch(), "no such value");
    QCOMPARE(unescape(match.captured(1)), value);
}

void TestVersionsRc::stringValuesInOrder()
{
    REQUIRE_WINDRES();
    // Only keys between this block and VarFileInfo are collected.
    const int block = m_text.indexOf(QStringLiteral("BLOCK \"080404b0\""));
    QVERIFY2(block >= 0, "no string block for 080404b0");
    const int blockEnd = m_text.indexOf(QStringLiteral("BLOCK \"VarFileInfo\""), block);

    const QRegularExpression key(QStringLiteral("VALUE \"(\\w+)\""));
    QStringList keys;
    for (auto it = key.globalMatch(m_text.mid(block, blockEnd - block)); it.hasNext();)
        keys << it.next().captured(1);

    QStringList expected;
    for (const StringValue &string : kStringValues)
        expected << QString::fromLatin1(string.key);
    // Checks both the order and the count against kStringValues.
    QCOMPARE(keys, expected);
}

void TestVersionsRc::translation()
{
    REQUIRE_WINDRES();
    QVERIFY2(m_text.contains(QStringLiteral("VALUE \"Translation\", 0x804, 1200\n")), qPrintable(m_text));
}

void TestVersionsRc::iconGroup()
{
    REQUIRE_WINDRES();
    const QList<ResEntry> groups = entriesOfType(kRtGroupIcon);
    QCOMPARE(groups.size(), 1);
    const ResEntry &group = groups.first();
    QCOMPARE(group.name, QStringLiteral("IDI_ICON1"));

    // GRPICONDIR: reserved, type 1 (icon), one entry of 14 bytes.
    const QByteArray &dir = group.data;
    QCOMPARE(dir.size(), 6 + 14);
    QCOMPARE(word(dir, 0), quint16(0));
    QCOMPARE(word(dir, 2), quint16(1));
    QCOMPARE(word(dir, 4), quint16(1));
    QCOMPARE(quint8(dir.at(6)), quint8(128)); // width; only 256 would be 0
    QCOMPARE(quint8(dir.at(7)), quint8(128));
    QCOMPARE(quint8(dir.at(8)), quint8(0)); // no palette
    QCOMPARE(word(dir, 10), quint16(1)); // planes
    QCOMPARE(word(dir, 12), quint16(32)); // bits per pixel
    // This byte count must equal the size of the icon payload, which is checked at the end of the
    // test.
    QCOMPARE(dword(dir, 14), quint32(67624));

    // The id at offset 18 links the group to the numeric name of the icon entry.
    const quint16 iconId = word(dir, 18);
    const QList<ResEntry> icons = entriesOfType(kRtIcon);
    QCOMPARE(icons.size(), 1);
    QCOMPARE(icons.first().nameId, iconId);
    QCOMPARE(icons.first().data.size(), 67624);
}

void TestVersionsRc::everyResourceIsEnglishUs()
{
    REQUIRE_WINDRES();
    const QList<ResEntry> entries = parseRes(m_res);
    // Three entries, because parseRes drops the empty entry at the start of the file.
    QCOMPARE(entries.size(), 3); // icon, icon group, version
    for (const ResEntry &entry : entries)
        QCOMPARE(entry.language, kEnglishUs);
}

// Runs with a QCoreApplication. The .moc include is needed because the Q_OBJECT class lives in
// this .cpp file.
QTEST_GUILESS_MAIN(TestVersionsRc)
#include "tst_versionsrc.moc"
