#pragma once

#include "ui/printjob.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

// What to print: the kind, the side a written test shows and the student's name for the
// progress sheet (kept for the next time). The lessons are those of the options panel, told
// in a line under the choices.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    PrintDialog(const QString& title, const QString& lessonsLine, QWidget* parent = nullptr);

    PrintKind kind() const;
    PrintDirection direction() const;
    QString student() const;

    QComboBox* kindBox() const { return m_kind; }
    QComboBox* directionBox() const { return m_direction; }
    QLineEdit* studentField() const { return m_student; }

    void accept() override;

private:
    void kindChanged();

    QComboBox* m_kind = nullptr;
    QComboBox* m_direction = nullptr;
    QLineEdit* m_student = nullptr;
};
