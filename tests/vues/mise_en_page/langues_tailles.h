// The views of the layout check: each of the five languages at a desktop's and a laptop's size and
// in a window narrower than a laptop's screen, and the fixture that shows a case in its language.
#pragma once

#include "vues/outils_vues.h"

#include "l10n/langue.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QSize>
#include <string>
#include <vector>

namespace mise_en_page {

struct Cas {
    const char* langue;
    QSize taille;
};

inline std::vector<Cas> languesEtTailles() {
    std::vector<Cas> liste;
    for (const char* langue : {"fr", "en", "es", "it", "pt"})
        for (QSize taille : {QSize(1440, 900), QSize(1280, 720), QSize(1024, 700)}) liste.push_back({langue, taille});
    return liste;
}

// "fr_1440x900".
struct NomCas {
    template <typename Info>
    std::string operator()(const Info& info) const {
        return std::string(info.param.langue) + "_" + std::to_string(info.param.taille.width()) + "x" +
               std::to_string(info.param.taille.height());
    }
};

// The screens in the case's language with the theme applied; English again afterwards.
class VueEnLangue : public test_vues::EnvironnementVues, public ::testing::WithParamInterface<Cas> {
protected:
    void SetUp() override {
        EnvironnementVues::SetUp();
        appliquerTheme(*qApp);
        chargerReglages();
        langue = QString::fromLatin1(GetParam().langue);
        reglages().definirLanguePourCetteSession(langue);
        catalogueActif().appliquer(langue);
    }
    void TearDown() override {
        catalogueActif().appliquer(QStringLiteral("en"));
        EnvironnementVues::TearDown();
    }
    QString langue;
};

}  // namespace mise_en_page
