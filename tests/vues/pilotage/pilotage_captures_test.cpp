// The steering screen in the root window, in the five languages at 1440 x 900 and 1280 x 720, for
// an objective already reached, close, under and far: no card cuts its title or its value, no text
// of the objective row or of the analysis is cut, nothing overlaps. The pictures are written
// to the captures folder of the layout check (the whole window, and the whole scrolling list).
#include "vues/mise_en_page.h"
#include "vues/outils_vues.h"
#include "vues/peinture.h"

#include "l10n/langue.h"
#include "vues/cadre/application.h"
#include "vues/cadre/racine.h"
#include "vues/kit/theme.h"
#include "vues/pilotage/pilotage_elements.h"
#include "vues/pilotage/vue_pilotage.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <tuple>

namespace {

using test::attendre;

const QDateTime kMaintenant(QDate(2025, 10, 15), QTime(11, 0));

struct Etat {
    const char* nom;
    double facteur;    // the objective as a multiple of the year's projection...
    bool surEstime;    // ...or of what is achieved and expected
};
const Etat kEtats[] = {{"atteint", 0.9, true}, {"proche", 1.03, false}, {"en_dessous", 1.12, false}, {"loin", 2.2, false}};

class CapturesPilotage : public test_vues::EnvironnementVues,
                         public ::testing::WithParamInterface<std::tuple<const char*, QSize>> {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        appliquerTheme(*qApp);
        chargerReglages();
        langue = QString::fromLatin1(std::get<0>(GetParam()));
        reglages().definirLanguePourCetteSession(langue);
        catalogueActif().appliquer(langue);
    }
    void TearDown() override {
        catalogueActif().appliquer(QStringLiteral("en"));
        EnvironnementVues::TearDown();
    }

    // A practice over two years: accepted, declined and pending quotes with costs and times.
    void remplir(BaseDeDonnees& base) {
        const QStringList actes{QStringLiteral("Couronne céramique"), QStringLiteral("Implant"), QStringLiteral("Détartrage"),
                                QStringLiteral("Bridge 3 éléments")};
        for (int i = 0; i < 60; ++i) {
            const qint64 p = test_vues::attendreResultat(
                base.creerPatient(QStringLiteral("Patient%1").arg(i), QStringLiteral("Prénom"), {}, {}));
            const int annee = i < 28 ? 2024 : 2025;
            const QDateTime rdv(QDate(annee, 1 + (i * 7) % (annee == 2025 ? 9 : 12), 1 + (i * 5) % 27), QTime(10, 0));
            TableDevisCompanion c;
            c.patientId = p;
            c.dateRdv = std::optional<QDateTime>(rdv);
            const qint64 montant = 150000 + (i % 7) * 95000;
            c.montantDevis = montant;
            c.coutElements = montant / 3;
            c.tempsEstimeMin = 240 + (i % 5) * 120;
            c.actes = actes.at(i % actes.size());
            if (i % 5 != 4) {
                c.montantAccepte = std::optional<qint64>(i % 3 == 0 ? montant * 3 / 4 : montant);
                c.dateAccord = std::optional<QDateTime>(rdv.addDays(5 + i % 9));
            } else if (i % 10 == 9) {
                c.montantAccepte = std::optional<qint64>(0);
                c.dateAccord = std::optional<QDateTime>(rdv.addDays(12));
            }
            test_vues::attendreResultat(base.creerDevis(c));
        }
        // Two pending quotes, one without appointment date (the horizon warning).
        const qint64 p = test_vues::attendreResultat(base.creerPatient(QStringLiteral("Durand"), QStringLiteral("Léa"), {}, {}));
        TableDevisCompanion c;
        c.patientId = p;
        c.montantDevis = 420000;
        c.dateRdv = std::optional<QDateTime>(QDateTime(QDate(2025, 9, 20), QTime(9, 0)));
        test_vues::attendreResultat(base.creerDevis(c));
        c.dateRdv = std::optional<QDateTime>();
        test_vues::attendreResultat(base.creerDevis(c));
    }

    void verifier(VuePilotage* ecran, const QString& cas) {
        for (CarteIndicateur* c : ecran->cartes()) {
            EXPECT_FALSE(c->titreCoupe()) << cas.toStdString() << " title cut: " << c->carte().titre.toStdString();
            EXPECT_FALSE(c->valeurCoupee()) << cas.toStdString() << " value cut: " << c->carte().valeur.toStdString();
            EXPECT_FALSE(c->aideCoupee()) << cas.toStdString() << " help cut: " << c->carte().aide.toStdString();
        }
        // Labels of the objective row and of the blocks show their whole text.
        QWidget* contenu = ecran->defilement()->widget();
        for (QLabel* l : contenu->findChildren<QLabel*>()) {
            if (!l->isVisibleTo(contenu) || l->text().isEmpty() || !l->pixmap().isNull()) continue;
            if (l->wordWrap()) {
                EXPECT_GE(l->height(), l->heightForWidth(l->width())) << cas.toStdString() << " cut: " << l->text().toStdString();
            } else {
                EXPECT_GE(l->width(), l->sizeHint().width()) << cas.toStdString() << " cut: " << l->text().toStdString();
            }
        }
        // A wide window takes six cards on a line.
        if (ecran->defilement()->viewport()->width() >= 6 * 140 + 92) {
            QWidget* groupe = ecran->corps()->findChild<QWidget*>(QStringLiteral("cartesObjectif"));
            EXPECT_EQ(groupe ? groupe->findChildren<CarteIndicateur*>().size() : 0, 6);
            int y = -1;
            for (CarteIndicateur* c : groupe->findChildren<CarteIndicateur*>()) {
                if (y >= 0) { EXPECT_EQ(c->y(), y) << cas.toStdString() << " the six objective cards share one line"; }
                y = c->y();
            }
        }
        // Siblings never overlap: the rows of the list, and the cards of each group.
        auto sansChevauchement = [&](QWidget* parent) {
            QList<QWidget*> enfants;
            for (QObject* o : parent->children())
                if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisibleTo(parent)) enfants << w;
            for (int i = 0; i < enfants.size(); ++i)
                for (int j = i + 1; j < enfants.size(); ++j)
                    EXPECT_FALSE(enfants[i]->geometry().intersects(enfants[j]->geometry()))
                        << cas.toStdString() << " " << enfants[i]->objectName().toStdString() << " over "
                        << enfants[j]->objectName().toStdString();
        };
        sansChevauchement(contenu);
        sansChevauchement(ecran->corps());
        for (const char* groupe : {"cartesObjectif", "cartesReste", "cartesPrevision", "cartesMarge"})
            if (QWidget* g = ecran->corps()->findChild<QWidget*>(QString::fromLatin1(groupe))) sansChevauchement(g);
        // Everything fits the width: no horizontal scrolling, nothing past the right edge.
        for (QWidget* w : ecran->corps()->findChildren<QWidget*>())
            if (w->isVisibleTo(contenu)) {
                EXPECT_LE(w->mapTo(contenu, QPoint(w->width(), 0)).x(), contenu->width())
                    << cas.toStdString() << " " << w->objectName().toStdString();
            }
    }

    QString langue;
};

TEST_P(CapturesPilotage, QuatreObjectifs) {
    const QSize taille = std::get<1>(GetParam());
    BaseDeDonnees base(cheminBase());
    remplir(base);
    reglages().definirObjectif(100);
    ApplicationSuiviPatients application(base, QStringLiteral("pilotage"));
    auto* ecran = qobject_cast<VuePilotage*>(application.racine()->ecran(Section::pilotage));
    ASSERT_NE(ecran, nullptr);
    ecran->definirHorloge([] { return kMaintenant; });
    application.resize(taille);
    application.show();
    ASSERT_TRUE(attendre([&] { return !ecran->enAttente() && !ecran->calculEnCours(); }, 10000));
    const qint64 projection = ecran->ecran()->stats.projection;
    const qint64 estime = ecran->ecran()->stats.caEstime;
    ASSERT_GT(projection, 0);

    for (const Etat& etat : kEtats) {
        const qint64 objectif = qint64(std::llround(double(etat.surEstime ? estime : projection) * etat.facteur));
        ecran->champObjectif()->setText(texteObjectifInitial(objectif));
        reglages().definirObjectif(objectif);
        ASSERT_TRUE(attendre([&] { return !ecran->calculEnCours(); }));
        test::traiterEnAttente();
        const QString cas = QStringLiteral("%1_%2_%3x%4").arg(QString::fromLatin1(etat.nom), langue).arg(taille.width()).arg(taille.height());
        verifier(ecran, cas);
        // The side bar is the root window's, looked at by its own layout check: only this screen's
        // problems count here.
        QStringList problemes;
        for (const QString& p : mise_en_page::problemes(&application))
            if (!p.contains(QLatin1String("#listeSections"))) problemes << p;
        const QString image = mise_en_page::capturer(&application, QStringLiteral("pilotage_") + QString::fromLatin1(etat.nom), langue);
        EXPECT_TRUE(problemes.isEmpty()) << cas.toStdString() << " (" << image.toStdString() << "):\n  "
                                         << problemes.join(QLatin1String("\n  ")).toStdString();
        // The whole scrolling list, beyond what the window shows.
        EXPECT_EQ(peinture::enregistrer(ecran->defilement()->widget(),
                                        mise_en_page::dossierCaptures() + QStringLiteral("/pilotage_%1_tout.png").arg(cas)),
                  QStringList());
    }
    // What decides between the four: the remaining work is gone once the objective is reached.
    reglages().definirObjectif(qint64(double(estime) * 0.9));
    ASSERT_TRUE(attendre([&] { return !ecran->calculEnCours(); }));
    EXPECT_EQ(ecran->corps()->findChild<QWidget*>(QStringLiteral("cartesReste")), nullptr);
    reglages().definirObjectif(qint64(double(projection) * 2.2));
    ASSERT_TRUE(attendre([&] { return !ecran->calculEnCours(); }));
    EXPECT_NE(ecran->corps()->findChild<QWidget*>(QStringLiteral("cartesReste")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Langues, CapturesPilotage,
                         ::testing::Combine(::testing::Values("fr", "en", "es", "it", "pt"),
                                            ::testing::Values(QSize(1440, 900), QSize(1280, 720))),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::to_string(std::get<1>(info.param).width());
                         });

}  // namespace
