// The views of the layout check: each of the five languages at a desktop's and a laptop's size.
#pragma once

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
        for (QSize taille : {QSize(1440, 900), QSize(1280, 720)}) liste.push_back({langue, taille});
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

}  // namespace mise_en_page
