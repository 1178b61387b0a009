#pragma once

#include <QFrame>
#include <QHash>

class QPushButton;
class QRadioButton;

// The choice of the language the translations are in.
class CountryFrame : public QFrame {
    Q_OBJECT
public:
    explicit CountryFrame(QWidget* parent = nullptr);

    // opIta, opFra, opGer, opSpa, opOth
    QRadioButton* option(const QString& name) const { return m_options.value(name); }
    QPushButton* command2() const { return m_ok; }
    // Selects the button of a country code without reporting it as the user's choice.
    void showCountry(int countryCode);
    // Shows the frame with the keyboard on the chosen country.
    void showWithFocus();

    static QString optionNameFor(int countryCode);

signals:
    void countryChosen(int countryCode);

private:
    QHash<QString, QRadioButton*> m_options;
    QPushButton* m_ok = nullptr;
};
