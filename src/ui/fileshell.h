#pragma once

#include <QString>
#include <optional>

class QWidget;
class StudyFiles;

// What the commands that bring word lists in and out, and go back to an earlier version, need
// of the main window beside what every panel needs (PanelShell): the vocabulary's files, where
// the file dialogs start, and the two ways a vocabulary other than the one open takes its
// place. The main window implements it; those commands know nothing more of it.
class FileShell {
public:
    virtual StudyFiles& files() = 0;
    // The window the dialogs belong to.
    virtual QWidget* dialogParent() = 0;
    // Where the file dialogs start: the folder of the last file, or the current one.
    virtual QString startFolder() const = 0;
    // The folder the next dialogs start in; it becomes the current folder too.
    virtual void setLastFolder(const QString& folder) = 0;
    virtual int country() const = 0;
    // A vocabulary exists once Open, New or an import has run.
    virtual bool isVocabularyOpen() const = 0;
    // "Salva" is on: there is unsaved work.
    virtual bool isSaveEnabled() const = 0;
    // Opens a copy of a vocabulary in its stead: originalPath (empty when not known) is then
    // the file held and watched, and the one the next save replaces.
    virtual bool OpenVocabularyCopy(const QString& copyPath, const QString& originalPath) = 0;
    // The list now holds an imported vocabulary of no file yet, as "Nuovo" would leave it, in
    // the language the import named, if any.
    virtual void StartImportedVocabulary(std::optional<int> countryCode) = 0;

protected:
    ~FileShell() = default;
};
