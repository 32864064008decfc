#include "donnees/lecture.h"

#include <QSet>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>

namespace lecture {

namespace {

QByteArray liste(const char* alias, std::initializer_list<const char*> colonnes) {
    QByteArrayList l;
    for (const char* c : colonnes) l.append(QByteArray(alias) + ".\"" + c + '"');
    return l.join(", ");
}

// The texts of the quotes and instalments this thread reads, and the patients' origins, one copy
// of each: the joined reads hold the same quotes several times over, and every record holding a
// text shares that one copy instead of its own. A text that no record holds any more leaves at
// the next sweep, once the set has doubled since the last one. A patient's names are shared
// within each read instead, and the all-quotes read keeps its quotes' texts as read.
class TextesPartages {
public:
    QString partager(QString texte) {
        if (texte.isEmpty()) return texte;
        if (const auto it = textes_.constFind(texte); it != textes_.constEnd()) return *it;
        if (textes_.size() >= seuil_) balayer();
        textes_.insert(texte);
        return texte;
    }

private:
    void balayer() {
        for (auto it = textes_.begin(); it != textes_.end();) it = it->isDetached() ? textes_.erase(it) : std::next(it);
        seuil_ = std::max<qsizetype>(kSeuilMinimal, 2 * textes_.size());
    }

    static constexpr qsizetype kSeuilMinimal = 4096;
    QSet<QString> textes_;
    qsizetype seuil_ = kSeuilMinimal;
};

QString texte(const Requete& q, int colonne) {
    static thread_local TextesPartages textes;
    return textes.partager(q.texte(colonne));
}

std::optional<QString> texteOpt(const Requete& q, int colonne) {
    if (q.estNul(colonne)) return std::nullopt;
    return texte(q, colonne);
}

}  // namespace

QByteArray colonnesPatient(const char* a) {
    return liste(a, {"id", "nom", "prenom", "date_naissance", "provenance", "cree_le", "modifie_le"});
}

QByteArray colonnesDevis(const char* a) {
    return liste(a, {"id", "patient_id", "date_rdv", "montant_devis", "cout_elements", "temps_estime_min", "actes",
                     "correspondant_id", "date_rdv_correspondant", "date_rdv_validee", "date_accord",
                     "montant_accepte", "commentaires", "cree_le", "modifie_le"});
}

QByteArray colonnesActe(const char* a) {
    return liste(a, {"id", "libelle"});
}

QByteArray colonnesCorrespondant(const char* a) {
    return liste(a, {"id", "nom", "cree_le"});
}

QByteArray colonnesPaiement(const char* a) {
    return liste(a, {"id", "devis_id", "montant", "date_prevue", "date_paiement", "commentaire", "cree_le"});
}

QByteArray colonnesFrais(const char* a) {
    return liste(a, {"id", "annee", "mois", "categorie", "libelle", "montant", "cree_le"});
}

Patient patient(const Requete& q, int c) {
    Patient p;
    p.id = q.entier(c);
    p.nom = q.texte(c + 1);
    p.prenom = q.texte(c + 2);
    p.dateNaissance = q.dateHeureOpt(c + 3);
    p.provenance = texteOpt(q, c + 4);
    p.creeLe = q.dateHeure(c + 5);
    p.modifieLe = q.dateHeure(c + 6);
    return p;
}

namespace {

Devis lireDevis(const Requete& q, int c, bool textesPropres) {
    const auto lire = [&](int colonne) { return textesPropres ? q.texte(colonne) : texte(q, colonne); };
    Devis d;
    d.id = q.entier(c);
    d.patientId = q.entier(c + 1);
    d.dateRdv = q.dateHeureOpt(c + 2);
    d.montantDevis = q.entier(c + 3);
    d.coutElements = q.entier(c + 4);
    d.tempsEstimeMin = q.entier(c + 5);
    d.actes = lire(c + 6);
    d.correspondantId = q.entierOpt(c + 7);
    d.dateRdvCorrespondant = q.dateHeureOpt(c + 8);
    d.dateRdvValidee = q.drapeau(c + 9);
    d.dateAccord = q.dateHeureOpt(c + 10);
    d.montantAccepte = q.entierOpt(c + 11);
    d.commentaires = lire(c + 12);
    d.creeLe = q.dateHeure(c + 13);
    d.modifieLe = q.dateHeure(c + 14);
    return d;
}

}  // namespace

Devis devis(const Requete& q, int c) { return lireDevis(q, c, false); }
Devis devisTextesPropres(const Requete& q, int c) { return lireDevis(q, c, true); }

Acte acte(const Requete& q, int c) {
    return {q.entier(c), q.texte(c + 1)};
}

Correspondant correspondant(const Requete& q, int c) {
    return {q.entier(c), q.texte(c + 1), q.dateHeure(c + 2)};
}

Paiement paiement(const Requete& q, int c) {
    Paiement p;
    p.id = q.entier(c);
    p.devisId = q.entier(c + 1);
    p.montant = q.entier(c + 2);
    p.datePrevue = q.dateHeureOpt(c + 3);
    p.datePaiement = q.dateHeureOpt(c + 4);
    p.commentaire = texte(q, c + 5);
    p.creeLe = q.dateHeure(c + 6);
    return p;
}

Frais frais(const Requete& q, int c) {
    Frais f;
    f.id = q.entier(c);
    f.annee = q.entierCourt(c + 1);
    f.mois = q.entierCourt(c + 2);
    f.categorie = q.texte(c + 3);
    f.libelle = q.texte(c + 4);
    f.montant = q.entier(c + 5);
    f.creeLe = q.dateHeure(c + 6);
    return f;
}

}  // namespace lecture
