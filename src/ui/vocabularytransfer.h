#pragma once

#include "core/ankiimport.h"

#include <QString>
#include <functional>

class FileShell;
class PanelShell;
class QDialog;

// What the main window does to bring word lists in and out and to go back to an earlier
// version: the commands "Importa…", "Esporta…" and "Ripristina copia…". The files and their
// copies are the vocabulary's own (StudyFiles); this is what the window shows of them.
class VocabularyTransfer {
public:
    VocabularyTransfer(PanelShell& panels, FileShell& shell);

    void ImportCommand();
    void ExportCommand();
    void RestoreCommand();

    // The recordings of words imported from an Anki package go beside the vocabulary when it
    // is saved (until then it may have no name); another vocabulary opened forgets them.
    void SavePendingRecordings(const QString& vocabularyPath);
    void ForgetPendingRecordings() { m_pendingRecordings = {}; }
    bool hasPendingRecordings() const { return !m_pendingRecordings.words.isEmpty(); }

    // Runs a dialog and returns its result; tests answer the dialogs through it.
    static std::function<int(QDialog&)>& dialogRunner();

private:
    void keepAnkiExtras(AnkiImportExtras& anki);
    void exportAnkiPackage(const QString& path);
    // Asks before the open vocabulary is replaced; true to go on.
    bool replacingIsAccepted(const QString& what);

    PanelShell& m_panels;
    FileShell& m_shell;
    AnkiImportExtras m_pendingRecordings;
};
