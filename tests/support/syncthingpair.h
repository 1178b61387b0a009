/*
 * Prepares two homes, launches a syncthing process on each and then steers both through their REST
 * interface, blocking the caller until they reach the wanted state. start() comes first, and
 * cut(), join(), scan() and settle() then work on the running daemons. They send requests through
 * request() and poll with waitFor() or a loop of their own, all on the calling thread with nested
 * event loops. m_linked records the state of the link last asked for, and settle() reads it to
 * know whether an exchange is to be waited for. A step that ends through fail() leaves its message
 * for error().
 */
#pragma once

// Two Syncthing daemons on this computer, each with a home of its own, sharing one folder with
// each other over 127.0.0.1 alone: no discovery, no relays, no announcements, no NAT, no usage
// reports, no upgrades. The link between them can be cut (each pauses the other) and joined
// again; a scan is asked for explicitly, as a file watcher would after a save.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

// A QCoreApplication must exist before the waiting methods are called. Other timers and slots of
// the same thread may run while they wait.
class SyncthingPair {
public:
    static constexpr const char* kFolderId = "quarvelo";

    // Empty when syncthing is not in the PATH, so a caller can ask before start().
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("syncthing")); }

    // The body runs while the members still exist: stop() needs m_net for its requests and the
    // homes in m_dir.
    ~SyncthingPair() { stop(); }

    // side is 0 or 1; the path is empty until start() has set it.
    QString folder(int side) const { return m_daemons[side].folder; }
    QString error() const { return m_error; }

    bool start() {
        for (int side = 0; side < 2; ++side) {
            Daemon& d = m_daemons[side];
            d.home = m_dir.filePath(QStringLiteral("home%1").arg(side));
            d.folder = m_dir.filePath(QStringLiteral("cartella%1").arg(side));
            d.guiPort = freePort();
            d.listenPort = freePort();
            // The same key goes into the configuration as apikey and into the header of each
            // request.
            d.apiKey =
                QStringLiteral("chiave%1%2").arg(side).arg(QRandomGenerator::global()->generate());
            // .stfolder is the marker Syncthing wants in a folder before it will sync it; making
            // it makes the folder too.
            if (!QDir().mkpath(d.folder + QStringLiteral("/.stfolder")) || !generate(d))
                return false;
        }
        // A loop of its own, because each configuration holds the peer's device ID and listening
        // port, which the first loop must have set for both sides.
        for (int side = 0; side < 2; ++side)
            if (!writeConfig(side))
                return false;
        for (Daemon& d : m_daemons) {
            d.process = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Its own home for anything it might look for there; no proxy in the way of
            // 127.0.0.1.
            env.insert(QStringLiteral("HOME"), d.home);
            for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY",
                                     "HTTPS_PROXY", "ALL_PROXY"})
                env.remove(QString::fromLatin1(name));
            env.insert(QStringLiteral("STNOUPGRADE"), QStringLiteral("1"));
            env.insert(QStringLiteral("STNODEFAULTFOLDER"), QStringLiteral("1"));
            env.insert(QStringLiteral("STNORESTART"), QStringLiteral("1"));
            d.process->setProcessEnvironment(env);
            d.process->setProcessChannelMode(QProcess::MergedChannels);
            // With a file instead of a pipe nobody has to drain the output, and log() can quote it
            // while the daemon runs.
            d.process->setStandardOutputFile(d.home + QStringLiteral("/out.txt"));
            d.process->start(program(),
                             {QStringLiteral("serve"), QStringLiteral("--home=") + d.home,
                              QStringLiteral("--no-browser"), QStringLiteral("--no-restart"),
                              QStringLiteral("--no-upgrade"), QStringLiteral("--no-default-folder"),
                              QStringLiteral("--skip-port-probing")});
            if (!d.process->waitForStarted(10000))
                return fail(QStringLiteral("syncthing non parte"));
        }
        // A daemon not yet listening refuses the connection, which gives an empty body, so the
        // ping is repeated until one is answered.
        for (Daemon& d : m_daemons)
            if (!waitFor([&] { return !request(d, "GET", "/rest/system/ping").isEmpty(); }, 30000))
                return fail(QStringLiteral("syncthing non risponde: ") + log(d));
        // On a loaded machine a first dial can miss the other while it is still starting, and
        // the next one may come much later (seen: past 30 s); the wait is as long as a rejoin's,
        // and a failure says what both daemons wrote.
        if (!waitFor([&] { return connected(); }, 90000))
            return fail(QStringLiteral("i due syncthing non si collegano\n") + log(m_daemons[0]) +
                        QStringLiteral("\n---\n") + log(m_daemons[1]));
        return true;
    }

    void stop() {
        for (Daemon& d : m_daemons) {
            // There is no process if start() ended early, and a finished one if stop() has already
            // run.
            if (!d.process || d.process->state() == QProcess::NotRunning)
                continue;
            request(d, "POST", "/rest/system/shutdown");
            // The reply to the shutdown request is not looked at; what counts is that the process
            // ends, by force after 10 seconds.
            if (!d.process->waitForFinished(10000)) {
                d.process->kill();
                d.process->waitForFinished(5000);
            }
        }
    }

    // Tells which of cut() and join() was called last, not what the daemons report.
    bool isLinked() const { return m_linked; }

    // Each side pauses the other: nothing goes between them until join().
    bool cut() {
        // Set before the requests, so it stays false even when the cut then fails.
        m_linked = false;
        for (int side = 0; side < 2; ++side)
            if (request(m_daemons[side], "POST", "/rest/system/pause", other(side)).isNull())
                return fail(QStringLiteral("pausa rifiutata"));
        return waitFor([&] { return !connectedAny(); }, 20000) ||
               fail(QStringLiteral("il collegamento non si interrompe"));
    }

    bool join() {
        m_linked = true;
        // One side first: the other's dial, as it resumes, then finds it ready.
        if (request(m_daemons[1], "POST", "/rest/system/resume", other(1)).isNull())
            return fail(QStringLiteral("ripresa rifiutata"));
        pause(300);
        if (request(m_daemons[0], "POST", "/rest/system/resume", other(0)).isNull())
            return fail(QStringLiteral("ripresa rifiutata"));
        return waitFor([&] { return connected(); }, 90000) ||
               fail(QStringLiteral("il collegamento non riprende"));
    }

    // The folder of one side scanned now, as a watcher would after a change.
    bool scan(int side) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("folder"), QString::fromLatin1(kFolderId));
        return !request(m_daemons[side], "POST", "/rest/db/scan", q).isNull() ||
               fail(QStringLiteral("scansione rifiutata"));
    }

    // Both sides scanned and, while linked, nothing left to send or take on either, twice in
    // a row.
    bool settle(int timeoutMs = 60000) {
        if (!scan(0) || !scan(1))
            return false;
        // With the link cut nothing can pass between the sides, so the scans are all there is to
        // do.
        if (!m_linked)
            return true;
        // Counts idle polls in a row: idle, busy, idle, idle gives 1, 0, 1, 2 and ends at the
        // fourth.
        int quiet = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (idle(0) && idle(1)) {
                if (++quiet == 2)
                    return true;
                // A change pulled in may still have to be scanned on its side.
                if (!scan(0) || !scan(1))
                    return false;
            } else {
                quiet = 0;
            }
            pause(50);
        }
        return fail(QStringLiteral("le due cartelle non si allineano"));
    }

    // Runs an event loop instead of sleeping, so that network and process events are still handled
    // meanwhile.
    static void pause(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    struct Daemon {
        QString home, folder, apiKey, deviceId;
        quint16 guiPort = 0, listenPort = 0;
        std::unique_ptr<QProcess> process;
    };

    // Returns false so that it can end a return or an || chain. A later failure replaces the
    // message, and a later success does not clear it.
    bool fail(const QString& why) {
        m_error = why;
        return false;
    }

    // The last 2000 bytes at most, or an empty text when the file cannot be opened.
    static QString log(const Daemon& d) {
        QFile f(d.home + QStringLiteral("/out.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
    }

    // Port 0 lets the system choose a free one; the server closes on return, which frees the port
    // for the daemon to bind.
    static quint16 freePort() {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

    // What is kept from this run is the device's identity in its home; writeConfig() replaces the
    // configuration.
    bool generate(Daemon& d) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), d.home);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program(), {QStringLiteral("generate"), QStringLiteral("--home=") + d.home,
                            QStringLiteral("--no-default-folder")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return fail(QStringLiteral("syncthing generate non riesce"));
        const QString out = QString::fromUtf8(p.readAll());
        const qsizetype at = out.indexOf(QLatin1String("Device ID: "));
        if (at < 0)
            return fail(QStringLiteral("syncthing generate non dà l'identità"));
        // The label is 11 characters long, and an ID is 8 groups of 7 characters with 7 dashes
        // between them: 56 + 7 = 63.
        d.deviceId = out.mid(at + 11, 63).trimmed();
        return true;
    }

    // With the watcher off and a rescan only every 3600 seconds, it is scan() that makes a save
    // known. Discovery is off too, so the peer is reached through the fixed address given here.
    // maxConflicts -1 keeps every conflict copy.
    bool writeConfig(int side) {
        const Daemon& me = m_daemons[side];
        const Daemon& peer = m_daemons[1 - side];
        // The first arg() fills %1 to %4 in one pass, and each later one fills the lowest number
        // left, so their order must follow the markers: for side 0, %5 is 0, %6 is 1 and %7 is the
        // listening port of side 1. The lone % of the units is no marker.
        const QString config =
            QStringLiteral(R"(<configuration version="36">
    <folder id="%1" label="%1" path="%2" type="sendreceive" rescanIntervalS="3600" fsWatcherEnabled="false" ignorePerms="false" autoNormalize="true">
        <device id="%3"></device>
        <device id="%4"></device>
        <minDiskFree unit="%">0</minDiskFree>
        <maxConflicts>-1</maxConflicts>
    </folder>
    <device id="%3" name="computer%5" compression="metadata">
        <address>dynamic</address>
    </device>
    <device id="%4" name="computer%6" compression="metadata">
        <address>tcp://127.0.0.1:%7</address>
    </device>
    <gui enabled="true" tls="false">
        <address>127.0.0.1:%8</address>
        <apikey>%9</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:%10</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <globalAnnounceServer></globalAnnounceServer>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <stunKeepaliveStartS>0</stunKeepaliveStartS>
        <stunServer></stunServer>
        <urAccepted>-1</urAccepted>
        <urURL></urURL>
        <crashReportingEnabled>false</crashReportingEnabled>
        <crashReportingURL></crashReportingURL>
        <releasesURL></releasesURL>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <startBrowser>false</startBrowser>
        <reconnectionIntervalS>1</reconnectionIntervalS>
        <minHomeDiskFree unit="%">0</minHomeDiskFree>
        <setLowPriority>false</setLowPriority>
    </options>
</configuration>
)")
                .arg(QString::fromLatin1(kFolderId), me.folder, me.deviceId, peer.deviceId)
                .arg(side)
                .arg(1 - side)
                .arg(peer.listenPort)
                .arg(me.guiPort)
                .arg(me.apiKey)
                .arg(me.listenPort);
        QFile file(me.home + QStringLiteral("/config.xml"));
        return (file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                file.write(config.toUtf8()) > 0) ||
               fail(QStringLiteral("configurazione non scritta"));
    }

    QUrlQuery other(int side) const {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("device"), m_daemons[1 - side].deviceId);
        return q;
    }

    // The reply's body, or a null array when the request failed.
    QByteArray request(const Daemon& d, const char* verb, const char* path,
                       const QUrlQuery& query = {}) {
        QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(d.guiPort).arg(QLatin1String(path)));
        url.setQuery(query);
        QNetworkRequest req(url);
        req.setRawHeader("X-API-Key", d.apiKey.toLatin1());
        // A stalled transfer is aborted after this time, which also emits finished; without it the
        // loop below could wait for ever.
        req.setTransferTimeout(60000);
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
        QNetworkReply* reply =
            qstrcmp(verb, "POST") == 0 ? m_net.post(req, QByteArray()) : m_net.get(req);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        QByteArray body;
        if (reply->error() == QNetworkReply::NoError) {
            body = reply->readAll();
            // Callers take a null body as failure, so a successful reply with no content must
            // become empty but not null.
            if (body.isNull())
                body = QByteArray("");
        }
        // m_net is the parent of the replies, so without this those of all the polling would pile
        // up until it is destroyed.
        reply->deleteLater();
        return body;
    }

    // A failed request or a body that is no JSON object gives an empty object, and the callers'
    // default values then apply.
    QJsonObject json(const Daemon& d, const char* path, const QUrlQuery& query = {}) {
        return QJsonDocument::fromJson(request(d, "GET", path, query)).object();
    }

    bool connectedTo(int side) {
        // The reply lists the connections by device ID, so the peer's ID is the key.
        const QJsonObject c = json(m_daemons[side], "/rest/system/connections")
                                  .value(QStringLiteral("connections"))
                                  .toObject()
                                  .value(m_daemons[1 - side].deviceId)
                                  .toObject();
        return c.value(QStringLiteral("connected")).toBool();
    }
    // Joining waits until both sides report the link, cutting until neither does.
    bool connected() { return connectedTo(0) && connectedTo(1); }
    bool connectedAny() { return connectedTo(0) || connectedTo(1); }

    bool idle(int side) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("folder"), QString::fromLatin1(kFolderId));
        const QJsonObject status = json(m_daemons[side], "/rest/db/status", q);
        // The default of -1 keeps a missing field from passing for "nothing needed".
        if (status.value(QStringLiteral("state")).toString() != QLatin1String("idle") ||
            status.value(QStringLiteral("needTotalItems")).toInt(-1) != 0)
            return false;
        // The status covers what this side still needs; the completion covers what the peer still
        // needs, as this side sees it.
        QUrlQuery c = q;
        c.addQueryItem(QStringLiteral("device"), m_daemons[1 - side].deviceId);
        const QJsonObject completion = json(m_daemons[side], "/rest/db/completion", c);
        return completion.value(QStringLiteral("needItems")).toInt(-1) == 0 &&
               completion.value(QStringLiteral("needDeletes")).toInt(-1) == 0;
    }

    // The time is checked only between calls of done(), so a slow request inside it can make the
    // wait longer than timeoutMs.
    template <typename F> static bool waitFor(F done, int timeoutMs) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            if (done())
                return true;
            pause(100);
        }
        return false;
    }

    // Declared before m_daemons and so destroyed after it: the folder is removed once the process
    // objects are gone.
    QTemporaryDir m_dir;
    Daemon m_daemons[2];
    QNetworkAccessManager m_net;
    // True from the start, since neither configuration pauses the other device.
    bool m_linked = true;
    QString m_error;
};
