#include "app/commandline.h"
#include "app/displaycheck.h"
#include "core/recordings.h"
#include "platform/desktopwebopener.h"
#include "platform/qtdialogs.h"
#include "platform/qtsound.h"
#include "platform/recordedspeech.h"
#include "platform/voicespeech.h"
#include "ui/form0.h"
#include "ui/form1.h"
#include "ui/voicedialog.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    if (line.action == CommandLine::Action::Mode && line.mode->drawsText) {
        // Fonts need a platform; the offscreen one needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The platform's notes (no runtime folder, no session) are not the student's concern:
        // the terminal hears only what the command says.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        QGuiApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Quarvelo"));
        return RunCommandLine(line);
    }
    if (line.action != CommandLine::Action::OpenWindow) {
        QCoreApplication app(argc, argv);
        // The same data folder as the windows use, where the copies of earlier versions are.
        QCoreApplication::setApplicationName(QStringLiteral("Quarvelo"));
        return RunCommandLine(line);
    }
    const QString noDisplay = MissingDisplayLine(line.platform, line.display);
    if (!noDisplay.isEmpty()) {
        std::fputs(qPrintable(noDisplay + QLatin1Char('\n')), stderr);
        return 2;
    }

    std::optional<DisplayProbe> probe(std::in_place);
    QApplication app(argc, argv);
    probe.reset();
    QApplication::setApplicationName(QStringLiteral("Quarvelo"));
    QApplication::setApplicationVersion(QStringLiteral(QUARVELO_VERSION));
    // The desktop finds the menu entry, and with it the icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quarvelo.Quarvelo"));
    // The interface is Italian whatever the system's language, standard buttons included.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_it"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const QString fileToOpen = line.fileToOpen;

    QtDialogs dialogs;
    VoiceSpeech voice;
    QtSound sound;
    DesktopWebOpener web;
    std::unique_ptr<Form1> mainWindow;
    // A word with a recording beside its vocabulary is heard as recorded.
    RecordedSpeech speech(voice, [&mainWindow](const QString& english) {
        return mainWindow ? Recordings::Find(mainWindow->vocabularyPath, english) : QString();
    });

    auto* splash = new Form0([&] {
        mainWindow = std::make_unique<Form1>(Services{dialogs, speech, sound, web});
        dialogs.setOwner(mainWindow.get());
        QObject::connect(mainWindow.get(), &Form1::programEnded, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        mainWindow->show();
        // Once the window is up, so that a voice that is gone is told where the student looks,
        // and not from inside the splash's timer.
        QTimer::singleShot(0, mainWindow.get(),
                           [&speech, &dialogs] { VoiceDialog::ApplySaved(speech, dialogs); });
        if (!fileToOpen.isEmpty()) {
            Form1* window = mainWindow.get();
            QTimer::singleShot(0, window,
                               [window, fileToOpen] { window->OpenVocabularyFile(fileToOpen); });
        }
    });
    splash->show();
    // Closing the splash must not end the program before the main window is up.
    QApplication::setQuitOnLastWindowClosed(false);
    const int status = QApplication::exec();
    mainWindow.reset();
    return status;
}
