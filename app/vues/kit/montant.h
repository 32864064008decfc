// The amount input: digits grouped by three while typing, one decimal comma, at most two decimals.
#pragma once

#include <QString>
#include <QValidator>

// Digits grouped by three from the right with plain spaces, after dropping the leading zeros
// that a digit follows: "0012" -> "12", "1234567" -> "1 234 567". Characters are grouped as they
// come; callers pass digits only.
QString grouperMilliers(const QString& chiffres);

// A field's text with its selection (base = where the selection started; -1: unknown).
struct ValeurEdition {
    QString texte;
    int base = -1;
    int etendue = -1;
    bool operator==(const ValeurEdition&) const = default;
};

// The rule of every amount field, applied after each edit to the field's new value.
class MontantAvecEspaces : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    // The text of `nouveau` reduced to grouped integer digits, then (after the first "." or ",")
    // a comma and at most two decimal digits; the caret stays after the same digit. The previous
    // value is not used.
    static ValeurEdition formatEditUpdate(const ValeurEdition& ancien, const ValeurEdition& nouveau);

    // QLineEdit runs this after every change and takes the text and caret it leaves.
    State validate(QString& texte, int& position) const override;
};

// The text every amount field opens with for a stored amount, as the rule would have typed it:
// "1 234,56" (plain spaces, a comma, two decimals), "0,00", "-1,50".
QString eurosDepuisCentimes(qint64 centimes);

class QLineEdit;
// Attaches the rule to a field (the field owns it).
void appliquerMontantAvecEspaces(QLineEdit* champ);
