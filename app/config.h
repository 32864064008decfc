// Process-wide switches.
#pragma once

#include <QObject>

// Shows the payment follow-up, the expenses and the quote form's payment block. Off at start;
// nothing in the interface turns it on.
class ModeV2 : public QObject {
    Q_OBJECT
public:
    static ModeV2& instance();
    bool valeur() const { return valeur_; }
    void definir(bool valeur);

signals:
    void change(bool valeur);

private:
    ModeV2() = default;
    bool valeur_ = false;
};

inline ModeV2& modeV2() { return ModeV2::instance(); }
