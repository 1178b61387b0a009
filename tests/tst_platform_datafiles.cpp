// Where the program finds its guide and sample: from the executable's folder, under any
// prefix, whatever the current folder.

#include "platform/datafiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Creates the parent folders first, because opening a file for writing does not make them. One
// byte is written, and a failed open or short write gives false, so the caller's QVERIFY stops the
// test before the search.
bool touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}
} // namespace

class TstDataFiles : public QObject {
    Q_OBJECT
private slots:
    void findsFilesFromTheExecutablesFolder_data();
    void findsFilesFromTheExecutablesFolder();
    void currentFolderDoesNotCount();
};

void TstDataFiles::findsFilesFromTheExecutablesFolder_data() {
    QTest::addColumn<QStringList>("files");  // made under the temporary folder
    QTest::addColumn<QString>("executable"); // the executable's folder, under it too
    QTest::addColumn<QString>("found");      // empty: not found

    QTest::addRow("build tree: beside the program")
        << QStringList{"build/istruzioni.html"} << "build"
        << "build/istruzioni.html";
    QTest::addRow("installed under a prefix")
        << QStringList{"opt/q/share/quarvelo/istruzioni.html"} << "opt/q/bin"
        << "opt/q/share/quarvelo/istruzioni.html";
    QTest::addRow("beside the program comes first")
        << QStringList{"p/bin/istruzioni.html", "p/share/quarvelo/istruzioni.html"} << "p/bin"
        << "p/bin/istruzioni.html";
    QTest::addRow("another prefix's data is not ours")
        << QStringList{"other/share/quarvelo/istruzioni.html"} << "p/bin"
        << "";
    // Writing x inside creates istruzioni.html as a folder, so a test for mere existence would
    // wrongly accept this path.
    QTest::addRow("a folder of that name is not the file")
        << QStringList{"p/share/quarvelo/istruzioni.html/x"} << "p/bin"
        << "";
}

void TstDataFiles::findsFilesFromTheExecutablesFolder() {
    QFETCH(QStringList, files);
    QFETCH(QString, executable);
    QFETCH(QString, found);
    QTemporaryDir root;
    // The system's data folders must not answer for the layout under test.
    qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("none")).toUtf8());
    // No row creates the folder none, so both variables lead nowhere.
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("none")).toUtf8());
    for (const QString& file : files)
        QVERIFY(touch(root.filePath(file)));
    QVERIFY(QDir().mkpath(root.filePath(executable)));
    // Worked out after the files are made, since canonicalFilePath() is empty for a path that does
    // not exist. It also resolves symbolic links, which matters where the temporary folder is
    // itself reached through one.
    const QString expected =
        found.isEmpty() ? QString() : QFileInfo(root.filePath(found)).canonicalFilePath();
    QCOMPARE(FindDataFile(QStringLiteral("istruzioni.html"), root.filePath(executable)), expected);
}

void TstDataFiles::currentFolderDoesNotCount() {
    QTemporaryDir root;
    qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("none")).toUtf8());
    QVERIFY(touch(root.filePath(QStringLiteral("here/esempio.eng"))));
    QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("p/bin"))));
    const QString before = QDir::currentPath();
    // The current folder is process-wide. It is put back before the comparison, because a failing
    // QCOMPARE returns at once, and before root's destructor removes the folder.
    QDir::setCurrent(root.filePath(QStringLiteral("here")));
    const QString found = FindDataFile(QStringLiteral("esempio.eng"), root.filePath("p/bin"));
    QDir::setCurrent(before);
    QCOMPARE(found, QString());
}

// Needs only a core application, so the test runs without a display.
QTEST_GUILESS_MAIN(TstDataFiles)
#include "tst_platform_datafiles.moc"
