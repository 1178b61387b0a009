#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// A short mark of the computer a review was made on ("@k3f9q2"), so that a vocabulary kept in
// a folder that two computers share can tell one review synced back from two reviews of the
// same word made on both in the same second. Zero stands for no mark: reviews written before
// the marks were kept.
class ComputerTag {
public:
    // This computer's mark: the same at every run, different on another computer.
    static quint32 local();
    // The mark of a computer known by that name (its machine id and host name, or a name a
    // test gives it).
    static quint32 forName(const QByteArray& name);

    // "@" and six letters or digits; empty for zero.
    static QString format(quint32 tag);
    // The mark as format writes it; zero when the text is not one.
    static quint32 parse(QByteArrayView text);
};
