#include "app/commandline.h"
#include "platform/desktopwebopener.h"
#include "platform/espeakspeech.h"
#include "platform/qtdialogs.h"
#include "platform/qtsound.h"
#include "ui/form0.h"
#include "ui/form1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <memory>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (IsCommandLineMode(arguments)) {
        QCoreApplication app(argc, argv);
        // The same data folder as the windows use, where the copies of earlier versions are.
        QCoreApplication::setApplicationName(QStringLiteral("Quarvelo"));
        return RunCommandLine(app.arguments());
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarvelo"));
    QApplication::setApplicationVersion(QStringLiteral("9.1"));
    // The interface is Italian whatever the system's language, standard buttons included.
    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qtbase_it"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    QString fileToOpen;
    for (const QString& argument : app.arguments().mid(1)) {
        if (!argument.startsWith(QLatin1String("--"))) {
            fileToOpen = argument;
            break;
        }
    }

    QtDialogs dialogs;
    EspeakSpeech speech;
    QtSound sound;
    DesktopWebOpener web;
    std::unique_ptr<Form1> mainWindow;

    auto* splash = new Form0([&] {
        mainWindow = std::make_unique<Form1>(Services{dialogs, speech, sound, web});
        dialogs.setOwner(mainWindow.get());
        QObject::connect(mainWindow.get(), &Form1::programEnded, &app, &QApplication::quit,
                         Qt::QueuedConnection);
        mainWindow->show();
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
