#include "ui/wordstatisticswindow.h"

#include "core/engwriter.h"
#include "core/vocabularylist.h"
#include "core/wordmemory.h"
#include "core/wordstatistics.h"
#include "platform/dialogs.h"
#include "ui/studentweights.h"
#include "ui/windowkeys.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

constexpr int kSortRole = Qt::UserRole + 1;
const QString kTitle = QStringLiteral("Statistiche delle parole");

// What each column sorts by: numbers as numbers, dates as days; a word never reviewed sorts
// after every reviewed one in the columns of its memory.
QVariant sortValue(const WordStatisticsRow& row, int column, const QString& text) {
    const bool never = row.reviews == 0;
    switch (column) {
    case 3:
        return row.reviews;
    case 4:
        return never ? -1 : row.errors;
    case 5:
        return never ? -1.0 : row.meanSeconds;
    case 6:
        return never ? qint64(-1) : row.lastReview.toJulianDay();
    case 7:
        return never ? std::numeric_limits<qint64>::max() : row.nextReview.toJulianDay();
    case 8:
        return never ? -1.0 : row.stability;
    case 9:
        return never ? 2.0 : row.probability;
    default:
        return text.toLower();
    }
}

// The captions of the number columns on two lines, so that each column is as narrow as its
// figures and the whole table fits on a laptop's screen.
QStringList shownHeader() {
    QStringList captions = WordStatisticsHeader();
    for (int c = 3; c < captions.size(); ++c) {
        const qsizetype space = captions[c].indexOf(QLatin1Char(' '));
        if (space > 0)
            captions[c][space] = QLatin1Char('\n');
    }
    return captions;
}

constexpr int kEnglishColumn = 1;
constexpr int kMyLanguageColumn = 2;

} // namespace

WordStatisticsWindow::WordStatisticsWindow(const VocabularyList& list, const WordMemory& memory,
                                           Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), m_list(list), m_memory(memory), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("StatisticheParole"));
    setWindowTitle(kTitle);

    m_model = new QStandardItemModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    m_proxy->setSortRole(kSortRole);
    m_proxy->setFilterKeyColumn(kLessonColumn);

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("TabellaParole"));
    m_table->setAccessibleName(kTitle);
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    WindowKeys::LeaveByTab(m_table);

    auto* label = new QLabel(QStringLiteral("Lezione:"), this);
    m_lesson = new QComboBox(this);
    m_lesson->setObjectName(QStringLiteral("FiltroLezione"));
    m_lesson->setAccessibleName(QStringLiteral("Lezione:"));
    label->setBuddy(m_lesson);
    connect(m_lesson, &QComboBox::currentIndexChanged, this, &WordStatisticsWindow::filterLesson);

    m_export = new QPushButton(QStringLiteral("Esporta CSV"), this);
    m_export->setObjectName(QStringLiteral("EsportaStatistiche"));
    connect(m_export, &QPushButton::clicked, this, &WordStatisticsWindow::ExportCommand);

    auto* bar = new QHBoxLayout;
    bar->addWidget(label);
    bar->addWidget(m_lesson);
    bar->addStretch();
    bar->addWidget(m_export);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_table);
    m_weights = new QLabel(this);
    m_weights->setObjectName(QStringLiteral("ParametriMemoria"));
    m_weights->setWordWrap(true);
    m_weights->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_weights->setFocusPolicy(Qt::TabFocus); // read by a screen reader in the tab order
    layout->addWidget(m_weights);
    // From the keyboard: the lesson, the export, the table, and Escape closes it.
    setTabOrder(m_lesson, m_export);
    setTabOrder(m_export, m_table);
    setTabOrder(m_table, m_weights);
    WindowKeys::CloseOnEscape(this);
    refresh();
}

void WordStatisticsWindow::refresh() {
    const QVector<WordStatisticsRow> rows =
        WordStatisticsRows(m_list.entries(), m_memory, QDateTime::currentSecsSinceEpoch());
    m_weights->setText(StudentWeights::Summary());
    m_weights->setAccessibleName(m_weights->text());
    m_model->clear();
    m_model->setHorizontalHeaderLabels(shownHeader());
    std::set<QString> lessons;
    for (const WordStatisticsRow& row : rows) {
        const QStringList cells = WordStatisticsCells(row);
        QList<QStandardItem*> items;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QStandardItem(cells.at(c));
            item->setData(sortValue(row, c, cells.at(c)), kSortRole);
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            else if (c != kLessonColumn) // a text cut to fit is read whole here
                item->setToolTip(cells.at(c));
            items << item;
        }
        m_model->appendRow(items);
        lessons.insert(row.entry.lesson);
    }
    const QString shown = m_lesson->currentIndex() > 0 ? m_lesson->currentText() : QString();
    m_lesson->blockSignals(true);
    m_lesson->clear();
    m_lesson->addItem(QStringLiteral("Tutte"));
    for (const QString& l : lessons)
        m_lesson->addItem(l);
    m_lesson->setCurrentIndex(std::max(0, m_lesson->findText(shown)));
    m_lesson->blockSignals(false);
    filterLesson(m_lesson->currentIndex());
    // The hardest words first: those least likely to be remembered now; words alike (all those
    // never reviewed) in the order of the list, not in that of an earlier sort.
    m_proxy->sort(-1);
    m_table->sortByColumn(kProbabilityColumn, Qt::AscendingOrder);
    m_table->resizeColumnsToContents();
    fitColumns();
}

// A window not yet shown is made as wide as its columns, up to the screen's width; where that
// is not enough, the English and the translation give up width, so that the columns of the
// memory, the probability above all, are in view without scrolling.
void WordStatisticsWindow::fitColumns() {
    QHeaderView* header = m_table->horizontalHeader();
    const int chrome = layout()->contentsMargins().left() + layout()->contentsMargins().right() +
                       2 * m_table->frameWidth() +
                       m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    if (!isVisible()) {
        int room = std::numeric_limits<int>::max();
        if (const QScreen* s = screen()) {
            const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
            const int decoration = main ? main->frameGeometry().width() - main->width() : 0;
            room = s->availableGeometry().width() - decoration;
        }
        resize(std::min(room, chrome + header->length()), 480);
    }
    int excess = chrome + header->length() - width();
    if (excess <= 0)
        return;
    // Each text gives in proportion to what it has beyond a few letters.
    const int least = fontMetrics().averageCharWidth() * 8;
    const int spareEnglish = std::max(0, header->sectionSize(kEnglishColumn) - least);
    const int spareMine = std::max(0, header->sectionSize(kMyLanguageColumn) - least);
    if (spareEnglish + spareMine == 0)
        return;
    const int fromEnglish =
        std::min(spareEnglish, int(qint64(excess) * spareEnglish / (spareEnglish + spareMine)));
    const int fromMine = std::min(spareMine, excess - fromEnglish);
    header->resizeSection(kEnglishColumn, header->sectionSize(kEnglishColumn) - fromEnglish);
    header->resizeSection(kMyLanguageColumn, header->sectionSize(kMyLanguageColumn) - fromMine);
}

void WordStatisticsWindow::filterLesson(int index) {
    m_proxy->setFilterRegularExpression(
        index <= 0
            ? QString()
            : QStringLiteral("^%1$").arg(QRegularExpression::escape(m_lesson->itemText(index))));
}

void WordStatisticsWindow::ExportCommand() {
    // Whatever the dialogs did with the windows, the statistics are in front when it is over.
    const auto inFront = qScopeGuard([this] {
        raise();
        activateWindow();
    });
    if (m_lastFolder.isEmpty())
        m_lastFolder = QDir::currentPath();
    // The two kinds of the vocabulary's export: plain CSV, and one for an Italian spreadsheet.
    const QString& spreadsheet = kSpreadsheetCsvFilter;
    QString filter;
    QString path =
        m_dialogs.SaveFile(QStringLiteral("Esporta le statistiche"), m_lastFolder,
                           QStringLiteral("statistiche.csv"), {kCsvFilter, spreadsheet}, &filter);
    if (path.trimmed().isEmpty())
        return;
    // Only to a CSV name, and never over a file unasked: a slip in the name must not turn the
    // vocabulary, its log or its memory into a table.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
        m_dialogs.Message(QStringLiteral("Il nome del file deve finire con .csv:\r\n%1")
                              .arg(QDir::toNativeSeparators(path)),
                          kTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    if (!ReplacingFileIsAccepted(m_dialogs, path, kTitle))
        return;
    // The rows as the table shows them now.
    const QVector<WordStatisticsRow> all =
        WordStatisticsRows(m_list.entries(), m_memory, QDateTime::currentSecsSinceEpoch());
    QVector<WordStatisticsRow> shown;
    for (int r = 0; r < m_proxy->rowCount(); ++r)
        shown.append(all.at(m_proxy->mapToSource(m_proxy->index(r, 0)).row()));
    QString reason;
    if (!WriteWholeFile(path, FormatWordStatisticsCsv(shown, filter == spreadsheet), reason)) {
        m_dialogs.Message(QStringLiteral("Il file %1 non è stato scritto: %2")
                              .arg(QDir::toNativeSeparators(path), reason),
                          kTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
        return;
    }
    m_lastFolder = QFileInfo(path).absolutePath();
    m_dialogs.Message(QStringLiteral("Parole esportate: %1\r\n%2")
                          .arg(shown.size())
                          .arg(QDir::toNativeSeparators(path)),
                      kTitle, Dialogs::Icon::Information, Dialogs::Buttons::Ok);
}
