// The real window brought down to 1024 by 700 by the window manager, as on a small laptop: the
// quote list's cells, as the accessibility tree places them on the screen, still hold the long
// accented patient names whole, the other columns giving way first.
#include "ecrans_reels.h"

#include "vues/devis/table_liste_devis.h"
#include "vues/kit/theme.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHash>

namespace {

using namespace fenetre;

constexpr int kMargeGauche = 24;  // the gap before the names, at the list's left edge

class PetitEcran : public EcransReels {
protected:
    // The width of every name cell on screen, by name; empty until the list shows them.
    QHash<QString, int> largeursNoms(const QStringList& noms) {
        QHash<QString, int> largeurs;
        const Accessible table = programme->fenetre().trouver(roles::table);
        if (!table.valide()) return largeurs;
        for (const Accessible& c : table.cellulesAffichees())
            if (noms.contains(c.nom())) largeurs.insert(c.nom(), c.etendue().width());
        return largeurs;
    }
};

TEST_F(PetitEcran, ListeDesDevisGardeLesNomsEntiers) {
    const QList<QPair<QString, QString>> patients{{QStringLiteral("LEFÈVRE-DUBOIS"), QStringLiteral("Anne")},
                                                  {QStringLiteral("NGUYỄN-ÇELIK"), QStringLiteral("Đức Anh")},
                                                  {QStringLiteral("MÜLLER-O'CONNELL"), QStringLiteral("Zoé")}};
    QStringList noms;
    for (const auto& [nom, prenom] : patients) noms << nom + u' ' + prenom;
    // Each name fits the names' column as planned: cut, it would be the window's fault.
    for (const QString& n : noms)
        ASSERT_LE(QFontMetrics(police(14, 400)).horizontalAdvance(n), TableListeDevis::largeurNomsPrevue()) << n.toStdString();
    OptionsProgramme options;
    options.langue = QStringLiteral("fr");
    options.sectionDepart = QStringLiteral("tousDevis");
    // Nine-digit amounts, a time of three digits, both dates and a long comment: every column at
    // its widest.
    demarrer(options, patients,
             QStringLiteral("INSERT INTO table_devis (patient_id, montant_devis, montant_accepte, temps_estime_min, date_rdv, date_accord, "
                            "commentaires) SELECT id, 987654321, 987654321, 600, CAST(strftime('%s', '2024-11-12') AS INTEGER), CAST(strftime('%s', '2024-11-30') AS INTEGER), "
                            "'Patiente anxieuse : prévoir une séance d''explication avant la pose, rappeler après la cicatrisation' "
                            "FROM table_patients;"));
    QHash<QString, int> large;
    ASSERT_TRUE(attendre([&] { return (large = largeursNoms(noms)).size() == noms.size(); }, 30000))
        << "the quote list never showed the names";

    const IdFenetre id = programme->fenetrePrincipale();
    const int largeurTable = programme->fenetre().trouver(roles::table).etendue().width();
    ASSERT_TRUE(xdotool({QStringLiteral("windowsize"), QString::number(id), QStringLiteral("1024"), QStringLiteral("700")}));
    ASSERT_TRUE(attendre([&] { return programme->cadre(id).size() == QSize(1024, 700); })) << "the window was not resized";
    // Laid out again for the narrower window: the list fits in it, its names on screen.
    QHash<QString, int> petit;
    ASSERT_TRUE(attendre([&] {
        const QRect table = programme->fenetre().trouver(roles::table).etendue();
        petit = largeursNoms(noms);
        return table.width() < largeurTable && table.right() <= programme->cadre(id).right() && petit.size() == noms.size();
    })) << "the list was not laid out for the narrower window";
    // Each name's cell holds the gap at the list's left edge and the whole name.
    const QFontMetrics m(police(14, 400));
    for (const QString& n : noms) {
        EXPECT_GE(large.value(n) - kMargeGauche, m.horizontalAdvance(n)) << "name cut at 1440x900: " << n.toStdString();
        EXPECT_GE(petit.value(n) - kMargeGauche, m.horizontalAdvance(n)) << "name cut at 1024x700: " << n.toStdString();
    }
}

}  // namespace
