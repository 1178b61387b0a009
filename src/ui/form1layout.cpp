// The main window's central area: the picture, the tables and their labels, the panels and
// frames over them, and where each goes as the window changes size.
#include "ui/form1.h"

#include "ui/backgroundpicture.h"
#include "ui/browsepanel.h"
#include "ui/countryframe.h"
#include "ui/editorpanel.h"
#include "ui/historymodel.h"
#include "ui/narrowcolumndelegate.h"
#include "ui/narrowheaderview.h"
#include "ui/optionspanel.h"
#include "ui/pictures.h"
#include "ui/rulesframe.h"
#include "ui/units.h"
#include "ui/windowkeys.h"

#include <algorithm>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

namespace {
QTableView* makeTable(QWidget* parent, const QString& name, const QString& spokenName) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setAccessibleName(spokenName);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    // Tab goes on to the next control, as everywhere else; the arrows move between rows.
    WindowKeys::LeaveByTab(view);
    view->verticalHeader()->hide();
    // Rows of one height keep a list of thousands of entries fast to scroll.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    view->hide();
    return view;
}
} // namespace

void Form1::buildCentralArea() {
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("Area"));
    setCentralWidget(m_area);

    m_sfondo = new BackgroundPicture(Pictures::path(QStringLiteral("background")), m_area);
    m_sfondo->setObjectName(QStringLiteral("Sfondo"));
    m_sfondo->resize(Units::fromPoints(682.5), Units::fromPoints(450));

    m_label0 = new QLabel(m_area);
    m_label0->setObjectName(QStringLiteral("Label0"));
    QFont bold = m_label0->font();
    bold.setBold(true);
    m_label0->setFont(bold);
    m_label0->setAlignment(Qt::AlignCenter);
    m_label0->resize(Units::fromPoints(260), Units::fromPoints(12));
    m_label0->hide();

    m_label1 = new QLabel(m_area);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for "Totale voci = 32767" in the user's font; the text keeps to the right edge.
    const int totalWidth =
        m_label1->fontMetrics().horizontalAdvance(QStringLiteral("Totale voci = 32767")) + 8;
    m_label1->resize(std::max(Units::fromPoints(66.75), totalWidth), Units::fromPoints(12.75));
    m_label1->hide();

    m_chkCri = new QCheckBox(m_area);
    m_chkCri->setObjectName(QStringLiteral("ChkCri"));
    m_chkCri->setAccessibleName(QStringLiteral("Solo i Critici"));
    m_chkCri->resize(Units::fromPoints(10.5) + 6, Units::fromPoints(9.75) + 4);
    m_chkCri->hide();
    connect(m_chkCri, &QCheckBox::clicked, this, &Form1::CriticalOnlyClicked);
    m_label8 = new QLabel(m_area);
    m_label8->setObjectName(QStringLiteral("Label8"));
    m_label8->setBuddy(m_chkCri);
    m_label8->resize(
        m_label8->fontMetrics().horizontalAdvance(QStringLiteral("Solo i Critici (32767)")) + 8,
        Units::fromPoints(12.75));
    m_label8->hide();
    m_chkCri->move(Units::fromPoints(5), 0);
    m_label8->move(Units::fromPoints(21), 0);

    m_listaVoci = makeTable(m_area, QStringLiteral("ListaVoci"), QStringLiteral("Lista vocaboli"));
    m_listaVoci->setModel(&m_list);
    m_listaCri =
        makeTable(m_area, QStringLiteral("ListaCri"), QStringLiteral("Lista voci Critiche"));
    m_listaCri->setModel(&m_browse->criticalList());
    m_laStoria =
        makeTable(m_area, QStringLiteral("laStoria"), QStringLiteral("Storia delle prove"));
    m_laStoria->setModel(m_browse->historyModel());

    m_editor = new EditorPanel(*this, m_area);
    connect(m_editor->command1(), &QPushButton::clicked, this, &Form1::EditorInstructionsOkClicked);
    connect(m_editor, &EditorPanel::historyChanged, this, &Form1::refreshUndoCommands);

    // A header click sorts its own list by that column and empties the editor's work area.
    const auto sortOnHeaderClick = [this](QTableView* table, VocabularyList& list) {
        table->setHorizontalHeader(new NarrowHeaderView(Qt::Horizontal, table));
        table->horizontalHeader()->setHighlightSections(false);
        table->horizontalHeader()->setSectionsClickable(true);
        // The style's minimum would hold the narrow lesson and flag columns near 20 points.
        table->horizontalHeader()->setMinimumSectionSize(1);
        auto* narrow = new NarrowColumnDelegate(table);
        table->setItemDelegateForColumn(VocabularyList::LessonColumn, narrow);
        table->setItemDelegateForColumn(VocabularyList::FlagColumn, narrow);
        connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, &list](int section) {
                    list.HeaderClicked(section);
                    m_editor->ClearWorkArea();
                });
    };
    sortOnHeaderClick(m_listaVoci, m_list);
    sortOnHeaderClick(m_listaCri, m_browse->criticalList());

    m_options = new OptionsPanel(*this, m_area);
    m_options->hide();
    connect(m_options, &OptionsPanel::choiceTouched, this, [this] { choiceTouched(); });

    m_rules = new RulesFrame(m_area);
    m_rules->hide();
    connect(m_rules->command6(), &QPushButton::clicked, this, &Form1::RulesOkClicked);

    m_country = new CountryFrame(m_area);
    m_country->hide();
    connect(m_country->command2(), &QPushButton::clicked, this, &Form1::CountryOkClicked);
    connect(m_country, &CountryFrame::countryChosen, this, [this](int code) {
        countryCode = code;
        ApplyCountry();
    });
}

int Form1::clientHeight() const {
    return m_bottBar->height() + m_area->height();
}

int Form1::clientWidth() const {
    return m_area->width();
}

// Beside the main window, on whichever side the screen has room for it, so that the history
// table stays in view.
void Form1::placeBeside(QWidget* window) const {
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect main = frameGeometry();
    QSize size = window->frameGeometry().size();
    // A window not shown yet knows nothing of its frame; the main window's is a good guess.
    if (size == window->size())
        size += frameGeometry().size() - this->size();
    const int top =
        std::clamp(main.top(), area.top(), std::max(area.top(), area.bottom() - size.height()));
    if (main.right() + size.width() < area.right())
        window->move(main.right() + 1, top);
    else if (main.left() - size.width() > area.left())
        window->move(main.left() - size.width(), top);
    else // against the screen's right edge, leaving the history's first columns in view
        window->move(std::max(area.left(), area.right() - size.width()), top);
}

void Form1::growToFit(QWidget* frame) {
    if (isMaximized() || isFullScreen())
        return;
    const int step = Units::fromTwips(100);
    for (int guard = 0; guard < 200 && clientHeight() - Units::fromPoints(30) < frame->height();
         ++guard) {
        const int before = height();
        resize(width(), height() + step);
        if (height() == before)
            break;
    }
    for (int guard = 0; guard < 200 && clientWidth() < frame->width(); ++guard) {
        const int before = width();
        resize(width() + step, height());
        if (width() == before)
            break;
    }
}

void Form1::placeTotalLabel() {
    m_label1->move(m_listaVoci->width() - m_label1->width(), Units::fromPoints(3));
}

void Form1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutMainWindow();
}

void Form1::LayoutMainWindow() {
    if (isMinimized() || !m_area)
        return;
    const int toolbar = m_bottBar->height();
    const int w = clientWidth();
    const int h = clientHeight();
    const auto pt = [](double points) { return Units::fromPoints(points); };

    // The picture and the tables; skipped in a window too small for them.
    m_sfondo->move((w - m_sfondo->width()) / 2, (toolbar + h - m_sfondo->height()) / 2 - toolbar);
    m_label0->move((w - m_label0->width()) / 2, pt(2));
    const int listTop = pt(2) + pt(15);
    const int listWidth = w - pt(15);
    const int bottomMargin = button(6)->isChecked() ? pt(40) : pt(10);
    const int listHeight = h - toolbar - listTop - bottomMargin;
    if (listWidth > 0 && listHeight > 0) {
        for (QTableView* table : {m_listaVoci, m_listaCri, m_laStoria})
            table->setGeometry(pt(5), listTop, listWidth, listHeight);
        const int first = pt(12);
        const int second = pt(10);
        for (QTableView* table : {m_listaVoci, m_listaCri}) {
            QHeaderView* header = table->horizontalHeader();
            header->resizeSection(0, first);
            header->resizeSection(1, second);
            header->resizeSection(2, (listWidth - pt(25)) * 2 / 5);
            header->resizeSection(3, listWidth - first - second);
        }
        placeTotalLabel();
        // Inside the frame of the table, clear of a scroll bar.
        m_browse->SizeHistoryColumns(m_laStoria->maximumViewportSize().width() -
                                     m_laStoria->verticalScrollBar()->sizeHint().width());
    }
    m_chkCri->move(pt(5), pt(4.5) - 2);
    m_label8->move(pt(21), pt(3));

    // The frames open flush under the toolbar at the left edge.
    for (QWidget* frame :
         std::initializer_list<QWidget*>{m_options, m_rules, m_editor->frameAggiorna(), m_country})
        frame->move(0, 0);
    m_editor->layoutWorkArea(h, toolbar);
}
