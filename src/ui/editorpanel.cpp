#include "ui/editorpanel.h"

#include "ui/form1.h"

#include "ui/framelook.h"
#include "ui/units.h"

#include <QAction>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
const QString kEditorOpen = QStringLiteral("Aggiorna vocaboli");
const QString kAllTitle = QStringLiteral("Lista vocaboli - Tutte le lezioni");
} // namespace

EditorPanel::EditorPanel(Form1& shell, QWidget* area) : QObject(area), m_shell(shell) {
    m_frame = new QFrame(area);
    FrameLook::SetUp(m_frame, QStringLiteral("FrameAggiorna"),
                     QStringLiteral("ISTRUZIONI PER L'AGGIORNAMENTO"), 354.75, 174);
    m_frameOk = FrameLook::AddOkButton(m_frame, QStringLiteral("Command1"));
    m_frame->hide();

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto makeField = [&](const char* name, const char* spokenName, double widthPt,
                         double heightPt) {
        auto* field = new QLineEdit(area);
        field->setObjectName(QString::fromLatin1(name));
        field->setAccessibleName(QString::fromLatin1(spokenName));
        field->setFont(fixed);
        field->resize(Units::fromPoints(widthPt), Units::fromPoints(heightPt));
        field->hide();
        return field;
    };
    m_lez = makeField("LEZ", "Lezione", 20.25, 15);
    m_cri = makeField("CRI", "Critico", 12.75, 15);
    m_ingl = makeField("INGL", "Inglese", 189, 15);
    m_ital = makeField("ITAL", "Mia lingua", 230.25, 15);

    auto makeButton = [&](const char* name, const char* caption, const char* tip, double widthPt) {
        auto* button = new QPushButton(QString::fromUtf8(caption), area);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(QString::fromUtf8(tip));
        button->setAccessibleName(QString::fromUtf8(tip));
        button->resize(Units::fromPoints(widthPt), Units::fromPoints(12.75));
        button->hide();
        return button;
    };
    m_ccan = makeButton("Ccan", "C", "Cancella", 12.75);
    m_cmod = makeButton("Cmod", "M", "Modifica", 12.75);
    m_cadd = makeButton("Cadd", "A", "Aggiungi", 12.75);
    m_cpul = makeButton("Cpul", "Pulisci work area", "Pulisci campi qui sotto", 84.75);
    m_ccome = makeButton("Ccome", "?", "Istruzioni per aggiornamenti", 12.75);
    m_label2 = new QLabel(area);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->resize(Units::fromPoints(23.25), Units::fromPoints(12));
    m_label2->hide();
}

QLineEdit* EditorPanel::field(const QString& name) const {
    if (name == QLatin1String("LEZ"))
        return m_lez;
    if (name == QLatin1String("CRI"))
        return m_cri;
    if (name == QLatin1String("INGL"))
        return m_ingl;
    if (name == QLatin1String("ITAL"))
        return m_ital;
    return nullptr;
}

void EditorPanel::showWorkArea(bool show) {
    for (QWidget* w : std::initializer_list<QWidget*>{m_lez, m_cri, m_ingl, m_ital, m_ccan, m_cmod,
                                                      m_cadd, m_cpul, m_ccome})
        w->setVisible(show);
    if (show) {
        m_ccan->setEnabled(false);
        m_cmod->setEnabled(false);
        m_cadd->setEnabled(true);
        nOld = 0;
        clearFields();
    } else {
        m_label2->hide();
    }
}

void EditorPanel::clearFields() {
    for (QLineEdit* f : {m_lez, m_cri, m_ingl, m_ital})
        f->clear();
}

void EditorPanel::layoutWorkArea(int clientHeight, int areaTop) {
    const int top = clientHeight - Units::fromPoints(22) - areaTop;
    m_lez->move(Units::fromPoints(5), top);
    m_cri->move(Units::fromPoints(30), top);
    m_ingl->move(Units::fromPoints(47.25), top);
    m_ital->move(Units::fromPoints(237), top);
    const int buttonTop = top - Units::fromPoints(15);
    m_ccan->move(Units::fromPoints(6), buttonTop);
    m_cmod->move(Units::fromPoints(24), buttonTop);
    m_cadd->move(Units::fromPoints(42), buttonTop);
    m_cpul->move(Units::fromPoints(60), buttonTop);
    m_ccome->move(m_cpul->x() + m_cpul->width() + Units::fromPoints(5), buttonTop);
    m_label2->move(m_ccome->x() + m_ccome->width() + Units::fromPoints(5), buttonTop);
}

void EditorPanel::Command() {
    m_shell.beginPanelCommand(Form1::Editor);
    QAction* item = m_shell.menu(QStringLiteral("menuAggiorna"));
    if (item->text() == kEditorOpen) {
        m_shell.panelState = Form1::Editor;
        m_shell.sfondo()->hide();
        m_shell.setButtonPressed(6, true);
        m_shell.label0()->setText(kAllTitle);
        m_shell.label0()->show();
        m_shell.label1()->setText(
            QStringLiteral("Totale voci = %1").arg(m_shell.vocabulary().count()));
        m_shell.placeTotalLabel();
        m_shell.label1()->show();
        m_shell.LayoutMainWindow();
        m_shell.listaVoci()->show();
        m_shell.chkCri()->hide();
        m_shell.label8()->hide();
        item->setText(QStringLiteral("Chiudi aggiornamento"));
        for (const char* name : {"menuView", "menuTest", "menuOptions"})
            m_shell.setMenuEnabled(QString::fromLatin1(name), false);
        m_shell.setSaveEnabled(true);
        showWorkArea(true);
        return;
    }
    m_shell.panelState = Form1::NoPanel;
    m_shell.setButtonPressed(6, false);
    m_shell.LayoutMainWindow();
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_shell.listaVoci(), m_shell.label0(), m_shell.label1()})
        w->hide();
    item->setText(kEditorOpen);
    m_shell.setSaveEnabled(true);
    for (const char* name : {"menuView", "menuTest", "menuOptions"})
        m_shell.setMenuEnabled(QString::fromLatin1(name), true);
    m_frame->hide();
    showWorkArea(false);
    m_shell.TallyLessons();
    m_shell.sfondo()->show();
}
