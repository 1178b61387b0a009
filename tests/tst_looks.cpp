// Every text the windows show stands out from what is behind it, with the light palette and a
// dark one, at the normal scale and (in a second run, QT_SCALE_FACTOR=2) at double scale.
// The check reads the pixels of each window as drawn: the colour most common inside a text's box
// is its background, the one farthest from it its text, and their contrast must be enough to
// read. With QUARVELO_SHOTS=folder, every window drawn is also written there as a PNG.

#include "support/fakes.h"
#include "support/fixtures.h"
#include "ui/form0.h"
#include "ui/form1.h"
#include "ui/form5.h"
#include "ui/historychart.h"
#include "ui/testwindow.h"
#include "ui/voicedialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
// Colours for the dark rows. The two-argument setColor writes a role for the active, inactive and
// disabled groups at once, so the three disabled colours have to be set after the general ones or
// they would be overwritten. Text 0xe8 on window 0x2b comes to about 11.6:1 by contrast() below.
QPalette darkPalette() {
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe8, 0xe8, 0xe8);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Light, QColor(0x55, 0x55, 0x55));
    p.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x44));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

// Relative luminance as WCAG defines it: 0 for black, 1 for white. The alpha byte plays no part,
// so callers may pass pixels with or without it.
double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        // Very dark channels follow a straight line, the others a power curve: v = 10 gives 0.0392
        // and takes the line, v = 11 gives 0.0431 and takes the curve.
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The order of the two colours does not matter. Equal colours give 1, black on white gives 1.05 /
// 0.05 = 21, and the 0.05 keeps the divisor above zero when one colour is black.
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast between the commonest colour of the area and the colour farthest from it.
double textContrast(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    // Clipping keeps pixel() within the image. A box wholly outside leaves nothing to count, and
    // the result is then 1.0, which checkWindow reports as too faint.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    // Starting at -1 lets the first colour met become the background; of two colours with equal
    // counts, the one met first in the hash stays.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most)
            most = it.value(), background = it.key();
    }
    // Smoothed letter edges are blends that lie nearer to the background than the letter's own
    // colour, so the maximum picks the solid part of the strokes.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(background, it.key()));
    return best;
}

// The rightmost mark drawn in a header section, its sort marker: the columns with ink at the
// section's right end, up to the first column without. Ink is what stands out from the
// section's commonest colour; lines the style draws along the section's edges are not ink.
struct Mark {
    // In image pixels, not logical ones; 0 means that no marker was found.
    int height = 0;
    double contrast = 1.0;
};
Mark markOf(const QImage& image, const QRect& section) {
    // One pixel is cut from each side so that an outline drawn there is neither counted as ink nor
    // joined to the marker.
    const QRect inside = section.adjusted(1, 1, -1, -1).intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            most = it.value(), background = it.key();
    const auto inkAt = [&](int x, int y) { return contrast(background, image.pixel(x, y)); };

    Mark mark;
    // Top and bottom start at the opposite ends, so the first inked pixel sets both.
    int top = inside.bottom(), bottom = inside.top();
    bool started = false;
    for (int x = inside.right(); x >= inside.left(); --x) {
        int inked = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            inked += inkAt(x, y) >= 2.0;
        // A column with ink in more than three quarters of its height is taken for a separator
        // line: with 20 rows, 16 inked pixels are skipped while 15 still count as part of a mark.
        if (inked > inside.height() * 3 / 4)
            continue; // the line between two sections
        // Blank columns right of the marker are passed over; the first blank one after it ends the
        // scan, so the header's caption further left is not measured.
        if (inked == 0) {
            if (started)
                break;
            continue;
        }
        started = true;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const double c = inkAt(x, y);
            if (c < 2.0)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            mark.contrast = std::max(mark.contrast, c);
        }
    }
    // Both rows belong to the mark, hence the + 1: ink from row 6 to row 10 is 5 high.
    mark.height = started ? bottom - top + 1 : 0;
    return mark;
}

// An empty result makes checkWindow pass the widget over, so what is neither a label nor a button
// is not measured.
QString textOf(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return {};
}
} // namespace

// The windows get the fakes by reference and so must go before them: cleanup() deletes m_window
// after every row, while the fakes live as long as the test object.
class TstLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void textsStandOut_data();
    void textsStandOut();
    void sortMarkersAreAllAlike_data();
    void sortMarkersAreAllAlike();

private:
    // Checks every visible text of the window as drawn; names the ones too faint.
    void checkWindow(QWidget* window, const QString& shotName);

    QTemporaryDir m_dir;
    QString m_sample;
    // Set right after a window is made, so that cleanup() removes it even when a check fails
    // halfway. It turns null if the window is destroyed elsewhere, and deleting null does nothing.
    QPointer<QWidget> m_window;
    FakeDialogs m_dialogs;
    FakeSpeech m_speech;
    FakeSound m_sound;
    FakeWebOpener m_web;
};

void TstLooks::initTestCase() {
    // A fixed style draws the controls from the palette, so the dark colours take effect and the
    // header marker has the same form on each platform.
    QApplication::setStyle(QStringLiteral("Fusion"));
    m_sample = m_dir.filePath(QStringLiteral("verbi.eng"));
    // One word is marked critical with "c" and one is not, in lessons 3 and 7.
    QVERIFY(writeFile(m_sample, "@@ 1 1=ita 2=fra 3=ger 4=spa 0=others\r\n" +
                                    dataLine("03 c", "dog", "cane").toLatin1() + "\r\n" +
                                    dataLine("07  ", "cat", "gatto").toLatin1() + "\r\n"));
    QByteArray log;
    // The last number but one falls by 2 within each five lines and then jumps: 1000, 998, 996,
    // 994, 992, 1020. For i = 7 the three values are 1, 14 and 1000 + 28 - 12 = 1016.
    for (int i = 0; i < 30; ++i)
        log += QStringLiteral("22/12/2026;10:00:00;10:05:00;2;%1; TUTTE;%2;%3;0\r\n")
                   .arg(i % 3)
                   .arg(i * 2)
                   .arg(1000 + i * 4 - (i % 5) * 6)
                   .toLatin1();
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("verbi.log")), log));
}

// Runs after every row, failed ones included. Without the palette reset, a dark row would colour
// the rows that follow it.
void TstLooks::cleanup() {
    delete m_window;
    QApplication::setPalette(QApplication::style()->standardPalette());
}

void TstLooks::textsStandOut_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("view");
    // Two palettes by fourteen views make 28 rows.
    for (const bool dark : {false, true}) {
        for (const char* view :
             {"splash", "main", "reading", "editor", "options", "country", "rules", "history",
              "chart", "about", "voice", "test to mine", "test to English", "listening test"})
            QTest::addRow("%s, %s", dark ? "dark" : "light", view) << dark << QString(view);
    }
}

void TstLooks::textsStandOut() {
    QFETCH(bool, dark);
    QFETCH(QString, view);
    // Set before the window is built, so that colours worked out in a constructor come from the
    // dark palette too.
    if (dark)
        QApplication::setPalette(darkPalette());
    // Gives names such as "dark-chart-x2"; the scale in them keeps the second run from replacing
    // the pictures of the first.
    const QString shot = QStringLiteral("%1-%2-x%3")
                             .arg(dark ? "dark" : "light", view)
                             .arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));

    if (view == QLatin1String("splash")) {
        auto* splash = new Form0([] {});
        m_window = splash;
        // checkWindow runs the event loop while it waits; with the timer stopped, its timeout
        // cannot act on the splash before the picture is taken.
        splash->timer1().stop();
        splash->show();
        checkWindow(splash, shot);
        return;
    }
    if (view == QLatin1String("voice")) {
        auto* voice = new VoiceDialog(m_speech, m_dialogs);
        m_window = voice;
        voice->show();
        checkWindow(voice, shot);
        return;
    }
    if (view == QLatin1String("about")) {
        auto* about = new Form5;
        m_window = about;
        about->show();
        checkWindow(about, shot);
        return;
    }
    auto* w = new Form1(Services{m_dialogs, m_speech, m_sound, m_web});
    m_window = w;
    w->show();
    if (view != QLatin1String("main")) {
        // The fake file dialog answers with the queued path, so it must be queued before
        // OpenCommand asks.
        m_dialogs.paths.enqueue(m_sample);
        w->OpenCommand();
    }
    if (view == QLatin1String("reading"))
        w->ReadingCommand();
    else if (view == QLatin1String("editor"))
        w->EditorCommand();
    else if (view == QLatin1String("options"))
        w->LessonsCommand();
    else if (view == QLatin1String("country"))
        w->CountryCommand();
    else if (view == QLatin1String("rules"))
        w->RulesCommand();
    else if (view == QLatin1String("history"))
        w->HistoryCommand();
    // Matches the three test views and no other name in the table. The test's own window is what
    // gets measured.
    if (view.contains(QLatin1String("test"))) {
        // A word on show, its answer typed halfway: the boxes, the score and the buttons.
        w->StartTest(view == QLatin1String("test to mine")      ? Form1::TestToMine
                     : view == QLatin1String("test to English") ? Form1::TestToEnglish
                                                                : Form1::TestListening);
        TestWindow* test = w->testWindow();
        QVERIFY(test);
        test->Command1Click();
        test->answerBox()->setText(QStringLiteral("x"));
        checkWindow(test, shot);
        return;
    }
    if (view == QLatin1String("chart")) {
        w->ChartCommand();
        checkWindow(w->historyChart(), shot);
        return;
    }
    checkWindow(w, shot);
}

void TstLooks::sortMarkersAreAllAlike_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("order"); // sorted once (">") or twice ("<")
    for (const bool dark : {false, true})
        for (const int order : {1, 2})
            QTest::addRow("%s, %s", dark ? "dark" : "light",
                          order == 1 ? "ascending" : "descending")
                << dark << order;
}

// Every column of the list keeps its sort marker, the narrow lesson and flag columns too: each
// as tall as the marker of a wide column and as clearly drawn.
void TstLooks::sortMarkersAreAllAlike() {
    QFETCH(bool, dark);
    QFETCH(int, order);
    if (dark)
        QApplication::setPalette(darkPalette());
    auto* w = new Form1(Services{m_dialogs, m_speech, m_sound, m_web});
    m_window = w;
    w->show();
    m_dialogs.paths.enqueue(m_sample);
    w->OpenCommand();
    w->ReadingCommand();
    QHeaderView* header = w->listaVoci()->horizontalHeader();
    // The signal is sent directly, as a click on the section would; the second round turns the
    // column's order from ascending to descending.
    for (int section = 0; section < 4; ++section)
        for (int i = 0; i < order; ++i)
            emit header->sectionClicked(section);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
    const QImage image = w->grab().toImage();
    // Widget positions are logical and the picture is in device pixels: at a ratio of 2, x = 50 is
    // column 100 of the image.
    const double ratio = image.devicePixelRatio();
    const QString shots = qEnvironmentVariable("QUARVELO_SHOTS");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        image.save(QDir(shots).filePath(QStringLiteral("%1-markers-%2-x%3.png")
                                            .arg(dark ? "dark" : "light")
                                            .arg(order)
                                            .arg(ratio)));

    QVector<Mark> marks;
    const QPoint origin = header->viewport()->mapTo(w, QPoint(0, 0));
    for (int section = 0; section < 4; ++section) {
        const QRect box(origin.x() + header->sectionViewportPosition(section), origin.y(),
                        header->sectionSize(section), header->viewport()->height());
        marks << markOf(image, QRect(qRound(box.x() * ratio), qRound(box.y() * ratio),
                                     qRound(box.width() * ratio), qRound(box.height() * ratio)));
    }
    // The wide columns show the whole text in the header's own font: their marker is the
    // measure.
    const int wide = std::min(marks[2].height, marks[3].height);
    // Needed before the comparison below: if no marker were drawn at all, every height would be 0
    // and 0 < 0 would find nothing wrong. At double scale the least height is 8 pixels.
    QVERIFY(wide >= 4 * ratio);
    QStringList faint;
    for (int section = 0; section < 4; ++section) {
        const QString text = w->vocabulary().headerData(section, Qt::Horizontal).toString();
        // With a wide marker of 10 pixels, one of 8 passes and one of 7 is reported.
        if (marks[section].height < wide * 0.8 || marks[section].contrast < 3.0)
            faint << QStringLiteral("\"%1\" %2 px high (wide: %3), %4:1")
                         .arg(text)
                         .arg(marks[section].height)
                         .arg(wide)
                         .arg(marks[section].contrast, 0, 'f', 1);
    }
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
}

// A failed QVERIFY in here returns from this helper alone, not from the test, so the callers do
// nothing more after the call.
void TstLooks::checkWindow(QWidget* window, const QString& shotName) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    const double ratio = image.devicePixelRatio();
    const QString shots = qEnvironmentVariable("QUARVELO_SHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        image.save(QDir(shots).filePath(shotName + QStringLiteral(".png")));
    }

    QStringList faint;
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Disabled controls are left out because their text is meant to be pale. isVisibleTo also
        // drops widgets inside a hidden panel.
        if (!w->isVisibleTo(window) || textOf(w).trimmed().isEmpty() || !w->isEnabled())
            continue;
        const QRect box(w->mapTo(window, QPoint(0, 0)), w->size());
        // The centre of the box decides whether the text is covered: the widget found there must
        // be this one or one of its children.
        const QRect pixels(qRound(box.x() * ratio), qRound(box.y() * ratio),
                           qRound(box.width() * ratio), qRound(box.height() * ratio));
        // Not covered by another part of the window (a frame over the background, say).
        if (!window->childAt(box.center()) ||
            (window->childAt(box.center()) != w && !w->isAncestorOf(window->childAt(box.center()))))
            continue;
        ++checked;
        const double c = textContrast(image, pixels);
        if (c < 3.0)
            faint << QStringLiteral("%1 \"%2\" (%3:1)")
                         .arg(w->objectName(), textOf(w).left(30))
                         .arg(c, 0, 'f', 1);
    }
    // A window whose texts were all passed over fails here instead of passing with nothing
    // measured.
    QVERIFY(checked > 0);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
}

QTEST_MAIN(TstLooks)
#include "tst_looks.moc"
