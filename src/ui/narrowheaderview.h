#pragma once

#include <QHeaderView>

// A header whose narrow sections still show their whole text: the lesson and flag columns are
// only 12 and 10 points wide, so "L>" or "C<" would come out as "…" with the usual margins.
// A text that does not fit is drawn centred, without margins, in a font small enough for it;
// its sort marker keeps the size it has on a wide header.
class NarrowHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit NarrowHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The font, no larger than the given one, in which the text fits the room (pixels).
    static QFont fittingFont(const QFont& font, const QString& text, int room);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
