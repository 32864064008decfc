// Helpers of the quote-form and act-screen tests: a real practice file, a window to show the
// dialogs in, a journal of the writes that reach the file (kept by SQLite triggers), and the few
// gestures the tests repeat.
#pragma once

#include "donnees/outils_base.h"
#include "outils_vues.h"

#include "l10n/langue.h"
#include "vues/kit/champs.h"
#include "vues/kit/dialogue.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

namespace test_devis {

using test::attendre;
using test::attendreFutur;

class EnvironnementDevis : public test_vues::EnvironnementVues {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        catalogueActif().appliquer(QStringLiteral("en"));
        base = std::make_unique<BaseDeDonnees>(cheminBase());
        attendreFutur(base->executer([](Connexion&) {}));
        brut = std::make_unique<test::Brut>(cheminBase());
        fenetre = std::make_unique<QWidget>();
        fenetre->resize(1000, 900);
        fenetre->show();
    }
    void TearDown() override {
        for (Dialogue* d : Dialogue::ouverts(fenetre.get())) d->surEchap();
        fenetre.reset();
        brut.reset();
        base.reset();
        EnvironnementVues::TearDown();
    }

    // Every write to patients, specialists and quotes, in the order it reached the file.
    void tenirJournal() {
        brut->exec("CREATE TABLE journal (n INTEGER PRIMARY KEY AUTOINCREMENT, quoi TEXT NOT NULL);");
        const char* tables[][2] = {{"table_patients", "patient"}, {"table_correspondants", "correspondant"},
                                   {"table_devis", "devis"}};
        for (const auto& t : tables)
            for (const auto& [op, signe] : {std::pair{"INSERT", "+"}, std::pair{"UPDATE", "~"}, std::pair{"DELETE", "-"}})
                brut->exec(std::string("CREATE TRIGGER journal_") + t[1] + "_" + op + " AFTER " + op + " ON " + t[0] +
                           " BEGIN INSERT INTO journal (quoi) VALUES ('" + t[1] + signe + "'); END;");
    }
    std::vector<std::string> journal() { return brut->colonne("SELECT quoi FROM journal ORDER BY n"); }

    // Counted through the database's own worker, so that a read never meets a write in progress.
    qint64 nombre(const char* table) {
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table;
        return attendreFutur(base->executer([sql](Connexion& cx) {
            Requete q = cx.requete(sql);
            q.suivante();
            return q.entier(0);
        }));
    }

    qint64 creerPatient(const QString& nom, const QString& prenom, std::optional<QString> provenance = std::nullopt) {
        return attendreFutur(base->creerPatient(nom, prenom, std::nullopt, provenance));
    }

    Dialogue* dialogue() const {
        const auto d = Dialogue::ouverts(fenetre.get());
        return d.isEmpty() ? nullptr : d.first();
    }
    template <typename T>
    T* dialogueDe() const {
        return qobject_cast<T*>(dialogue());
    }
    bool attendreSansDialogue() {
        return attendre([&] { return dialogue() == nullptr; });
    }
    // Lets what the last gesture started run to its end: the writes it asked for, their deliveries,
    // deferred deletions, and what each queued in turn.
    void laisserPasser() { test_vues::toutTraite(*base); }

    std::unique_ptr<BaseDeDonnees> base;
    std::unique_ptr<test::Brut> brut;
    std::unique_ptr<QWidget> fenetre;
};

// Replaces the text of a field by typing it, as the user would.
inline void saisir(QLineEdit* champ, const QString& texte) {
    champ->selectAll();
    QTest::keyClick(champ, Qt::Key_Backspace);
    QTest::keyClicks(champ, texte);
}

// Picks a day in the date picker that the field opens.
inline void choisirJour(ChampDate* champ, const QDate& jour) {
    champ->ouvrirSelecteur();
    const auto ouverts = Dialogue::ouverts(champ);
    ASSERT_FALSE(ouverts.isEmpty());
    auto* calendrier = ouverts.first()->findChild<QCalendarWidget*>(QStringLiteral("calendrierSelecteur"));
    ASSERT_NE(calendrier, nullptr);
    calendrier->setSelectedDate(jour);
    auto* ok = ouverts.first()->findChild<QPushButton*>(QStringLiteral("validerDate"));
    ASSERT_NE(ok, nullptr);
    ok->click();
}

// Chooses the entry of a drop-down as a user does (which is what emits `activated`).
inline void choisirEntree(QComboBox* liste, int index) {
    liste->setCurrentIndex(index);
    emit liste->activated(index);
}

inline QDateTime minuit(int a, int m, int j) { return QDateTime(QDate(a, m, j), QTime(0, 0)); }

}  // namespace test_devis
