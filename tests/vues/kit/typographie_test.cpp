// French typography where texts are laid out: a "?" or a ":" after a space never starts a line
// of a label or of a text that a widget breaks into lines itself, whatever the width; the text
// drawn is the catalogue's, word for word. The widths are those where Qt's own line breaking of
// the text as written puts the sign at the head of a line.
#include "vues/lignes_dessinees.h"

#include "l10n/catalogue.h"
#include "l10n/langue.h"
#include "l10n/typographie.h"
#include "vues/kit/cartes.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/lignes_texte.h"
#include "vues/kit/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <functional>

namespace {

struct CasTypographie {
    const char* nom;
    std::function<QString(const AppLocalizations&)> texte;
    QChar signe;
};

// The widths at which the text as written, broken by Qt, starts a line with `signe`, among those
// wide enough for every word, and for the word before the sign with the sign.
QList<int> largeursPiegees(const QString& texte, const QFont& police, QChar signe) {
    QList<int> largeurs;
    const QFontMetrics m(police);
    int plancher = 0;
    const QStringList mots = texte.split(u' ');
    for (const QString& mot : mots) plancher = qMax(plancher, m.horizontalAdvance(mot) + 1);
    for (qsizetype i = 1; i < mots.size(); ++i)
        if (mots[i].startsWith(signe)) plancher = qMax(plancher, m.horizontalAdvance(mots[i - 1] + u' ' + mots[i]) + 1);
    for (int largeur = m.horizontalAdvance(texte) + 4; largeur > plancher; --largeur) {
        QTextLayout mise(texte, police);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        mise.setTextOption(option);
        mise.beginLayout();
        bool piege = false;
        for (QTextLine ligne = mise.createLine(); ligne.isValid(); ligne = mise.createLine()) {
            ligne.setLineWidth(largeur);
            if (ligne.textStart() > 0 && texte.mid(ligne.textStart()).trimmed().startsWith(signe)) piege = true;
        }
        mise.endLayout();
        if (piege) largeurs << largeur;
    }
    return largeurs;
}

// What a line break must leave of a text: its words in order, spaces of either kind alike.
QString mots(QStringList lignes) {
    return lignes.join(u' ').replace(QChar(0x00A0), u' ').simplified();
}

QString debutFautif(const QStringList& lignes, QChar signe) {
    for (qsizetype i = 1; i < lignes.size(); ++i)
        if (lignes[i].trimmed().startsWith(signe)) return lignes.join(QLatin1String(" / "));
    return {};
}

class Typographie : public ::testing::TestWithParam<CasTypographie> {
protected:
    void SetUp() override {
        appliquerTheme(*qApp);
        catalogueActif().appliquer(QStringLiteral("fr"));
    }
    void TearDown() override { catalogueActif().appliquer(QStringLiteral("en")); }
};

TEST_P(Typographie, SigneJamaisEnTeteDeLigne) {
    const QString texte = GetParam().texte(catalogueActif().catalogue());
    const QChar signe = GetParam().signe;
    ASSERT_TRUE(texte.contains(QStringLiteral(" ") + signe)) << texte.toStdString();

    // The kit's wrapping labels, plain and coloured: the style lays their text out.
    QWidget parent;
    for (QLabel* etiquette : {etiquetteTexte(texte, &parent), etiquetteColoree(texte, styles::corpsPetit(), Qt::darkBlue, &parent)}) {
        etiquette->ensurePolished();
        const QList<int> pieges = largeursPiegees(texte, etiquette->font(), signe);
        ASSERT_FALSE(pieges.isEmpty()) << "no width makes Qt start a line with the sign";
        for (int largeur : pieges) {
            etiquette->resize(largeur, etiquette->heightForWidth(largeur));
            const QStringList lignes = lignesDessinees(etiquette);
            EXPECT_EQ(debutFautif(lignes, signe).toStdString(), "") << "label " << largeur << " px";
            EXPECT_EQ(mots(lignes).toStdString(), texte.simplified().toStdString()) << "label " << largeur << " px";
        }
        // The label still holds the text as written, for whoever reads it.
        EXPECT_EQ(etiquette->text(), texte);
    }

    // A text broken into lines by the widget that draws it (chart and steering cards' titles).
    const QFont police = QApplication::font();
    for (int largeur : largeursPiegees(texte, police, signe)) {
        const LignesTexte t = couperEnLignes(texte, police, largeur, 20);
        const QStringList lignes(t.lignes.begin(), t.lignes.end());
        EXPECT_EQ(debutFautif(lignes, signe).toStdString(), "") << "painted " << largeur << " px";
        EXPECT_FALSE(t.coupe);
        EXPECT_EQ(mots(lignes).toStdString(), texte.simplified().toStdString()) << "painted " << largeur << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Francais, Typographie,
    ::testing::Values(CasTypographie{"question", [](const AppLocalizations& l) { return l.abandonnerSaisieTitre(); }, u'?'},
                      CasTypographie{"question_courte", [](const AppLocalizations& l) { return l.dateAberranteGarderTitre(); }, u'?'},
                      CasTypographie{"deux_points", [](const AppLocalizations& l) { return l.objVerdictViserHaut2(); }, u':'}),
    [](const auto& info) { return std::string(info.param.nom); });

// The other languages keep their texts as written, spaces included.
TEST(TypographieAutresLangues, TexteInchange) {
    const QString texte = QStringLiteral("Continue ? Yes : no ; now !");
    for (const char* langue : {"en", "es", "it", "pt"}) EXPECT_EQ(l10n::espacesInsecables(texte, QString::fromLatin1(langue)), texte);
    EXPECT_EQ(l10n::espacesInsecables(texte, QStringLiteral("fr")),
              QStringLiteral("Continue\u00A0? Yes\u00A0: no\u00A0; now\u00A0!"));
}

}  // namespace
