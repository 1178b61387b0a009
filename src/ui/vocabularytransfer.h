#pragma once

#include "core/ankiimport.h"
#include "core/backupstore.h"

#include <QString>
#include <functional>

class Form1;
class QDialog;

// What the main window does to bring word lists in and out and to go back to an earlier
// version: the commands "Importa…", "Esporta…" and "Ripristina copia…", and the copy every
// save keeps of the file it replaces.
class VocabularyTransfer {
public:
    explicit VocabularyTransfer(Form1& window);

    void ImportCommand();
    void ExportCommand();
    void RestoreCommand();

    // Before a save replaces the file at path: keeps its previous version. A copy that cannot
    // be made never stops the save; the student hears of it once per run.
    QString KeepBackup(const QString& path);
    // The save that KeepBackup prepared succeeded: the oldest copies past ten go.
    void ConfirmBackup(const QString& copy);
    // The save that KeepBackup prepared failed: its copy is not a version worth keeping.
    void DropBackup(const QString& copy);

    BackupStore& backups() { return m_backups; }

    // The recordings of words imported from an Anki package go beside the vocabulary when it
    // is saved (until then it may have no name); another vocabulary opened forgets them.
    void SavePendingRecordings(const QString& vocabularyPath);
    void ForgetPendingRecordings() { m_pendingRecordings = {}; }
    bool hasPendingRecordings() const { return !m_pendingRecordings.words.isEmpty(); }

    // Runs a dialog and returns its result; tests answer the dialogs through it.
    static std::function<int(QDialog&)>& dialogRunner();

private:
    void keepAnkiExtras(Form1& w, AnkiImportExtras& anki);
    void exportAnkiPackage(const QString& path);
    // Asks before the open vocabulary is replaced; true to go on.
    bool replacingIsAccepted(const QString& what);

    Form1& m_window;
    BackupStore m_backups;
    bool m_backupProblemTold = false;
    AnkiImportExtras m_pendingRecordings;
};
