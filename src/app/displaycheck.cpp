/*
 * Explains in one line why no window can be opened. MissingDisplayLine judges beforehand from the
 * options and the environment and returns that line, or nothing. DisplayProbe covers the attempt
 * itself: while it lives, Qt's messages are held back, a fatal one ends the process with a short
 * reason, and the destructor passes the others on. The state is global, so only one probe may
 * exist at a time.
 */
#include "app/displaycheck.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {
// Platforms that draw without a window system.
const QStringList kHeadless = {QStringLiteral("offscreen"),   QStringLiteral("minimal"),
                               QStringLiteral("minimalegl"),  QStringLiteral("linuxfb"),
                               QStringLiteral("eglfs"),       QStringLiteral("vnc"),
                               QStringLiteral("vkkhrdisplay")};

// The category is copied, so a held message does not depend on the context Qt passed to the
// handler.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

// A message handler is a plain function without an object, so its state has to live in globals.
QtMessageHandler g_previous = nullptr;
QList<HeldMessage>* g_held = nullptr;

void printLine(const QString& line) {
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// What the held messages say about the failure, in a few words.
QString failureReason() {
    // A failed connection decides at once, while a plugin name is only remembered, since a later
    // message may say more. "could not connect to display :0" gives "impossibile collegarsi al
    // display :0".
    static const QRegularExpression noServer(QStringLiteral("could not connect to display (.*)$"));
    static const QRegularExpression plugin(QStringLiteral("platform plugin \"([^\"]+)\""));
    QString platform;
    for (const HeldMessage& message : *g_held) {
        if (const auto m = noServer.match(message.text); m.hasMatch()) {
            const QString name = m.captured(1).trimmed();
            return name.isEmpty()
                       ? QStringLiteral("impossibile collegarsi al server grafico")
                       : QStringLiteral("impossibile collegarsi al display %1").arg(name);
        }
        if (const auto m = plugin.match(message.text); m.hasMatch() && platform.isEmpty())
            platform = m.captured(1);
    }
    if (!platform.isEmpty())
        return QStringLiteral("il sistema grafico \"%1\" non si apre").arg(platform);
    return QStringLiteral("il sistema grafico non si apre");
}

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt gives up on the platform here and would abort right after.
        printLine(QStringLiteral("nessun display: ") + failureReason());
        // _Exit runs no destructors, so the held messages are dropped and only the line above is
        // seen.
        std::_Exit(2);
    }
    g_held->append({type, QByteArray(context.category ? context.category : ""), text});
}
} // namespace

// Only the first platform counts: "xcb:option;wayland" becomes "xcb". Platforms named explicitly
// other than xcb return empty here.
QString MissingDisplayLine(const QString& platformOption, const QString& displayOption) {
    QString platform =
        platformOption.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : platformOption;
    // "wayland;xcb" tries in turn; "xcb:option" carries options.
    platform = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    if (kHeadless.contains(platform, Qt::CaseInsensitive))
        return {};
    const bool x11 = !displayOption.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString advice = QStringLiteral("; avviare Quarvelo da una sessione grafica");
    if (platform.compare(QLatin1String("xcb"), Qt::CaseInsensitive) == 0 && !x11)
        return QStringLiteral("nessun display: la variabile DISPLAY non è impostata") + advice;
    if (platform.isEmpty() && !x11 && !wayland)
        return QStringLiteral("nessun display: né DISPLAY né WAYLAND_DISPLAY sono impostate") +
               advice;
    return {};
}

DisplayProbe::DisplayProbe() {
    g_held = new QList<HeldMessage>;
    g_previous = qInstallMessageHandler(holdMessage);
}

DisplayProbe::~DisplayProbe() {
    // The old handler must be back before the loop, or the messages would return to holdMessage
    // while g_held is null.
    qInstallMessageHandler(g_previous);
    QList<HeldMessage>* held = g_held;
    g_held = nullptr;
    for (const HeldMessage& message : *held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    delete held;
}
