#pragma once

// Drives the helper program tests/helpers/secondwindow.cpp: a second, real process on the same
// files, as a second window of the program or another program would be.

#include <QProcess>
#include <QStringList>
#include <QtTest>

class SecondWindow {
public:
    ~SecondWindow() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
        }
    }

    bool start() {
        m_process.setProgram(QStringLiteral(QUARVELO_SECOND_WINDOW));
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        return m_process.waitForStarted(10000);
    }

    qint64 pid() const { return m_process.processId(); }

    // Sends one command and returns what follows "= " on its closing line; the message boxes
    // it showed meanwhile are in messages().
    QString command(const QString& line) {
        m_messages.clear();
        m_process.write(line.toUtf8() + '\n');
        for (;;) {
            while (!m_process.canReadLine())
                if (!m_process.waitForReadyRead(10000))
                    return QStringLiteral("(no answer)");
            const QString reply = QString::fromUtf8(m_process.readLine()).trimmed();
            if (reply.startsWith(QLatin1String("= ")))
                return reply.mid(2);
            m_messages << reply;
        }
    }
    QStringList messages() const { return m_messages; }

    // Ends it as a crash or a power cut would: nothing it holds is cleaned up.
    void kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QStringList m_messages;
};
