/*
 * Handles lists of dental act labels: their stored form as one string, their order, the default
 * lists in five languages and the correction of old labels. A stored string becomes a list through
 * decoderActes and goes back through encoderActes, which sorts it; corrigerActesStockes renames
 * labels between those two steps. The labels of the act table are compared with the default lists
 * as sets, to tell whether they may be switched to another language. One rename table serves both
 * the stored strings and the table rows, and for the rows the functions only return what is to
 * change.
 */
#include "modeles/actes.h"

#include <algorithm>

// Splits on ";" and keeps the labels in their stored order, duplicates included. Each piece goes
// through rogner and is dropped when nothing is left of it, so a doubled or trailing separator
// adds no label: "Implant;;Sutures;" splits into four pieces and gives two labels. No label is
// checked against a default list, so a practice's own labels come through.
QStringList decoderActes(const QString& texte) {
    QStringList libelles;
    // split() on an empty string would return one empty piece. Leaving here skips that work; the
    // result is an empty list either way.
    if (texte.isEmpty()) return libelles;
    for (const QString& morceau : texte.split(u';')) {
        const QString libelle = rogner(morceau);
        if (!libelle.isEmpty()) libelles.append(libelle);
    }
    return libelles;
}

// Takes the list by value, so the sort works on a copy and the caller's order stays. Because of
// the sort, the order in which labels were picked does not show in the stored string, except
// between labels that compare equal: Sutures then Extraction, or the reverse, gives
// "Extraction;Sutures". A label must not contain ";", since nothing escapes it and decoderActes
// would read two labels. A comma is allowed, and some default labels have one. An empty list gives
// an empty string, which decodes to an empty list again.
QString encoderActes(QStringList libelles) {
    trierActes(libelles);
    return libelles.join(u';');
}

// The result is for reading, not for storing: a label can contain ", " itself, so the string
// cannot be split back reliably. The labels appear in their stored order; nothing is sorted here.
QString libellesActes(const QString& texte) {
    return decoderActes(texte).join(QStringLiteral(", "));
}

// The labels that close the five default lists, at position 67 in each. If the last label of a
// default list changes, it must change here too, or it loses its place at the end and is sorted
// among the others by its letters.
const QStringList& libellesActesAutres() {
    static const QStringList autres = {QStringLiteral("Autre"), QStringLiteral("Other"), QStringLiteral("Otro"),
                                       QStringLiteral("Altro"), QStringLiteral("Outro")};
    return autres;
}

// Looks in all five languages at once, whatever the active one, so an "Other" that stands among
// French labels still sorts last. The match is exact: "autre" and "Autre acte" are ordinary
// labels.
bool estActeAutre(const QString& libelle) {
    return libellesActesAutres().contains(libelle, Qt::CaseSensitive);
}

namespace {

// Reduces a comparison result to -1, 0 or 1, because QString::compare promises only the sign of
// its result. For 7 this is 1 - 0 = 1, for -3 it is 0 - 1 = -1, and for 0 it is 0 - 0 = 0.
int signe(int n) {
    return (n > 0) - (n < 0);
}

// The order of two labels whose accent-free forms are already known.
int comparerAvecCles(bool autreA, const QString& cleA, bool autreB, const QString& cleB) {
    // The flags decide before the keys are read, so a caller may pass an empty key for a catch-all
    // label. Two such labels tie even across languages, "Autre" and "Other" for instance. Without
    // that tie each would come after the other, and the order would contradict itself, which
    // std::stable_sort does not allow.
    if (autreA && autreB) return 0;
    if (autreA) return 1;
    if (autreB) return -1;
    // Case-sensitive QString comparison is UTF-16 code unit by code unit, a prefix first.
    return signe(QString::compare(cleA, cleB, Qt::CaseSensitive));
}

}  // namespace

// Gives the same order for a pair as trierActes does for a list, since both go through
// comparerAvecCles; a change to the order belongs there, so that the two stay in step. A result of
// 0 does not mean that the labels are the same: two catch-all labels tie, and so do two labels
// that sansAccents turns into the same form. Equality has to be tested on the labels themselves.
int comparerActes(const QString& a, const QString& b) {
    const bool autreA = estActeAutre(a);
    const bool autreB = estActeAutre(b);
    // With at least one catch-all label the flags settle the result, so no accent-free form is
    // worked out.
    if (autreA || autreB) return comparerAvecCles(autreA, QString(), autreB, QString());
    return comparerAvecCles(false, sansAccents(a), false, sansAccents(b));
}

// Sorts in place in three steps: make a key for each label, sort the keys, write the labels back.
// The sort is stable, so labels that tie keep the order they came in: Other, Implant, Autre
// becomes Implant, Other, Autre. Nothing is removed, so duplicates stay and the list keeps its
// length.
void trierActes(QStringList& libelles) {
    // The accent-free form is computed once per label rather than once per comparison.
    struct Cle {
        // The answer of estActeAutre; when it is true, forme plays no part in the comparison.
        bool autre;
        // What sansAccents makes of the label, for comparing only; empty for a catch-all label.
        QString forme;
        // The label as it was given, accents included. This is what goes back into the list.
        QString libelle;
    };
    std::vector<Cle> cles;
    cles.reserve(libelles.size());
    // as_const makes the loop use const iterators, so a list that shares its data with another is
    // not copied merely to be read.
    for (const QString& libelle : std::as_const(libelles)) {
        const bool autre = estActeAutre(libelle);
        cles.push_back({autre, autre ? QString() : sansAccents(libelle), libelle});
    }
    // The test must be strictly below 0. With <= two equal labels would each come before the
    // other, which breaks the strict weak ordering that std::stable_sort requires.
    std::stable_sort(cles.begin(), cles.end(), [](const Cle& x, const Cle& y) {
        return comparerAvecCles(x.autre, x.forme, y.autre, y.forme) < 0;
    });
    // cles has one entry per label, so the same index is valid in both. Writing detaches the list
    // from any copy that shares its data, and that copy keeps its old order.
    for (qsizetype i = 0; i < libelles.size(); ++i) libelles[i] = cles[size_t(i)].libelle;
}

namespace {

// Each pointer must lead to a zero-terminated UTF-16 string, as a u"..." literal does: fromUtf16
// gets no length here and reads up to the terminator. The order of the arguments becomes the order
// of the list, and the alignment of the five lists rests on it.
QStringList liste(std::initializer_list<const char16_t*> libelles) {
    QStringList resultat;
    resultat.reserve(qsizetype(libelles.size()));
    for (const char16_t* libelle : libelles) resultat.append(QString::fromUtf16(libelle));
    return resultat;
}

// The five lists are aligned: the label at a given position names the same act in every language.
std::vector<ListeActesParDefaut> construireListes() {
    // French must be pushed first, because actesParDefautPour returns the front of this vector for
    // a code it does not find. The order of the other four has no effect, as they are found by
    // their code.
    std::vector<ListeActesParDefaut> listes;
    // The number after each label is its position counted from 1, so number 1 is index 0 of the
    // QStringList. An act that is added, removed or moved needs the same step in all five lists,
    // or a position no longer names one act. The order is not alphabetical; trierActes is what
    // gives that order. The current labels in tableRenommageActes are spelled as in this list,
    // character for character, so a label reworded here may need the same change there.
    listes.push_back({QStringLiteral("fr"),
                      liste({
                          u"Extraction",                                                                 // 1
                          u"Régénération paro",                                                          // 2
                          u"Sutures",                                                                    // 3
                          u"Cone-beam",                                                                  // 4
                          u"Sinus-lift",                                                                 // 5
                          u"Comblement",                                                                 // 6
                          u"Membrane",                                                                   // 7
                          u"Implant",                                                                    // 8
                          u"Vis de couverture",                                                          // 9
                          u"Vis de cicatrisation",                                                       // 10
                          u"Couronne Implanto-portée",                                                   // 11
                          u"Bridge implanto-porté",                                                      // 12
                          u"Dépose d'implant",                                                           // 13
                          u"Couronne provisoire",                                                        // 14
                          u"Couronne Céramo-céramique",                                                  // 15
                          u"Couronne full zircone",                                                      // 16
                          u"Couronne céramo-métallique",                                                 // 17
                          u"Couronne métallique",                                                        // 18
                          u"Bridge provisoire",                                                          // 19
                          u"Bridge céramo-céramique",                                                    // 20
                          u"Bridge céramo-métallique",                                                   // 21
                          u"Bridge full zircone",                                                        // 22
                          u"Reconstitution tenon fibré",                                                 // 23
                          u"Inlay-core",                                                                 // 24
                          u"Inlay-core claveté",                                                         // 25
                          u"Composite",                                                                  // 26
                          u"Inlay composite",                                                            // 27
                          u"Inlay céramique",                                                            // 28
                          u"Overlay composite",                                                          // 29
                          u"Overlay céramique",                                                          // 30
                          u"Table Top",                                                                  // 31
                          u"Veneerlay",                                                                  // 32
                          u"Facette provisoire",                                                         // 33
                          u"Facette",                                                                    // 34
                          u"Bridge en cantilever",                                                       // 35
                          u"Wax up",                                                                     // 36
                          u"Mock up",                                                                    // 37
                          u"Full Mock Up",                                                               // 38
                          u"Virtual Esthetic Project",                                                   // 39
                          u"Clés en silicone",                                                           // 40
                          u"Plan de libération occlusale (gouttière thermoformée contre le bruxisme)",  // 41
                          u"Gouttières de fluoration",                                                   // 42
                          u"Stellite (Châssis métallique)",                                              // 43
                          u"Prothèse amovible complète (1 arcade)",                                      // 44
                          u"Prothèse amovible complète (2 arcades)",                                     // 45
                          u"Prothèse amovible partielle transitoire",                                    // 46
                          u"Endodontie molaire",                                                         // 47
                          u"Endodontie prémolaire",                                                      // 48
                          u"Endodontie incisive",                                                        // 49
                          u"Radiographie rétroalvéolaire",                                               // 50
                          u"Panoramique dentaire",                                                       // 51
                          u"Détartrage",                                                                 // 52
                          u"Assainissement parodontal",                                                  // 53
                          u"Surfaçage parodontal",                                                       // 54
                          u"Curetage parodontal",                                                        // 55
                          u"Greffe gingivale",                                                           // 56
                          u"Allongement de couronne clinique",                                           // 57
                          u"Ostéoplastie",                                                               // 58
                          u"Gingivoplastie",                                                             // 59
                          u"Greffe osseuse",                                                             // 60
                          u"Contention parodontale",                                                     // 61
                          u"Maintenance parodontale",                                                    // 62
                          u"Coiffe pédodontique",                                                        // 63
                          u"Sealant",                                                                    // 64
                          u"Orthèse d'avancée mandibulaire",                                             // 65
                          u"Guide chirurgical",                                                          // 66
                          u"Autre",                                                                      // 67
                      })});
    // Some labels are the same here and in French, such as "Extraction", "Sutures", "Membrane",
    // "Implant" and "Sealant". One label therefore does not tell the language of a table, and
    // estListeActesParDefaut compares the whole set. Number 41 contains a comma, which the stored
    // form allows because its separator is ";".
    listes.push_back({QStringLiteral("en"),
                      liste({
                          u"Extraction",                                               // 1
                          u"Periodontal regeneration",                                 // 2
                          u"Sutures",                                                  // 3
                          u"Cone-beam CT",                                             // 4
                          u"Sinus lift",                                               // 5
                          u"Bone filling",                                             // 6
                          u"Membrane",                                                 // 7
                          u"Implant",                                                  // 8
                          u"Cover screw",                                              // 9
                          u"Healing abutment",                                         // 10
                          u"Implant-supported crown",                                  // 11
                          u"Implant-supported bridge",                                 // 12
                          u"Implant removal",                                          // 13
                          u"Temporary crown",                                          // 14
                          u"All-ceramic crown",                                        // 15
                          u"Full zirconia crown",                                      // 16
                          u"Porcelain-fused-to-metal crown",                           // 17
                          u"Metal crown",                                              // 18
                          u"Temporary bridge",                                         // 19
                          u"All-ceramic bridge",                                       // 20
                          u"Porcelain-fused-to-metal bridge",                          // 21
                          u"Full zirconia bridge",                                     // 22
                          u"Fiber post and core",                                      // 23
                          u"Post and core",                                            // 24
                          u"Keyed post and core",                                      // 25
                          u"Composite filling",                                        // 26
                          u"Composite inlay",                                          // 27
                          u"Ceramic inlay",                                            // 28
                          u"Composite overlay",                                        // 29
                          u"Ceramic overlay",                                          // 30
                          u"Table top",                                                // 31
                          u"Veneerlay",                                                // 32
                          u"Temporary veneer",                                         // 33
                          u"Veneer",                                                   // 34
                          u"Cantilever bridge",                                        // 35
                          u"Wax-up",                                                   // 36
                          u"Mock-up",                                                  // 37
                          u"Full Mock Up",                                             // 38
                          u"Virtual Esthetic Project",                                 // 39
                          u"Silicone keys",                                            // 40
                          u"Occlusal release splint (thermoformed, against bruxism)",  // 41
                          u"Fluoride trays",                                           // 42
                          u"Cast partial denture",                                     // 43
                          u"Complete denture (upper)",                                 // 44
                          u"Complete denture (both arches)",                           // 45
                          u"Transitional partial denture",                             // 46
                          u"Molar root canal",                                         // 47
                          u"Premolar root canal",                                      // 48
                          u"Incisor root canal",                                       // 49
                          u"Periapical X-ray",                                         // 50
                          u"Panoramic X-ray",                                          // 51
                          u"Scaling",                                                  // 52
                          u"Periodontal debridement",                                  // 53
                          u"Root planing",                                             // 54
                          u"Periodontal curettage",                                    // 55
                          u"Gum graft",                                                // 56
                          u"Crown lengthening",                                        // 57
                          u"Osteoplasty",                                              // 58
                          u"Gingivoplasty",                                            // 59
                          u"Bone graft",                                               // 60
                          u"Periodontal splinting",                                    // 61
                          u"Periodontal maintenance",                                  // 62
                          u"Pediatric crown",                                          // 63
                          u"Sealant",                                                  // 64
                          u"Mandibular advancement device",                            // 65
                          u"Surgical guide",                                           // 66
                          u"Other",                                                    // 67
                      })});
    // Labels may recur between lists, as "Suturas", "Membrana", "Implante" and "Osteoplastia" do
    // here and in Portuguese, but the 67 labels within one list must all differ. If two were
    // equal, a table filled from the list would hold 66 distinct labels, memeEnsemble would
    // compare 66 with 67, and the list would not be recognised as a default one.
    listes.push_back({QStringLiteral("es"),
                      liste({
                          u"Extracción",                                                      // 1
                          u"Regeneración periodontal",                                        // 2
                          u"Suturas",                                                         // 3
                          u"Cone-beam",                                                       // 4
                          u"Elevación de seno",                                               // 5
                          u"Relleno óseo",                                                    // 6
                          u"Membrana",                                                        // 7
                          u"Implante",                                                        // 8
                          u"Tornillo de cierre",                                              // 9
                          u"Tornillo de cicatrización",                                       // 10
                          u"Corona implantosoportada",                                        // 11
                          u"Puente implantosoportado",                                        // 12
                          u"Retirada de implante",                                            // 13
                          u"Corona provisional",                                              // 14
                          u"Corona cerámica sin metal",                                       // 15
                          u"Corona de zirconio monolítico",                                   // 16
                          u"Corona metal-cerámica",                                           // 17
                          u"Corona metálica",                                                 // 18
                          u"Puente provisional",                                              // 19
                          u"Puente cerámico sin metal",                                       // 20
                          u"Puente metal-cerámico",                                           // 21
                          u"Puente de zirconio monolítico",                                   // 22
                          u"Reconstrucción con poste de fibra",                               // 23
                          u"Perno muñón colado",                                              // 24
                          u"Perno muñón colado bipartido",                                    // 25
                          u"Composite",                                                       // 26
                          u"Incrustación de resina compuesta",                                // 27
                          u"Incrustación cerámica",                                           // 28
                          u"Recubrimiento cuspídeo de resina compuesta",                      // 29
                          u"Recubrimiento cuspídeo cerámico",                                 // 30
                          u"Table top",                                                       // 31
                          u"Veneerlay",                                                       // 32
                          u"Carilla provisional",                                             // 33
                          u"Carilla",                                                         // 34
                          u"Puente en extensión",                                             // 35
                          u"Encerado diagnóstico",                                            // 36
                          u"Mock-up",                                                         // 37
                          u"Full Mock Up",                                                    // 38
                          u"Virtual Esthetic Project",                                        // 39
                          u"Llaves de silicona",                                              // 40
                          u"Férula de descarga oclusal (termoformada, contra el bruxismo)",  // 41
                          u"Cubetas de fluoración",                                           // 42
                          u"Esquelético metálico",                                            // 43
                          u"Prótesis completa removible (1 arcada)",                          // 44
                          u"Prótesis completa removible (2 arcadas)",                         // 45
                          u"Prótesis parcial removible provisional",                          // 46
                          u"Endodoncia de molar",                                             // 47
                          u"Endodoncia de premolar",                                          // 48
                          u"Endodoncia de incisivo",                                          // 49
                          u"Radiografía periapical",                                          // 50
                          u"Radiografía panorámica",                                          // 51
                          u"Tartrectomía",                                                    // 52
                          u"Desbridamiento periodontal",                                      // 53
                          u"Alisado radicular",                                               // 54
                          u"Curetaje periodontal",                                            // 55
                          u"Injerto gingival",                                                // 56
                          u"Alargamiento de corona clínica",                                  // 57
                          u"Osteoplastia",                                                    // 58
                          u"Gingivoplastia",                                                  // 59
                          u"Injerto óseo",                                                    // 60
                          u"Ferulización periodontal",                                        // 61
                          u"Mantenimiento periodontal",                                       // 62
                          u"Corona pediátrica",                                               // 63
                          u"Sellador de fisuras",                                             // 64
                          u"Dispositivo de avance mandibular",                                // 65
                          u"Guía quirúrgica",                                                 // 66
                          u"Otro",                                                            // 67
                      })});
    // Number 51 shows what the alignment means: "Ortopantomografia" stands where French has
    // "Panoramique dentaire" and English has "Panoramic X-ray". Only the act has to match, not the
    // words, so a label is placed by its number and not by its likeness to a label in another
    // list.
    listes.push_back({QStringLiteral("it"),
                      liste({
                          u"Estrazione",                                                          // 1
                          u"Rigenerazione parodontale",                                           // 2
                          u"Suture",                                                              // 3
                          u"Cone-beam",                                                           // 4
                          u"Rialzo del seno mascellare",                                          // 5
                          u"Riempimento osseo",                                                   // 6
                          u"Membrana",                                                            // 7
                          u"Impianto",                                                            // 8
                          u"Vite di copertura",                                                   // 9
                          u"Vite di guarigione",                                                  // 10
                          u"Corona su impianto",                                                  // 11
                          u"Ponte su impianti",                                                   // 12
                          u"Rimozione di impianto",                                               // 13
                          u"Corona provvisoria",                                                  // 14
                          u"Corona in ceramica integrale",                                        // 15
                          u"Corona in zirconia integrale",                                        // 16
                          u"Corona in metallo-ceramica",                                          // 17
                          u"Corona metallica",                                                    // 18
                          u"Ponte provvisorio",                                                   // 19
                          u"Ponte in ceramica integrale",                                         // 20
                          u"Ponte in metallo-ceramica",                                           // 21
                          u"Ponte in zirconia integrale",                                         // 22
                          u"Ricostruzione con perno in fibra",                                    // 23
                          u"Perno moncone fuso",                                                  // 24
                          u"Perno moncone fuso scomponibile",                                     // 25
                          u"Otturazione in composito",                                            // 26
                          u"Intarsio in composito",                                               // 27
                          u"Intarsio in ceramica",                                                // 28
                          u"Copertura cuspidale in composito",                                    // 29
                          u"Copertura cuspidale in ceramica",                                     // 30
                          u"Table top",                                                           // 31
                          u"Veneerlay",                                                           // 32
                          u"Faccetta provvisoria",                                                // 33
                          u"Faccetta",                                                            // 34
                          u"Ponte a estensione",                                                  // 35
                          u"Ceratura diagnostica",                                                // 36
                          u"Mock-up",                                                             // 37
                          u"Full Mock Up",                                                        // 38
                          u"Virtual Esthetic Project",                                            // 39
                          u"Chiavi in silicone",                                                  // 40
                          u"Placca di svincolo occlusale (termoformata, contro il bruxismo)",    // 41
                          u"Mascherine per fluoroprofilassi",                                     // 42
                          u"Scheletrato metallico",                                               // 43
                          u"Protesi totale rimovibile (1 arcata)",                                // 44
                          u"Protesi totale rimovibile (2 arcate)",                                // 45
                          u"Protesi parziale rimovibile provvisoria",                             // 46
                          u"Endodonzia di molare",                                                // 47
                          u"Endodonzia di premolare",                                             // 48
                          u"Endodonzia di incisivo",                                              // 49
                          u"Radiografia periapicale",                                             // 50
                          u"Ortopantomografia",                                                   // 51
                          u"Ablazione del tartaro",                                               // 52
                          u"Bonifica parodontale",                                                // 53
                          u"Levigatura radicolare",                                               // 54
                          u"Curettaggio parodontale",                                             // 55
                          u"Innesto gengivale",                                                   // 56
                          u"Allungamento della corona clinica",                                   // 57
                          u"Osteoplastica",                                                       // 58
                          u"Gengivoplastica",                                                     // 59
                          u"Innesto osseo",                                                       // 60
                          u"Contenzione parodontale",                                             // 61
                          u"Mantenimento parodontale",                                            // 62
                          u"Corona pedodontica",                                                  // 63
                          u"Sigillatura dei solchi",                                              // 64
                          u"Dispositivo di avanzamento mandibolare",                              // 65
                          u"Guida chirurgica",                                                    // 66
                          u"Altro",                                                               // 67
                      })});
    // Spelled as in Portugal, for example "zircónia" with an acute accent, in line with the locale
    // that localeDe gives for "pt". There is one list per language and none per region.
    listes.push_back({QStringLiteral("pt"),
                      liste({
                          u"Extração",                                                              // 1
                          u"Regeneração periodontal",                                               // 2
                          u"Suturas",                                                               // 3
                          u"Cone-beam",                                                             // 4
                          u"Elevação do seio maxilar",                                              // 5
                          u"Preenchimento ósseo",                                                   // 6
                          u"Membrana",                                                              // 7
                          u"Implante",                                                              // 8
                          u"Parafuso de cobertura",                                                 // 9
                          u"Parafuso de cicatrização",                                              // 10
                          u"Coroa sobre implante",                                                  // 11
                          u"Ponte sobre implantes",                                                 // 12
                          u"Remoção de implante",                                                   // 13
                          u"Coroa provisória",                                                      // 14
                          u"Coroa totalmente cerâmica",                                             // 15
                          u"Coroa de zircónia monolítica",                                          // 16
                          u"Coroa metalocerâmica",                                                  // 17
                          u"Coroa metálica",                                                        // 18
                          u"Ponte provisória",                                                      // 19
                          u"Ponte totalmente cerâmica",                                             // 20
                          u"Ponte metalocerâmica",                                                  // 21
                          u"Ponte de zircónia monolítica",                                          // 22
                          u"Reconstrução com espigão de fibra",                                     // 23
                          u"Espigão fundido",                                                       // 24
                          u"Espigão fundido bipartido",                                             // 25
                          u"Restauração em resina composta",                                        // 26
                          u"Incrustação em resina composta",                                        // 27
                          u"Incrustação cerâmica",                                                  // 28
                          u"Recobrimento cuspídeo em resina composta",                              // 29
                          u"Recobrimento cuspídeo cerâmico",                                        // 30
                          u"Table top",                                                             // 31
                          u"Veneerlay",                                                             // 32
                          u"Faceta provisória",                                                     // 33
                          u"Faceta",                                                                // 34
                          u"Ponte em extensão",                                                     // 35
                          u"Enceramento de diagnóstico",                                            // 36
                          u"Mock-up",                                                               // 37
                          u"Full Mock Up",                                                          // 38
                          u"Virtual Esthetic Project",                                              // 39
                          u"Chaves de silicone",                                                    // 40
                          u"Goteira de relaxamento oclusal (termoformada, contra o bruxismo)",    // 41
                          u"Moldeiras de fluoretação",                                              // 42
                          u"Esquelético metálico",                                                  // 43
                          u"Prótese total removível (1 arcada)",                                    // 44
                          u"Prótese total removível (2 arcadas)",                                   // 45
                          u"Prótese parcial removível provisória",                                  // 46
                          u"Endodontia de molar",                                                   // 47
                          u"Endodontia de pré-molar",                                               // 48
                          u"Endodontia de incisivo",                                                // 49
                          u"Radiografia periapical",                                                // 50
                          u"Radiografia panorâmica",                                                // 51
                          u"Destartarização",                                                       // 52
                          u"Desbridamento periodontal",                                             // 53
                          u"Alisamento radicular",                                                  // 54
                          u"Curetagem periodontal",                                                 // 55
                          u"Enxerto gengival",                                                      // 56
                          u"Aumento de coroa clínica",                                              // 57
                          u"Osteoplastia",                                                          // 58
                          u"Gengivoplastia",                                                        // 59
                          u"Enxerto ósseo",                                                         // 60
                          u"Contenção periodontal",                                                 // 61
                          u"Manutenção periodontal",                                                // 62
                          u"Coroa pediátrica",                                                      // 63
                          u"Selante de fissuras",                                                   // 64
                          u"Dispositivo de avanço mandibular",                                      // 65
                          u"Guia cirúrgico",                                                        // 66
                          u"Outro",                                                                 // 67
                      })});
    return listes;
}

}  // namespace

// Built on the first call and kept until the process ends; the language guarantees that a local
// static is initialised once, even if two threads arrive together. The lists are constant from
// then on, so a caller may keep the references that this function and actesParDefautPour hand out.
const std::vector<ListeActesParDefaut>& listesActesParDefaut() {
    static const std::vector<ListeActesParDefaut> listes = construireListes();
    return listes;
}

// Compares the code exactly, so it must be the bare language code in lower case: "pt" finds the
// Portuguese list, while "pt-BR" or "PT" matches nothing and ends in the fallback. A language
// outside the five, "de" for example, gets the French acts, whereas choisirLangue falls back to
// English for the interface.
const QStringList& actesParDefautPour(const QString& code) {
    const auto& listes = listesActesParDefaut();
    // The loop variable must be a reference: the function returns a reference to its libelles, and
    // a copy of the entry would be gone by then.
    for (const auto& l : listes)
        if (l.code == code) return l.libelles;
    return listes.front().libelles;  // French
}

// Equal sizes, together with every label of the list being found in the set, mean that both hold
// the same labels, provided the list has no duplicates. The proviso matters: the set {A, B} and
// the list A, A have the same size, and A is found both times although B is missing from the list.
bool memeEnsemble(const QSet<QString>& ensemble, const QStringList& liste) {
    // Without this test a table with extra labels would match, since only the labels of the list
    // are looked up.
    if (ensemble.size() != liste.size()) return false;
    return std::all_of(liste.cbegin(), liste.cend(), [&](const QString& l) { return ensemble.contains(l); });
}

// True when the table holds exactly the 67 labels of one language, in any row order. One label
// added, removed or reworded is enough for false: 68 or 66 distinct labels fail on the size, and
// 67 with one reworded fail on the lookup. An empty table gives false too. It follows that
// rewording a label in construireListes has an effect here: a table filled with the former wording
// no longer matches.
bool estListeActesParDefaut(const QStringList& libellesEnTable) {
    // Making a set collapses repeated labels, so 68 rows of which two are equal count as 67
    // labels.
    const QSet<QString> ensemble(libellesEnTable.cbegin(), libellesEnTable.cend());
    const auto& listes = listesActesParDefaut();
    return std::any_of(listes.cbegin(), listes.cend(),
                       [&](const ListeActesParDefaut& l) { return memeEnsemble(ensemble, l.libelles); });
}

// Tells whether the act table should change to the language of `code`, and to which labels. Only
// an unchanged default list is replaced. With the English list in the table, "es" gives the
// Spanish labels, "en" gives none because they are there already, and one extra label of the
// practice's own gives none for every code. The result is the full target list, not the
// differences, and it follows the numbered order of the default list, not the order of the rows.
std::optional<QStringList> actesAResynchroniser(const QStringList& libellesEnTable, const QString& code) {
    // One old label is enough to stop here: a French list that still has "FMU" in place of "Full
    // Mock Up" counts as the practice's own until the corrections from correctionsTableActes are
    // applied.
    if (!estListeActesParDefaut(libellesEnTable)) return std::nullopt;  // the practice's own list
    const QStringList& cible = actesParDefautPour(code);
    const QSet<QString> ensemble(libellesEnTable.cbegin(), libellesEnTable.cend());
    if (memeEnsemble(ensemble, cible)) return std::nullopt;  // already the target, in any row order
    // Copied into the optional, so a caller may change the result without touching the shared
    // default list.
    return cible;
}

// Pairs of an old label and its current one, for stored strings and table rows alike. No current
// label is also an old one, so one pass is enough and a second pass renames nothing. A new pair
// must keep to this, or a label would stop halfway through a chain. Each old label appears once;
// if one were repeated, libelleActeCorrige would take the first pair. The current labels are those
// of the French default list, and the other four lists have no old labels here.
const std::vector<std::pair<QString, QString>>& tableRenommageActes() {
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("Veenerlay"), QStringLiteral("Veneerlay")},
        {QStringLiteral("Moack up"), QStringLiteral("Mock up")},
        {QStringLiteral("FMU"), QStringLiteral("Full Mock Up")},
        {QStringLiteral("VEP"), QStringLiteral("Virtual Esthetic Project")},
        {QStringLiteral("PLO"),
         QStringLiteral(u"Plan de libération occlusale (gouttière thermoformée contre le bruxisme)")},
        {QStringLiteral(u"Stéllite"), QStringLiteral(u"Stellite (Châssis métallique)")},
        {QStringLiteral("PAC uni maxillaire"), QStringLiteral(u"Prothèse amovible complète (1 arcade)")},
        {QStringLiteral("PAC bi-maxillaire"), QStringLiteral(u"Prothèse amovible complète (2 arcades)")},
        {QStringLiteral("PAP transitoire"), QStringLiteral(u"Prothèse amovible partielle transitoire")},
        {QStringLiteral(u"OAM (Orthese Avancée Mandibulaire)"), QStringLiteral(u"Orthèse d'avancée mandibulaire")},
        {QStringLiteral("Clefs"), QStringLiteral(u"Clés en silicone")},
        {QStringLiteral("Gouttieres de fluorations"), QStringLiteral(u"Gouttières de fluoration")},
    };
    return table;
}

// None means that no rename applies, which holds alike for current labels, a practice's own labels
// and the retired one. The comparison is exact, so "fmu" is not corrected. For "VEP" the loop
// stops at the fourth pair and returns "Virtual Esthetic Project".
std::optional<QString> libelleActeCorrige(const QString& libelle) {
    for (const auto& [ancien, actuel] : tableRenommageActes())
        if (ancien == libelle) return actuel;
    return std::nullopt;
}

// This label has no successor, so it is not in tableRenommageActes and libelleActeCorrige gives
// none for it. correctionsTableActes marks its rows for removal. corrigerActesStockes does not
// consult it, so a stored string that names it keeps it.
QString libelleActeRetire() {
    return QStringLiteral("Flexite");
}

// "VEP;Extraction;FMU" decodes to three labels, the first and the third are replaced, and encoding
// sorts them into "Extraction;Full Mock Up;Virtual Esthetic Project". The new sort is needed
// because a current label may belong at another place than the old one. A string without old
// labels is also put in this normal form, so a result that differs from the input does not prove
// that a label was renamed. An empty string stays empty.
QString corrigerActesStockes(const QString& texte) {
    QStringList libelles = decoderActes(texte);
    for (QString& libelle : libelles)
        if (const auto actuel = libelleActeCorrige(libelle)) libelle = *actuel;
    // Moved because the list is not needed here any more: a shared copy would have to be detached
    // as soon as encoderActes sorts it.
    return encoderActes(std::move(libelles));
}

// Checks rows of id and label and returns what to do, leaving the rows as they are. A correction
// with a label renames the row of that id; one without a label marks the row for removal. Rows
// that need nothing do not appear. Rows 1 "FMU", 2 "Full Mock Up", 3 "VEP" and 4 "Flexite" give: 1
// removed, 3 renamed to "Virtual Esthetic Project", 4 removed. With current labels only, the
// result is empty.
std::vector<CorrectionActe> correctionsTableActes(const std::vector<std::pair<qint64, QString>>& lignes) {
    std::vector<CorrectionActe> corrections;
    // The labels in the table, plus those that a rename decided below will bring in. An old label
    // stays in the set after its rename, which has no effect because no current label is also an
    // old one.
    QSet<QString> presents;
    // Gathers the labels of all rows before the first decision, so row order does not matter here:
    // a current label in the last row already stops the rename of an old one in the first.
    for (const auto& ligne : lignes) presents.insert(ligne.second);

    for (const auto& [id, libelle] : lignes) {
        const auto actuel = libelleActeCorrige(libelle);
        // The retired label leaves here as well, having no current one, and is met again in the
        // second loop.
        if (!actuel) continue;
        if (presents.contains(*actuel)) {
            // The current label already exists: renaming would break the label's uniqueness.
            corrections.push_back({id, std::nullopt});
        } else {
            corrections.push_back({id, *actuel});
            // From here on the new label counts as present. If two rows hold "VEP", the first is
            // renamed and the second finds the label taken and is marked for removal, so a single
            // row bears it in the end.
            presents.insert(*actuel);
        }
    }
    const QString retire = libelleActeRetire();
    // These entries come after all those of the first loop, so the result as a whole is not in row
    // order. No row gets two corrections, as the retired label is not among the old labels of the
    // rename table.
    for (const auto& [id, libelle] : lignes)
        if (libelle == retire) corrections.push_back({id, std::nullopt});
    return corrections;
}
