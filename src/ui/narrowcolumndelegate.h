#pragma once

#include <QStyledItemDelegate>

// Draws the short texts of the lesson and flag columns centred and without the usual margins,
// in a smaller font if they would not fit: those columns are only 12 and 10 points wide, and
// the standard drawing would show "…" instead of the lesson.
class NarrowColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
