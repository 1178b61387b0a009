#pragma once

#include "core/testloglines.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

class TestLog;

// The rows of the history of tests: one per line of the log, oldest first, then the lines the
// log has not taken yet, which are shown in italics with a tooltip that says where they
// belong. A refill replaces every row in one step; a long log is read and split on a thread
// of its own, so the window goes on while it is read.
class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumns = TestLogLines::kFields;
    // A log up to this size is read at once; a longer one on the reading thread.
    static constexpr qint64 kReadAtOnceBytes = 256 * 1024;

    explicit HistoryModel(QObject* parent = nullptr);
    ~HistoryModel() override;

    static const QStringList& headers();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;

    // Reads the log afresh: the rows are emptied and then filled, in one step each.
    void Refill(const TestLog& log);
    bool isLoading() const { return m_loading; }
    // The line of a test just closed, already given to the log: one row more when the rows
    // are those of this log, and the marks of the lines not yet written follow the log. A
    // reading under way starts again, so it takes the line too. False when the rows are
    // those of another log (or of none): then nothing changes.
    bool AppendLine(const TestLog& log, const QString& line);
    // The log wrote (or not) its kept lines: the marks follow. False as above.
    bool FollowLog(const TestLog& log);

    // The number in a field of a row, for the chart; none where the field holds no number.
    std::optional<int> number(int row, int column) const;
    // The columns whose numbers are wanted for every row at once: they are read along with
    // the rows (on the reading thread for a long log), so that number() on them costs a look.
    void KeepNumbersOf(const QList<int>& columns);
    // How many of the last rows the log has not taken yet.
    int unwrittenCount() const { return m_unwritten; }
    // What the tooltip of such a row says.
    static QString UnwrittenText(const QString& logPath);

signals:
    // The rows of a refill are all in.
    void refilled();

private:
    // The rows come (or are coming) from this log.
    bool reads(const TestLog& log) const;
    // ... and are all in, as the log has them.
    bool follows(const TestLog& log) const;
    void setUnwritten(int count);
    using Numbers = QVector<std::optional<int>>;
    struct KeptNumbers {
        int column = -1;
        Numbers numbers;
    };
    static QList<KeptNumbers> numbersOf(const TestLogLines& lines, const QList<int>& columns);
    void replaceLines(TestLogLines lines, int unwritten, QList<KeptNumbers> numbers);
    QList<int> keptColumns() const;
    void stopReading();

    TestLogLines m_lines;
    QList<KeptNumbers> m_numbers; // one a row, for each column asked for
    QString m_source;             // the log the rows come from
    quint64 m_sourceIdentity = 0;
    bool m_inStep = false; // the rows are those of m_source, nothing removed by hand
    int m_unwritten = 0;
    bool m_loading = false;
    quint64 m_generation = 0; // of the reading whose rows are awaited
    std::thread m_reader;
    std::shared_ptr<std::atomic_bool> m_cancel;
};
