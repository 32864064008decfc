// The check of what a screen's picture shows, on a window whose labels are known: its true picture
// passes; a blank one, one painted away from the labels' places, and a label painted in another
// colour than its own each fail, naming the labels.
#include "vues/outils_ecrans.h"
#include "vues/outils_vues.h"
#include "vues/peinture.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

TEST(Peinture, TextesPeintsALeurPlaceDansLeurCouleur) {
    test_ecrans::Fenetre f(QSize(600, 400));
    auto* page = f.mettre(new QWidget);
    auto* disposition = new QVBoxLayout(page);
    QList<QLabel*> libelles;
    for (const char* texte : {"Patients", "Devis acceptés", "Total du mois : 1 234,56 €"}) {
        libelles << new QLabel(QString::fromUtf8(texte));
        disposition->addWidget(libelles.back());
    }
    disposition->addStretch();
    ASSERT_TRUE(test::traiterEnAttente());
    const QImage vraie = f.fenetre.grab().toImage();
    const QColor fond = f.fenetre.palette().color(QPalette::Window);
    EXPECT_EQ(peinture::textesNonPeints(&f.fenetre, vraie), QStringList());

    QImage blanche = vraie;
    blanche.fill(fond);
    EXPECT_EQ(peinture::textesNonPeints(&f.fenetre, blanche).size(), 3);

    // The same texts painted lower, under the last label: none is where its label is.
    QImage decalee = vraie;
    decalee.fill(fond);
    QPainter(&decalee).drawImage(QPoint(0, 250), vraie);
    const QStringList ailleurs = peinture::textesNonPeints(&f.fenetre, decalee);
    EXPECT_EQ(ailleurs.size(), 3) << ailleurs.join(u'\n').toStdString();
    EXPECT_TRUE(ailleurs.value(1).contains(QStringLiteral("Devis acceptés"))) << ailleurs.join(u'\n').toStdString();

    // The second label's colour is now red: the picture painted before shows it dark.
    QPalette rouge = libelles[1]->palette();
    rouge.setColor(libelles[1]->foregroundRole(), Qt::red);
    libelles[1]->setPalette(rouge);
    EXPECT_EQ(peinture::textesNonPeints(&f.fenetre, vraie).size(), 1);

    // Too few labels to judge a picture by is a finding too.
    EXPECT_EQ(peinture::textesNonPeints(&f.fenetre, vraie, 4).size(), 2);
}

}  // namespace
