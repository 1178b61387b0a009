/*
 * Serves the parsed lines of a test log as table rows, and the numbers in them to whoever asks by
 * row and column. Refill reads a short log at once and a longer one on a thread whose result is
 * queued back to the model's own thread; both ways end in replaceLines and the refilled signal.
 * AppendLine and FollowLog then keep the rows matching the log, as long as it is the same log and
 * no row was removed by hand. A cancel flag and a generation number keep an abandoned reading away
 * from the rows, and m_numbers changes together with m_lines, row for row.
 */
#include "ui/historymodel.h"

#include "core/testlog.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <algorithm>

HistoryModel::HistoryModel(QObject* parent) : QAbstractTableModel(parent) {}

HistoryModel::~HistoryModel() {
    // The reading thread posts to this object, so it must have ended before the members go;
    // destroying a std::thread that is still joinable would also end the program.
    stopReading();
}

const QStringList& HistoryModel::headers() {
    static const QStringList names{
        QStringLiteral("Data"),       QStringLiteral("Inizio"),       QStringLiteral("Fine"),
        QStringLiteral("Voci"),       QStringLiteral("'Cs'"),         QStringLiteral("Lez.Prova"),
        QStringLiteral("Voci Prova"), QStringLiteral("Risult.Prova"), QStringLiteral("'Cs' Prova")};
    return names;
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString HistoryModel::UnwrittenText(const QString& logPath) {
    if (logPath.isEmpty())
        return QStringLiteral("Non ancora scritta: il vocabolario non ha ancora un file");
    return QStringLiteral("Non ancora scritta in %1").arg(QDir::toNativeSeparators(logPath));
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns)
        return {};
    // The unwritten rows are the tail of the table: with 10 rows and 2 unwritten, they are rows 8
    // and 9.
    const bool unwritten = index.row() >= rowCount() - m_unwritten;
    switch (role) {
    case Qt::DisplayRole:
        return m_lines.field(index.row(), index.column()).toString();
    case Qt::ToolTipRole: {
        // The columns have fixed widths; a long list of lessons stays readable here.
        const QString text = m_lines.field(index.row(), index.column()).toString();
        if (!unwritten)
            return text;
        // An empty field gets the note alone, without a blank line above it.
        return text.isEmpty() ? UnwrittenText(m_source)
                              : text + QLatin1Char('\n') + UnwrittenText(m_source);
    }
    case Qt::AccessibleDescriptionRole:
        return unwritten ? QVariant(UnwrittenText(m_source)) : QVariant();
    case Qt::FontRole:
        if (unwritten) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        return {};
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kColumns)
        return headers().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Rebuilds the lines without the removed rows and takes the same rows out of each kept column of
// numbers. A range that reaches past the last row is refused whole, and a count of 0 succeeds
// without telling the views anything.
bool HistoryModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 0 || row + count > rowCount())
        return false;
    if (count == 0)
        return true;
    const int rows = rowCount();
    const int firstUnwritten = rows - m_unwritten;
    // The part of the removed range that lies in the unwritten tail: of 10 rows with 3 unwritten,
    // removing rows 6 and 7 gives min(8, 10) - max(6, 7) = 1, so 2 stay unwritten. A range wholly
    // before the tail gives zero or less, which counts as 0.
    const int unwrittenGone =
        std::max(0, std::min(row + count, rows) - std::max(row, firstUnwritten));
    beginRemoveRows({}, row, row + count - 1);
    TestLogLines kept;
    for (int r = 0; r < rows; ++r)
        if (r < row || r >= row + count)
            kept.append(m_lines.line(r));
    m_lines = std::move(kept);
    for (KeptNumbers& column : m_numbers)
        column.numbers.remove(row, count);
    m_unwritten -= unwrittenGone;
    // Rows taken out by hand no longer match the log line for line.
    m_inStep = false;
    endRemoveRows();
    return true;
}

std::optional<int> HistoryModel::number(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= kColumns)
        return std::nullopt;
    // The lookup by row counts on each kept column having one entry per row, with an empty entry
    // where the field holds no number.
    for (const KeptNumbers& kept : m_numbers)
        if (kept.column == column)
            return kept.numbers.at(row);
    return m_lines.number(row, column);
}

// Adds to the columns already kept and drops none; unknown and repeated columns are passed over.
// The numbers are read again just when a column is new, from the rows present now. During a
// reading there are no rows yet, and the finished reading notices the changed columns itself.
void HistoryModel::KeepNumbersOf(const QList<int>& columns) {
    const QList<int> kept = keptColumns();
    QList<int> wanted = kept;
    for (const int column : columns)
        if (column >= 0 && column < kColumns && !wanted.contains(column))
            wanted << column;
    if (wanted != kept)
        m_numbers = numbersOf(m_lines, wanted);
}

QList<int> HistoryModel::keptColumns() const {
    QList<int> columns;
    for (const KeptNumbers& kept : m_numbers)
        columns << kept.column;
    return columns;
}

// Works on its arguments alone, so the reading thread can run it without touching the model's
// rows.
QList<HistoryModel::KeptNumbers> HistoryModel::numbersOf(const TestLogLines& lines,
                                                         const QList<int>& columns) {
    QList<KeptNumbers> kept;
    for (const int column : columns) {
        Numbers numbers;
        numbers.reserve(lines.size());
        for (qsizetype row = 0; row < lines.size(); ++row)
            numbers.append(lines.number(row, column));
        kept.append({column, std::move(numbers)});
    }
    return kept;
}

void HistoryModel::Refill(const TestLog& log) {
    // An earlier reading must be joined first: assigning to m_reader while its thread is joinable
    // would end the program.
    stopReading();
    m_source = log.path();
    m_sourceIdentity = log.identity();
    m_inStep = true;
    // What the thread needs is copied out of the log here, so the thread does not use the log
    // object itself.
    const QString path = log.path();
    const QString vocabulary = log.vocabularyPath();
    const QStringList kept = log.keptLines();
    const int unwritten = int(kept.size());
    const QList<int> columns = keptColumns();
    // A file that does not exist has size 0 and takes this way too. The limit is inclusive: 262144
    // bytes are read here, one byte more goes to the thread.
    if (path.isEmpty() || QFileInfo(path).size() <= kReadAtOnceBytes) {
        TestLogLines lines = TestLog::ReadLines(path, vocabulary, kept);
        QList<KeptNumbers> numbers = numbersOf(lines, columns);
        replaceLines(std::move(lines), unwritten, std::move(numbers));
        emit refilled();
        return;
    }
    // Loading before the rows go, so that whoever sees them go knows that more are coming.
    m_loading = true;
    // The rows go, but the kept columns stay on record with no numbers in them, so keptColumns()
    // still knows them when the reading ends.
    replaceLines({}, 0, numbersOf({}, columns));
    const quint64 generation = ++m_generation;
    // The thread holds its own share of the flag, so a later Refill can put a new flag in m_cancel
    // without resetting this one.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    m_reader = std::thread([this, path, vocabulary, kept, unwritten, generation, cancel, columns] {
        TestLogLines lines = TestLog::ReadLines(path, vocabulary, kept, cancel.get());
        if (cancel->load())
            return;
        QList<KeptNumbers> numbers = numbersOf(lines, columns);
        // The rows change on the window's thread, where the views read them.
        QMetaObject::invokeMethod(
            this,
            [this, lines = std::move(lines), numbers = std::move(numbers), unwritten, generation,
             columns]() mutable {
                // A result posted just before stopReading ran still arrives here; its older
                // generation tells it apart.
                if (!m_loading || generation != m_generation)
                    return;
                m_loading = false;
                // The thread has nothing left to do after posting this call, so the wait is short.
                if (m_reader.joinable())
                    m_reader.join();
                // Asked for other columns meanwhile: those are read here.
                if (keptColumns() != columns)
                    numbers = numbersOf(lines, keptColumns());
                replaceLines(std::move(lines), unwritten, std::move(numbers));
                emit refilled();
            },
            Qt::QueuedConnection);
    });
}

void HistoryModel::stopReading() {
    if (m_reader.joinable()) {
        m_cancel->store(true);
        m_reader.join();
    }
    m_loading = false;
    ++m_generation; // a result already posted is dropped
}

// Lines, numbers and the unwritten count change inside one reset, so a view never meets new rows
// with old numbers. The clamp holds the count within the rows that really came in.
void HistoryModel::replaceLines(TestLogLines lines, int unwritten, QList<KeptNumbers> numbers) {
    beginResetModel();
    m_lines = std::move(lines);
    m_numbers = std::move(numbers);
    m_unwritten = std::clamp(unwritten, 0, int(m_lines.size()));
    endResetModel();
}

bool HistoryModel::reads(const TestLog& log) const {
    return m_sourceIdentity == log.identity() && m_source == log.path();
}

bool HistoryModel::follows(const TestLog& log) const {
    return m_inStep && !m_loading && reads(log);
}

bool HistoryModel::AppendLine(const TestLog& log, const QString& line) {
    if (m_loading && reads(log)) {
        Refill(log);
        return true;
    }
    if (!follows(log))
        return false;
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_lines.append(line);
    // Each kept column needs its entry before the insert is announced as done, since that is when
    // listeners ask for the new row's numbers.
    for (KeptNumbers& kept : m_numbers)
        kept.numbers.append(m_lines.number(row, kept.column));
    endInsertRows();
    // The count comes from the log rather than going up by one, because the log may have written
    // the line, and older kept ones, already.
    setUnwritten(int(log.keptLines().size()));
    return true;
}

bool HistoryModel::FollowLog(const TestLog& log) {
    if (m_loading && reads(log)) {
        Refill(log);
        return true;
    }
    if (!follows(log))
        return false;
    setUnwritten(int(log.keptLines().size()));
    return true;
}

void HistoryModel::setUnwritten(int count) {
    count = std::clamp(count, 0, rowCount());
    if (count == m_unwritten)
        return;
    // The rows whose mark can change start at the longer of the old and new tails: going from 3
    // unwritten to 1 in 10 rows announces rows 7 to 9. An empty model has already returned above,
    // as both counts are 0.
    const int first = rowCount() - std::max(count, m_unwritten);
    m_unwritten = count;
    emit dataChanged(index(first, 0), index(rowCount() - 1, kColumns - 1),
                     {Qt::FontRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}
