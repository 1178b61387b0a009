// Linked into every test program: its settings, and those of any program it starts, go to a
// folder of its own that is gone when it ends, never to the user's configuration. Each run
// starts from the defaults, whatever an earlier run or the user chose.

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {
void useScratchSettings() {
    static QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder for the settings: %s", qPrintable(folder.errorString()));
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, folder.path());
    // What a test starts (the program itself, a second window) finds its settings there too.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(useScratchSettings)
