/*
 * Builds the dialog that sets how words are read from a file and shows what would be imported. The
 * preview object holds the state: the controls are filled from its options, each change by the
 * user is written back to it, and refresh() then redraws the summary, table and lists from its
 * results. Three slots feed it, one for the reading options, one for the fields of Anki notes and
 * one for the choice of target. The m_filling flag keeps the programmatic filling of the controls
 * from being taken for a change by the user. The constructor fills and draws first and connects
 * most signals afterwards.
 */
#include "ui/importdialog.h"

#include "core/importpreview.h"
#include "ui/windowkeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The position in this array is also the item's index in the separator box: the constructor adds
// the items in this order, and optionsChanged() and fillColumnChoices() convert between the two. A
// new separator also needs the loop count in fillColumnChoices() raised.
const QChar kSeparators[] = {u'\t', u';', u','};

// A label that names the control next to it, for the eye and for a screen reader alike.
QLabel* labelFor(const QString& text, QWidget* control, QWidget* parent) {
    // The buddy link has a second use: for an Anki package the constructor finds the labels to
    // hide by the control each one is tied to.
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    control->setAccessibleName(text);
    return label;
}

// As large as the body and what stays under it ask, but no larger than the screen allows:
// what does not fit scrolls.
QSize fittingSize(const QWidget* body, std::initializer_list<const QWidget*> below,
                  const QLayout* outer, const QScreen* screen) {
    // Example: a body hint of 600 by 900, two widgets 80 and 40 high, spacing 6, margins of 9 and
    // a scroll bar of 16 give a width of 720 + 18 + 16 = 754 and a height of 900 + 86 + 46 + 18 =
    // 1050. On an available area of 1366 by 768 the height is cut to 688 and the width stays.
    const QMargins margins = outer->contentsMargins();
    QSize wanted(std::max(720, body->sizeHint().width()), body->sizeHint().height());
    for (const QWidget* w : below)
        wanted.rheight() += outer->spacing() + w->sizeHint().height();
    // The scroll bar's width is added from the start, so that a vertical bar, when the height is
    // cut, does not take room from the body and call up a horizontal one.
    wanted += QSize(margins.left() + margins.right() +
                        body->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                    margins.top() + margins.bottom());
    if (!screen)
        return wanted;
    // The window manager's frame and a desktop panel take some of the screen too.
    return wanted.boundedTo(screen->availableGeometry().size() - QSize(40, 80));
}

// Gives back the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

// The existing entries are kept in the dialog, not just handed on, because targetChanged() gives
// them to the preview or withholds them each time the target changes.
ImportDialog::ImportDialog(ImportPreview& preview, const QString& fileName, bool vocabularyOpen,
                           QVector<VocabularyEntry> existing, QWidget* parent)
    : QDialog(parent), m_preview(preview), m_existing(std::move(existing)) {
    setObjectName(QStringLiteral("ImportDialog"));
    const QString title = QStringLiteral("Importa vocaboli");
    setWindowTitle(title);
    setAccessibleName(title);
    // Everything but the choice of where the words go and the buttons scrolls, so that the
    // dialog fits a small screen and those are always in view.
    auto* outer = new QVBoxLayout(this);
    auto* scroll = named(new QScrollArea(this), "scrCorpo");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from control to control; the area scrolls to the one that has the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll, 1);

    const bool kvtml = preview.format() == ImportFormat::Kvtml;
    const bool anki = preview.format() == ImportFormat::Anki;
    // Created under the dialog, like the widgets below that go in the same layout, it becomes a
    // child of body when the layout takes it, and so scrolls with it.
    auto* file = named(new QLabel(QStringLiteral("File: %1 (%2)")
                                      .arg(fileName, anki    ? QStringLiteral("pacchetto Anki")
                                                     : kvtml ? QStringLiteral("KVTML")
                                                             : QStringLiteral("testo a colonne")),
                                  this),
                       "lblFile");
    layout->addWidget(file);

    auto* reading = named(new QGroupBox(QStringLiteral("Lettura del file"), this), "grpLettura");
    auto* grid = new QGridLayout(reading);
    m_separator = named(new QComboBox(reading), "cmbSeparatore");
    for (const QChar s : kSeparators)
        m_separator->addItem(ImportPreview::separatorName(s));
    m_encoding = named(new QComboBox(reading), "cmbCodifica");
    // UTF-8 must stay item 0 and Windows-1252 item 1: optionsChanged() and fillColumnChoices() go
    // by these indexes.
    m_encoding->addItems({ImportPreview::encodingName(EngEncoding::Utf8),
                          ImportPreview::encodingName(EngEncoding::Windows1252)});
    m_header =
        named(new QCheckBox(QStringLiteral("La prima riga dà i nomi delle colonne"), reading),
              "chkIntestazione");
    m_header->setAccessibleName(m_header->text());
    m_english = named(new QComboBox(reading), "cmbInglese");
    m_translation = named(new QComboBox(reading), "cmbTraduzione");
    m_lesson = named(new QComboBox(reading), "cmbLezione");
    m_critical = named(new QComboBox(reading), "cmbCritica");
    m_defaultLesson = named(new QSpinBox(reading), "spinLezione");
    m_defaultLesson->setRange(1, 20);
    grid->addWidget(labelFor(QStringLiteral("Separatore:"), m_separator, reading), 0, 0);
    grid->addWidget(m_separator, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("Codifica:"), m_encoding, reading), 0, 2);
    grid->addWidget(m_encoding, 0, 3);
    grid->addWidget(m_header, 1, 0, 1, 4);
    grid->addWidget(labelFor(QStringLiteral("Inglese:"), m_english, reading), 2, 0);
    grid->addWidget(m_english, 2, 1);
    grid->addWidget(labelFor(QStringLiteral("Traduzione:"), m_translation, reading), 2, 2);
    grid->addWidget(m_translation, 2, 3);
    grid->addWidget(labelFor(QStringLiteral("Lezione:"), m_lesson, reading), 3, 0);
    grid->addWidget(m_lesson, 3, 1);
    grid->addWidget(labelFor(QStringLiteral("Critica:"), m_critical, reading), 3, 2);
    grid->addWidget(m_critical, 3, 3);
    grid->addWidget(labelFor(QStringLiteral("Lezione delle righe che non ne indicano una:"),
                             m_defaultLesson, reading),
                    4, 0, 1, 3);
    grid->addWidget(m_defaultLesson, 4, 3);
    layout->addWidget(reading);
    // A KVTML document says itself how it is written and how its entries are divided.
    m_separator->setEnabled(!kvtml && !anki);
    // For KVTML these controls stay visible but disabled; for an Anki package they are hidden as
    // well, just below.
    m_encoding->setEnabled(!kvtml && !anki);
    m_header->setEnabled(!kvtml && !anki);
    // A package's columns are made from the fields chosen for each type of note.
    if (anki) {
        // Only the lesson of the notes without a deck is left to choose here.
        const QList<QWidget*> fixed{m_separator,   m_encoding, m_header,  m_english,
                                    m_translation, m_lesson,   m_critical};
        for (QWidget* control : fixed)
            control->hide();
        // The labels were not kept in members, so they are found through their buddies. The one
        // for the default lesson is not in the list and stays.
        for (QLabel* label : reading->findChildren<QLabel*>())
            if (fixed.contains(label->buddy()))
                label->hide();
        reading->setTitle(QStringLiteral("Lezioni"));
        // Must be called while the reading group is still the last item of the layout, since the
        // new group is inserted just before the last item.
        addAnkiFieldChoices(layout);
    }

    m_summary = named(new QLabel(this), "lblRiepilogo");
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    // The four columns are filled by position in refresh(), so their order must match the cells
    // there.
    m_rows = named(new QTableWidget(0, 4, this), "tblAnteprima");
    m_rows->setAccessibleName(QStringLiteral("Anteprima delle voci"));
    m_rows->setHorizontalHeaderLabels({QStringLiteral("L"), QStringLiteral("C"),
                                       QStringLiteral("INGLESE"), QStringLiteral("MIA LINGUA")});
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WindowKeys::LeaveByTab(m_rows); // Tab leads on to the next control
    m_rows->verticalHeader()->hide();
    m_rows->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_rows->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(labelFor(QStringLiteral("Anteprima delle voci"), m_rows, this));
    layout->addWidget(m_rows, 3);
    // The rows as they will be stored are what the student must see: room for several of them,
    // and the lists below only as tall as a few lines.
    const int line = fontMetrics().lineSpacing();
    // Header plus eight rows, each taken as a text line with 8 pixels of padding: with a line of
    // 16 that is 8 * 24 = 192 pixels under the header.
    m_rows->setMinimumHeight(m_rows->horizontalHeader()->sizeHint().height() + 8 * (line + 8));

    m_refused = named(new QListWidget(this), "lstRifiutate");
    layout->addWidget(labelFor(QStringLiteral("Righe rifiutate"), m_refused, this));
    layout->addWidget(m_refused, 1);

    m_duplicates = named(new QListWidget(this), "lstDoppioni");
    for (QListWidget* list : {m_refused, m_duplicates}) {
        // Five lines and the frame at top and bottom: with a line of 16 and a frame of 1, 82
        // pixels.
        list->setMaximumHeight(5 * line + 2 * list->frameWidth());
        WindowKeys::LeaveByTab(list);
    }
    layout->addWidget(labelFor(QStringLiteral("Già nel vocabolario"), m_duplicates, this));
    layout->addWidget(m_duplicates, 1);
    m_includeDuplicates = named(
        new QCheckBox(QStringLiteral("Importa anche le voci già presenti"), this), "chkDoppioni");
    m_includeDuplicates->setAccessibleName(m_includeDuplicates->text());
    layout->addWidget(m_includeDuplicates);

    auto* target = named(new QGroupBox(QStringLiteral("Dove"), this), "grpDove");
    auto* targetLayout = new QVBoxLayout(target);
    m_addToOpen = named(new QRadioButton(QStringLiteral("Aggiungi al vocabolario aperto"), target),
                        "opAggiungi");
    m_startNew =
        named(new QRadioButton(QStringLiteral("Inizia un nuovo vocabolario"), target), "opNuovo");
    for (QRadioButton* option : {m_addToOpen, m_startNew}) {
        option->setAccessibleName(option->text());
        targetLayout->addWidget(option);
    }
    // With no vocabulary open the first option cannot be chosen, and the new vocabulary is
    // preselected instead.
    m_addToOpen->setEnabled(vocabularyOpen);
    (vocabularyOpen ? m_addToOpen : m_startNew)->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    m_import = named(buttons->addButton(QStringLiteral("Importa"), QDialogButtonBox::AcceptRole),
                     "cmdImporta");
    QPushButton* cancel = named(
        buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole), "cmdAnnulla");
    for (QPushButton* b : {m_import, cancel})
        b->setAccessibleName(b->text());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The body is handed over only once its layout is in place, as QScrollArea requires; the area
    // then owns it.
    scroll->setWidget(body);
    outer->addWidget(target);
    outer->addWidget(buttons);

    // The first filling and drawing are called by hand, because the signals that lead to them are
    // not connected yet. The columns go first, then targetChanged() gives the preview the entries
    // to compare with and refreshes.
    fillColumnChoices();
    targetChanged();
    // One connection is enough for both options: they exclude each other, so choosing either one
    // toggles this one.
    connect(m_addToOpen, &QRadioButton::toggled, this, &ImportDialog::targetChanged);
    for (QComboBox* box : {m_separator, m_encoding, m_english, m_translation, m_lesson, m_critical})
        connect(box, &QComboBox::currentIndexChanged, this, &ImportDialog::optionsChanged);
    for (QCheckBox* box : {m_header, m_includeDuplicates})
        connect(box, &QCheckBox::toggled, this, &ImportDialog::optionsChanged);
    connect(m_defaultLesson, &QSpinBox::valueChanged, this, &ImportDialog::optionsChanged);
    // Sized last, when the texts and lists are filled and the size hints take them into account.
    resize(fittingSize(body, {target, buttons}, outer, parent ? parent->screen() : screen()));
}

// Adds a group with two boxes, English and translation, for each note type that has notes and is
// not cloze. The preview must hold an Anki package, as the pointer is dereferenced at once.
void ImportDialog::addAnkiFieldChoices(QVBoxLayout* layout) {
    const AnkiPackage& p = *m_preview.ankiPackage();
    QVector<int> notes(p.types.size(), 0);
    // Notes with a negative type are counted under none; any other type is used directly as an
    // index into p.types.
    for (const AnkiNote& n : p.notes)
        if (n.type >= 0)
            ++notes[n.type];
    auto* group = named(new QGroupBox(QStringLiteral("Campi delle note"), this), "grpCampi");
    auto* grid = new QGridLayout(group);
    // Both vectors are indexed by note type, not by grid row. A type without notes or with cloze
    // notes keeps a null entry, which the other code must test for.
    m_ankiEnglish.fill(nullptr, p.types.size());
    m_ankiTranslation.fill(nullptr, p.types.size());
    int row = 0;
    for (int t = 0; t < p.types.size(); ++t) {
        const AnkiNoteType& type = p.types[t];
        if (notes[t] == 0)
            continue;
        const QString heading = QStringLiteral("Tipo «%1», %2%3")
                                    .arg(type.name)
                                    .arg(notes[t] == 1 ? QStringLiteral("1 nota")
                                                       : QStringLiteral("%1 note").arg(notes[t]))
                                    .arg(type.cloze ? QStringLiteral(": con lacune (cloze), non "
                                                                     "importate")
                                                    : QString());
        grid->addWidget(new QLabel(heading, group), row++, 0, 1, 4);
        // A cloze type gets its heading, so that the user sees why its notes are absent, but no
        // boxes.
        if (type.cloze)
            continue;
        QStringList names;
        // The number shown starts at 1, while the item's index, which is what AnkiFieldChoice
        // stores, starts at 0: the second field reads "2: ..." and is stored as 1.
        for (int f = 0; f < type.fields.size(); ++f)
            names << QStringLiteral("%1: %2").arg(f + 1).arg(type.fields[f]);
        auto* english = new QComboBox(group);
        auto* translation = new QComboBox(group);
        english->setObjectName(QStringLiteral("cmbCampoInglese%1").arg(t));
        translation->setObjectName(QStringLiteral("cmbCampoTraduzione%1").arg(t));
        for (QComboBox* box : {english, translation})
            box->addItems(names);
        const AnkiFieldChoice choice = m_preview.ankiFields().value(t);
        english->setCurrentIndex(choice.english);
        translation->setCurrentIndex(choice.translation);
        grid->addWidget(labelFor(QStringLiteral("Inglese di «%1»:").arg(type.name), english, group),
                        row, 0);
        grid->addWidget(english, row, 1);
        grid->addWidget(
            labelFor(QStringLiteral("Traduzione di «%1»:").arg(type.name), translation, group), row,
            2);
        grid->addWidget(translation, row++, 3);
        m_ankiEnglish[t] = english;
        m_ankiTranslation[t] = translation;
        // Connected after the current indexes are set, so that setting them does not call
        // ankiFieldsChanged() while the other boxes are still being made.
        for (QComboBox* box : {english, translation})
            connect(box, &QComboBox::currentIndexChanged, this, &ImportDialog::ankiFieldsChanged);
    }
    // Made only for a package; refresh() tests the pointer before writing to it.
    m_decks = named(new QLabel(group), "lblMazzi");
    m_decks->setWordWrap(true);
    grid->addWidget(m_decks, row, 0, 1, 4);
    // At this point the layout holds the file label and the reading group, so the count is 2 and
    // the group goes in at index 1, between them.
    layout->insertWidget(layout->count() - 1, group);
    // The fields stand above the lesson, made after it: Tab goes to them first, as they stand,
    // and the dialog opens on the first.
    for (int t = int(m_ankiTranslation.size()) - 1; t >= 0; --t)
        if (m_ankiTranslation[t]) {
            // The loop runs backwards over the types, so the first box found is the last one in
            // the grid. With no boxes at all the tab order is left as it was.
            QWidget::setTabOrder(m_ankiTranslation[t], m_defaultLesson);
            break;
        }
}

// Starts from the preview's present choices and overwrites those of the types that have boxes, so
// the choices of skipped types pass through unchanged.
void ImportDialog::ankiFieldsChanged() {
    QVector<AnkiFieldChoice> choices = m_preview.ankiFields();
    for (int t = 0; t < choices.size(); ++t)
        if (m_ankiEnglish.value(t))
            choices[t] = {m_ankiEnglish[t]->currentIndex(), m_ankiTranslation[t]->currentIndex()};
    m_preview.setAnkiFields(choices);
    refresh();
}

// The enabled state counts too: the constructor disables the option when no vocabulary is open,
// and the answer is then false whatever is checked.
bool ImportDialog::addToOpenVocabulary() const {
    return m_addToOpen->isEnabled() && m_addToOpen->isChecked();
}

// Duplicates only count against the vocabulary the rows will join.
void ImportDialog::targetChanged() {
    // An empty list stands for a new vocabulary. m_existing itself is left intact, so switching
    // back to the open one compares with it again.
    m_preview.setExisting(addToOpenVocabulary() ? m_existing : QVector<VocabularyEntry>());
    refresh();
}

// Carries the state of all the controls to the preview in one go, whichever of them changed.
// During fillColumnChoices() it returns at once, as the controls are then only partly set.
void ImportDialog::optionsChanged() {
    if (m_filling)
        return;
    // Works on the preview's own options, so that anything without a control here keeps its value.
    ImportOptions o = m_preview.options();
    // An empty selection gives -1, which must not index the array; the former separator then
    // stays.
    const int s = m_separator->currentIndex();
    if (s >= 0)
        o.separator = kSeparators[s];
    o.encoding = m_encoding->currentIndex() == 1 ? EngEncoding::Windows1252 : EngEncoding::Utf8;
    o.headerRow = m_header->isChecked();
    o.englishColumn = m_english->currentIndex();
    o.translationColumn = m_translation->currentIndex();
    // Item 0 of these two boxes is "nessuna", so the columns are shifted by one: item 0 gives -1,
    // no column, and item 3 gives column 2. The English and translation boxes have no such item
    // and need no shift.
    o.lessonColumn = m_lesson->currentIndex() - 1;
    o.criticalColumn = m_critical->currentIndex() - 1;
    o.defaultLesson = m_defaultLesson->value();
    o.includeDuplicates = m_includeDuplicates->isChecked();
    // Taken before setOptions(), so that the test below compares with the former way of reading.
    const ImportOptions before = m_preview.options();
    m_preview.setOptions(o);
    // Reading the file another way gives other columns, and guesses their roles again.
    if (o.separator != before.separator || o.encoding != before.encoding ||
        o.headerRow != before.headerRow)
        fillColumnChoices();
    refresh();
}

// The reverse of optionsChanged(): brings the controls into line with the preview's options and
// columns. It is needed at the start and whenever the file is read another way, since the column
// names may then differ.
void ImportDialog::fillColumnChoices() {
    // Clearing or filling a box emits currentIndexChanged. Without the flag, m_english->clear()
    // would have optionsChanged() store -1 as the English column before the real one was read from
    // the options.
    m_filling = true;
    const ImportOptions& o = m_preview.options();
    for (int i = 0; i < 3; ++i) {
        if (kSeparators[i] == o.separator)
            m_separator->setCurrentIndex(i);
    }
    m_encoding->setCurrentIndex(o.encoding == EngEncoding::Windows1252 ? 1 : 0);
    m_header->setChecked(o.headerRow);
    const QStringList columns = m_preview.columnNames();
    const QString none = QStringLiteral("nessuna");
    m_english->clear();
    m_english->addItems(columns);
    m_translation->clear();
    m_translation->addItems(columns);
    m_lesson->clear();
    m_lesson->addItem(none);
    m_lesson->addItems(columns);
    m_critical->clear();
    m_critical->addItem(none);
    m_critical->addItems(columns);
    // The indexes are set only after all the items are in, because an index beyond the items would
    // select nothing.
    m_english->setCurrentIndex(o.englishColumn);
    m_translation->setCurrentIndex(o.translationColumn);
    // The shift for "nessuna" again: -1 selects item 0 and column 2 selects item 3.
    m_lesson->setCurrentIndex(o.lessonColumn + 1);
    m_critical->setCurrentIndex(o.criticalColumn + 1);
    m_defaultLesson->setValue(o.defaultLesson);
    m_includeDuplicates->setChecked(o.includeDuplicates);
    m_filling = false;
}

// Redraws everything that depends on the preview's results. It only reads the preview, so whoever
// changes the preview must do so first and then call this.
void ImportDialog::refresh() {
    const auto& rows = m_preview.rows();
    const auto& refusals = m_preview.refusals();
    const auto& duplicates = m_preview.duplicates();

    QStringList why;
    // Goes through the kinds by number, from 0 up to kKinds, and lists just those that occur.
    for (int kind = 0; kind < ImportRefusal::kKinds; ++kind) {
        const auto k = ImportRefusal::Kind(kind);
        if (const int n = m_preview.refusalCount(k))
            why << QStringLiteral("%1: %2").arg(ImportRefusal::kindName(k)).arg(n);
    }
    QString summary = QStringLiteral("Separatore: %1. Codifica: %2.\nVoci da importare: %3. "
                                     "Righe rifiutate: %4")
                          .arg(m_preview.separatorName(), m_preview.encodingName())
                          .arg(rows.size())
                          .arg(m_preview.refusalCount());
    if (!why.isEmpty())
        summary += QStringLiteral(" (%1)").arg(why.join(QStringLiteral("; ")));
    // The full stop that ends the part on refused lines comes here, so that the reasons, if there
    // are any, can stand in parentheses before it.
    summary += QStringLiteral(". Già nel vocabolario: %1.").arg(m_preview.duplicateCount());
    if (m_preview.blankCount() > 0)
        summary += QStringLiteral(" Righe vuote, saltate: %1.").arg(m_preview.blankCount());
    m_summary->setText(summary);
    m_summary->setAccessibleName(summary);
    if (m_decks) {
        const QStringList& decks = m_preview.ankiDecks();
        QString text = m_preview.ankiDeckNote();
        // The preview's own note on the decks takes precedence; the list is written only without
        // one. Decks A and B give "Mazzi, una lezione ciascuno: «A», «B»" and the stop added
        // below.
        if (text.isEmpty() && !decks.isEmpty()) {
            QStringList lessons;
            for (const QString& d : decks)
                lessons << QStringLiteral("«%1»").arg(d);
            text = QStringLiteral("Mazzi, una lezione ciascuno: %1").arg(lessons.join(u", "));
        }
        if (!text.isEmpty()) {
            // The first character exists only in a text that is not empty, hence the test. With
            // neither note nor decks the label is left blank.
            text[0] = text[0].toUpper();
            text += QLatin1Char('.');
        }
        m_decks->setText(text);
        m_decks->setAccessibleName(m_decks->text());
    }

    // The table shows at most kShownRows rows, while the summary above gives the full number.
    const int shown = int(std::min<qsizetype>(rows.size(), kShownRows));
    // Shrinking the row count deletes the surplus items, and setItem() replaces the old item of a
    // cell and owns the new one, so nothing is left over from the previous drawing.
    m_rows->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        const VocabularyEntry& e = rows.at(r).entry;
        const QString cells[] = {e.lesson, e.criticalFlag, e.english, e.myLanguage};
        for (int c = 0; c < 4; ++c)
            m_rows->setItem(r, c, new QTableWidgetItem(cells[c]));
    }

    // Long lists are cut: the student needs the kinds and a few lines to go by.
    m_refused->clear();
    // The total goes along with the list, as it does for the duplicates below, where the list may
    // hold fewer entries than were counted.
    m_refused->addItems(RefusalLines(refusals, m_preview.refusalCount()));

    m_duplicates->clear();
    for (const ImportRow& d : duplicates)
        m_duplicates->addItem(
            QStringLiteral("%1: %2 = %3").arg(d.place(), d.entry.english, d.entry.myLanguage));
    // With 250 duplicates counted and 100 in the list, a last line accounts for the other 150.
    if (m_preview.duplicateCount() > duplicates.size())
        m_duplicates->addItem(MoreLinesText(m_preview.duplicateCount() - duplicates.size()));
    // Disabling the box does not clear its check mark, and optionsChanged() goes on reading it.
    m_includeDuplicates->setEnabled(!duplicates.isEmpty());
    // With no row to import, the dialog cannot be accepted through this button.
    m_import->setEnabled(!rows.isEmpty());
}
