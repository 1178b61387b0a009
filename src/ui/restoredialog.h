#pragma once

#include "core/backupstore.h"

#include <QDialog>
#include <QVector>

class QListWidget;
class QPushButton;

// The copies of earlier versions, newest first, one of which the student picks to open again.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit RestoreDialog(const QVector<BackupStore::Copy>& copies, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    // The chosen copy's index in copies, or -1.
    int chosen() const;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_restore = nullptr;
};
