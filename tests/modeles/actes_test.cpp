/*
 * Checks the handling of dental act labels, from the text stored for a quote to the table of acts.
 * A stored text is split into labels by decoderActes and written back by encoderActes, which sorts
 * in the order given by comparerActes and puts the other-acts label last. The default lists, one
 * per language with the same act at the same position, serve to recognise a table left as it was
 * and to replace it when the language changes. Legacy labels are corrected on both sides, in
 * stored texts and in table rows, and a second correction must find nothing left to do.
 */
#include "modeles/actes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The separator differs from the ";" of the stored form, so the bounds of each label stay visible
// in a failure message.
QString joindre(const QStringList& l) {
    return l.join(QStringLiteral(" | "));
}

// ---------------------------------------------------------------------------------------------
// Act-list text
// ---------------------------------------------------------------------------------------------

TEST(DecoderActes, DecoupeRogneEtGardeLOrdre) {
    struct Cas {
        QString texte;
        QStringList attendu;
    };
    // The text is cut at ";", each part is trimmed, then empty parts are dropped. "  Sutures
    // ;;Implant ;" gives "  Sutures ", "", "Implant " and "", of which two labels remain.
    const std::vector<Cas> cas = {
        {QString(), {}},
        {QStringLiteral(";;  ; "), {}},
        {QStringLiteral("Implant"), {QStringLiteral("Implant")}},
        // Never sorts.
        {QStringLiteral("Sutures;Implant"), {QStringLiteral("Sutures"), QStringLiteral("Implant")}},
        // White space around labels, two separators in a row, a trailing separator.
        {QStringLiteral("  Sutures ;;Implant ;"), {QStringLiteral("Sutures"), QStringLiteral("Implant")}},
        // The whole white-space set, U+FEFF and the no-break spaces included; inner spaces kept.
        {QStringLiteral(u"\uFEFFVis de couverture\u00A0;\u202FAutre\t"),
         {QStringLiteral("Vis de couverture"), QStringLiteral("Autre")}},
        // Repetitions kept.
        {QStringLiteral("Implant;Implant"), {QStringLiteral("Implant"), QStringLiteral("Implant")}},
        // A label holding ";" reads back as two labels.
        {QStringLiteral("A;B"), {QStringLiteral("A"), QStringLiteral("B")}},
    };
    for (const auto& c : cas) EXPECT_EQ(decoderActes(c.texte), c.attendu) << c.texte.toStdString();
}

TEST(LibellesActes, JointParVirguleDansLOrdreStocke) {
    // Display keeps the stored order, Sutures before Implant, where encoderActes would have put
    // Implant first. Empty parts leave no stray comma.
    EXPECT_EQ(libellesActes(QStringLiteral(" Sutures ;Implant;;")), QStringLiteral("Sutures, Implant"));
    EXPECT_EQ(libellesActes(QStringLiteral(u"Détartrage")), QStringLiteral(u"Détartrage"));
    EXPECT_EQ(libellesActes(QStringLiteral(" ; ")), QString());
    EXPECT_EQ(libellesActes(QString()), QString());
}

TEST(EncoderActes, TrieAvecLesAutresActesALaFin) {
    struct Cas {
        QStringList libelles;
        QString attendu;
    };
    // In the first full case the labels compare as detartrage, extraction and sutures, while Autre
    // goes to the end although its first letter would put it at the head. In the last one, the
    // space kept before Sutures is what sorts it ahead of Implant, and both Implants stay:
    // trimming and removing repeats are left to the caller.
    const std::vector<Cas> cas = {
        {{}, QString()},
        {{QStringLiteral("Sutures"), QStringLiteral("Autre"), QStringLiteral(u"Détartrage"), QStringLiteral("Extraction")},
         QStringLiteral(u"Détartrage;Extraction;Sutures;Autre")},
        // The other-acts label of every language goes last.
        {{QStringLiteral("Other"), QStringLiteral("Implant"), QStringLiteral("Bone graft")},
         QStringLiteral("Bone graft;Implant;Other")},
        {{QStringLiteral("Otro"), QStringLiteral("Suturas")}, QStringLiteral("Suturas;Otro")},
        {{QStringLiteral("Altro"), QStringLiteral("Zirconia"), QStringLiteral("Suture")},
         QStringLiteral("Suture;Zirconia;Altro")},
        {{QStringLiteral("Outro"), QStringLiteral("Faceta")}, QStringLiteral("Faceta;Outro")},
        // Accents and case do not weigh: "É" sorts as "e", upper case as lower case.
        {{QStringLiteral("Extraction"), QStringLiteral(u"Éclaircissement"), QStringLiteral("dent")},
         QStringLiteral(u"dent;Éclaircissement;Extraction")},
        // Lower-case "autre" is an ordinary label, among the a's.
        {{QStringLiteral("Bridge"), QStringLiteral("Autre"), QStringLiteral("autre"), QStringLiteral(u"Abcès")},
         QStringLiteral(u"Abcès;autre;Bridge;Autre")},
        // A prefix sorts first.
        {{QStringLiteral("Facette provisoire"), QStringLiteral("Facette")},
         QStringLiteral("Facette;Facette provisoire")},
        // Code unit order, not a locale's: "z" (U+007A) before "ø" (U+00F8).
        {{QStringLiteral(u"øre"), QStringLiteral("zircone")}, QStringLiteral(u"zircone;øre")},
        // Neither trimmed nor de-duplicated.
        {{QStringLiteral("Implant"), QStringLiteral(" Sutures"), QStringLiteral("Implant")},
         QStringLiteral(" Sutures;Implant;Implant")},
    };
    for (const auto& c : cas) EXPECT_EQ(encoderActes(c.libelles), c.attendu) << joindre(c.libelles).toStdString();
}

TEST(EncoderActes, AccepteUnEnsembleOuUnVecteur) {
    // A QSet iterates in no fixed order, so the expected text can hold only because the encoder
    // sorts.
    const QSet<QString> ensemble = {QStringLiteral("Sutures"), QStringLiteral("Autre"), QStringLiteral("Implant")};
    EXPECT_EQ(encoderActes(ensemble), QStringLiteral("Implant;Sutures;Autre"));
    const std::vector<QString> vecteur = {QStringLiteral("Outro"), QStringLiteral("Implante")};
    EXPECT_EQ(encoderActes(vecteur), QStringLiteral("Implante;Outro"));
}

TEST(EncoderActes, RelireLeTexteEcritRedonneLesLibellesTries) {
    const QStringList libelles = {QStringLiteral("Sutures"), QStringLiteral("Autre"), QStringLiteral(u"Détartrage")};
    const QString texte = encoderActes(libelles);
    // Reading back gives the labels sorted, not in the order they were passed. The inverse trip,
    // text to labels to text, is exact for a text that the encoder wrote.
    EXPECT_EQ(decoderActes(texte),
              (QStringList{QStringLiteral(u"Détartrage"), QStringLiteral("Sutures"), QStringLiteral("Autre")}));
    EXPECT_EQ(encoderActes(decoderActes(texte)), texte);
}

TEST(ComparerActes, SigneDuResultat) {
    struct Cas {
        QString a;
        QString b;
        int attendu;
    };
    // The result is exactly -1, 0 or 1. Zero means the same rank, not the same label: Autre and
    // Other tie, as do Implant and implant, so this comparison must not serve to find duplicates.
    // "æ" has no accent to remove, so it stays U+00E6 and comes after "z".
    const std::vector<Cas> cas = {
        {QStringLiteral("Autre"), QStringLiteral("Other"), 0},
        {QStringLiteral("Otro"), QStringLiteral("Outro"), 0},
        {QStringLiteral("Altro"), QStringLiteral("Autre"), 0},
        {QStringLiteral("Autre"), QStringLiteral("Sutures"), 1},
        {QStringLiteral("Sutures"), QStringLiteral("Outro"), -1},
        {QStringLiteral("Altro"), QStringLiteral("Abc"), 1},
        {QStringLiteral("autre"), QStringLiteral("Bridge"), -1},
        {QStringLiteral("autre"), QStringLiteral("Autre"), -1},
        {QStringLiteral("OTRO"), QStringLiteral("Zircone"), -1},
        {QStringLiteral(u"Ostéoplastie"), QStringLiteral("osteoplastie"), 0},
        {QStringLiteral("Implant"), QStringLiteral("implant"), 0},
        {QStringLiteral("Facette"), QStringLiteral("Facette provisoire"), -1},
        {QStringLiteral(u"Élévation"), QStringLiteral("Facette"), -1},
        {QStringLiteral(u"æ"), QStringLiteral("z"), 1},
        {QString(), QStringLiteral("a"), -1},
        {QString(), QString(), 0},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(comparerActes(c.a, c.b), c.attendu) << c.a.toStdString() << " / " << c.b.toStdString();
        // Swapping the arguments must flip the sign, as a sort needs a consistent order.
        EXPECT_EQ(comparerActes(c.b, c.a), -c.attendu) << c.b.toStdString() << " / " << c.a.toStdString();
    }
}

TEST(ComparerActes, EstActeAutreSeulementPourLesCinqLibellesExacts) {
    // The order matters as much as the content: the test of the default lists below pairs entry i
    // here with list i there.
    EXPECT_EQ(libellesActesAutres(), (QStringList{QStringLiteral("Autre"), QStringLiteral("Other"), QStringLiteral("Otro"),
                                                  QStringLiteral("Altro"), QStringLiteral("Outro")}));
    for (const QString& l : libellesActesAutres()) EXPECT_TRUE(estActeAutre(l)) << l.toStdString();
    // Case, a trailing space and a plural each make an ordinary label. Text has to be trimmed
    // first, as decoderActes does, for "Autre " to be recognised.
    for (const QString& l : {QStringLiteral("autre"), QStringLiteral("Autre "), QStringLiteral("Autres"),
                            QStringLiteral("OTHER"), QString()})
        EXPECT_FALSE(estActeAutre(l)) << l.toStdString();
}

TEST(SansAccents, FormeDesLibelles) {
    // Removes accents and lowers case in one go, which is why comparerActes finds "Ostéoplastie"
    // and "osteoplastie" equal.
    EXPECT_EQ(sansAccents(QStringLiteral(u"Ostéoplastie")), QStringLiteral("osteoplastie"));
    EXPECT_EQ(sansAccents(QStringLiteral(u"É")), QStringLiteral("e"));
    EXPECT_EQ(sansAccents(QStringLiteral(u"Prótese total removível")), QStringLiteral("protese total removivel"));
}

// ---------------------------------------------------------------------------------------------
// Default lists
// ---------------------------------------------------------------------------------------------

TEST(ActesParDefaut, CinqListesDeSoixanteSeptLibellesDistincts) {
    // Checks what the rest of the code relies on in the lists: their order by language, their
    // equal length, and labels that survive being stored.
    const auto& listes = listesActesParDefaut();
    // ASSERT, because the loop indexes codes and libellesActesAutres() with i and a sixth list
    // would run past their end.
    ASSERT_EQ(listes.size(), 5u);
    const QStringList codes = {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("it"),
                               QStringLiteral("pt")};
    for (size_t i = 0; i < listes.size(); ++i) {
        const auto& l = listes[i];
        SCOPED_TRACE(l.code.toStdString());
        EXPECT_EQ(l.code, codes[qsizetype(i)]);
        // Also fatal, since last() just below needs a list that is not empty.
        ASSERT_EQ(l.libelles.size(), nombreActesParDefaut);
        // The set drops repeats, so a label present twice makes it smaller than the list.
        EXPECT_EQ(QSet<QString>(l.libelles.cbegin(), l.libelles.cend()).size(), nombreActesParDefaut);
        // The other-acts label of the language is last, and only there.
        EXPECT_EQ(l.libelles.last(), libellesActesAutres()[qsizetype(i)]);
        for (qsizetype p = 0; p < l.libelles.size(); ++p) {
            const QString& libelle = l.libelles[p];
            // estActeAutre knows the labels of all five languages, so a foreign one such as
            // "Other" in the French list would fail here too.
            EXPECT_EQ(estActeAutre(libelle), p == nombreActesParDefaut - 1) << libelle.toStdString();
            // Stored as the act commands would store them: trimmed, non-empty, one label each.
            EXPECT_FALSE(libelle.isEmpty());
            EXPECT_EQ(rogner(libelle), libelle) << libelle.toStdString();
            // A label with ";" inside would come back from storage as two.
            EXPECT_FALSE(libelle.contains(u';')) << libelle.toStdString();
        }
        // Reads back whole from a quote's act text.
        EXPECT_EQ(decoderActes(encoderActes(l.libelles)).size(), nombreActesParDefaut);
    }
    // No two lists hold the same set of labels, so a list is recognised as itself only.
    for (size_t i = 0; i < listes.size(); ++i)
        for (size_t j = 0; j < listes.size(); ++j)
            EXPECT_EQ(memeEnsemble(QSet<QString>(listes[i].libelles.cbegin(), listes[i].libelles.cend()),
                                   listes[j].libelles),
                      i == j)
                << i << " " << j;
}

// Spot checks on chosen rows. Since an act has the same position in each language, a row inserted
// or moved in one list shifts those after it and shows up here.
TEST(ActesParDefaut, LignesFixeesASaPosition) {
    struct Cas {
        const char* code;
        int position;  // 1-based
        QString libelle;
    };
    const std::vector<Cas> cas = {
        {"fr", 1, QStringLiteral("Extraction")},
        {"fr", 2, QStringLiteral(u"Régénération paro")},
        {"fr", 41, QStringLiteral(u"Plan de libération occlusale (gouttière thermoformée contre le bruxisme)")},
        {"fr", 43, QStringLiteral(u"Stellite (Châssis métallique)")},
        {"fr", 65, QStringLiteral(u"Orthèse d'avancée mandibulaire")},
        {"fr", 66, QStringLiteral("Guide chirurgical")},
        {"en", 4, QStringLiteral("Cone-beam CT")},
        {"en", 41, QStringLiteral("Occlusal release splint (thermoformed, against bruxism)")},
        {"en", 44, QStringLiteral("Complete denture (upper)")},
        {"en", 64, QStringLiteral("Sealant")},
        {"en", 66, QStringLiteral("Surgical guide")},
        {"es", 4, QStringLiteral("Cone-beam")},
        {"es", 26, QStringLiteral("Composite")},
        {"es", 31, QStringLiteral("Table top")},
        {"es", 32, QStringLiteral("Veneerlay")},
        {"es", 37, QStringLiteral("Mock-up")},
        {"es", 38, QStringLiteral("Full Mock Up")},
        {"es", 39, QStringLiteral("Virtual Esthetic Project")},
        {"es", 43, QStringLiteral(u"Esquelético metálico")},
        {"es", 67, QStringLiteral("Otro")},
        {"it", 4, QStringLiteral("Cone-beam")},
        {"it", 31, QStringLiteral("Table top")},
        {"it", 32, QStringLiteral("Veneerlay")},
        {"it", 37, QStringLiteral("Mock-up")},
        {"it", 38, QStringLiteral("Full Mock Up")},
        {"it", 39, QStringLiteral("Virtual Esthetic Project")},
        {"it", 67, QStringLiteral("Altro")},
        {"pt", 4, QStringLiteral("Cone-beam")},
        {"pt", 31, QStringLiteral("Table top")},
        {"pt", 32, QStringLiteral("Veneerlay")},
        {"pt", 37, QStringLiteral("Mock-up")},
        {"pt", 38, QStringLiteral("Full Mock Up")},
        {"pt", 39, QStringLiteral("Virtual Esthetic Project")},
        {"pt", 43, QStringLiteral(u"Esquelético metálico")},
        {"pt", 67, QStringLiteral("Outro")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(actesParDefautPour(QString::fromLatin1(c.code)).at(c.position - 1), c.libelle)
            << c.code << " " << c.position;

    // Where Italian and Portuguese translate rows that Spanish keeps as they are.
    EXPECT_NE(actesParDefautPour(QStringLiteral("it")).at(25), QStringLiteral("Composite"));
    // Index 25 is position 26 of the table above, which counts from 1; index 42 below is position
    // 43.
    EXPECT_NE(actesParDefautPour(QStringLiteral("pt")).at(25), QStringLiteral("Composite"));
    EXPECT_NE(actesParDefautPour(QStringLiteral("it")).at(42), QStringLiteral(u"Esquelético metálico"));
}

TEST(ActesParDefaut, LibellesPartagesParLeFrancaisEtLAnglais) {
    // References to the shared lists, not copies; a later test checks that actesParDefautPour
    // returns the very same object.
    const QStringList& fr = actesParDefautPour(QStringLiteral("fr"));
    const QStringList& en = actesParDefautPour(QStringLiteral("en"));
    // std::set so that the comparison at the end ignores the order in which the shared labels are
    // found.
    std::set<QString> communs;
    for (qsizetype p = 0; p < fr.size(); ++p)
        if (en.contains(fr[p])) {
            communs.insert(fr[p]);
            // indexOf gives the first match, which is the only one because the labels within a
            // list are distinct.
            EXPECT_EQ(en.indexOf(fr[p]), p) << fr[p].toStdString();  // same act, same position
        }
    // The exact set, so an English label that becomes identical to a French one, or stops being
    // so, has to be noted here.
    const std::set<QString> attendus = {
        QStringLiteral("Extraction"),   QStringLiteral("Sutures"),      QStringLiteral("Membrane"),
        QStringLiteral("Implant"),      QStringLiteral("Veneerlay"),    QStringLiteral("Full Mock Up"),
        QStringLiteral("Virtual Esthetic Project"), QStringLiteral("Sealant")};
    EXPECT_EQ(communs, attendus);
}

TEST(ActesParDefaut, ChoixSelonLeCodeDeLangue) {
    const auto& listes = listesActesParDefaut();
    struct Cas {
        QString code;
        size_t indiceAttendu;
    };
    // The match is exact, without cutting the region or lowering case: "en_US" and "EN" both give
    // French. The fallback also differs from that of the interface language, which is English, so
    // a raw system code has to be reduced to its language before it is passed here.
    const std::vector<Cas> cas = {
        {QStringLiteral("fr"), 0}, {QStringLiteral("en"), 1}, {QStringLiteral("es"), 2},
        {QStringLiteral("it"), 3}, {QStringLiteral("pt"), 4},
        // Any other code is French, close spellings included.
        {QStringLiteral("de"), 0}, {QStringLiteral("FR"), 0}, {QStringLiteral("fr_FR"), 0},
        {QStringLiteral("en_US"), 0}, {QStringLiteral("EN"), 0}, {QStringLiteral(" en"), 0}, {QString(), 0},
    };
    for (const auto& c : cas) {
        const QStringList& liste = actesParDefautPour(c.code);
        // Addresses are compared, because a copy with equal content would pass a comparison of
        // values.
        EXPECT_EQ(&liste, &listes[c.indiceAttendu].libelles) << c.code.toStdString();  // the shared constant
    }
}

// A table is replaced only when its labels are exactly those of one default list, in any order.
// Any addition, removal or renaming marks it as changed by hand, and it is left alone.
TEST(Resynchronisation, ListeParDefautIntacteSeulement) {
    const QStringList& fr = actesParDefautPour(QStringLiteral("fr"));
    const QStringList& en = actesParDefautPour(QStringLiteral("en"));
    const QStringList& es = actesParDefautPour(QStringLiteral("es"));
    const QStringList& pt = actesParDefautPour(QStringLiteral("pt"));

    QStringList frInverse = fr;
    std::reverse(frInverse.begin(), frInverse.end());
    QStringList frPlusUn = fr;
    frPlusUn.append(QStringLiteral("Blanchiment"));
    QStringList frMoinsUn = fr;
    // Every label left is still a French default, so looking up the members alone would accept
    // this table; the count has to be compared too.
    frMoinsUn.removeAt(10);
    QStringList frRenomme = fr;
    // A change of case alone counts as a renaming. Labels are compared exactly here, not with
    // comparerActes, which holds "implant" and "Implant" equal.
    frRenomme[7] = QStringLiteral("implant");
    QStringList frDoublon = fr;  // 67 rows but 66 distinct labels
    // The last row, the other-acts label, is overwritten by the first. The number of rows is still
    // right, so the distinct labels are what must be counted.
    frDoublon[66] = fr[0];
    QStringList melange = fr;  // one English label in place of its French one
    // Each label belongs to some default list, but the table as a whole matches none.
    melange[1] = en[1];

    struct Cas {
        const char* nom;
        QStringList enTable;
        QString code;
        bool parDefaut;
        // The full list to write, or nullopt when the table must stay as it is.
        std::optional<QStringList> attendu;
    };
    // nullopt has two causes: the table is no longer a default list, or it already holds the list
    // wanted. An unknown code asks for French, so a French table stays while an English one
    // becomes French. A reversed French table is not put back in order, since order plays no part
    // in the comparison.
    const std::vector<Cas> cas = {
        {"francais vers anglais, ordre quelconque", frInverse, QStringLiteral("en"), true, en},
        {"francais vers francais", frInverse, QStringLiteral("fr"), true, std::nullopt},
        {"francais vers code inconnu", fr, QStringLiteral("de"), true, std::nullopt},
        {"anglais vers code inconnu", en, QStringLiteral("de"), true, fr},
        {"espagnol vers portugais", es, QStringLiteral("pt"), true, pt},
        {"portugais vers italien", pt, QStringLiteral("it"), true, actesParDefautPour(QStringLiteral("it"))},
        {"un acte ajoute", frPlusUn, QStringLiteral("en"), false, std::nullopt},
        {"un acte supprime", frMoinsUn, QStringLiteral("en"), false, std::nullopt},
        {"un acte renomme", frRenomme, QStringLiteral("en"), false, std::nullopt},
        {"un doublon", frDoublon, QStringLiteral("en"), false, std::nullopt},
        {"deux langues melangees", melange, QStringLiteral("en"), false, std::nullopt},
        {"table vide", {}, QStringLiteral("en"), false, std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Checked separately from the result below, because a default table can also need no
        // replacement.
        EXPECT_EQ(estListeActesParDefaut(c.enTable), c.parDefaut);
        EXPECT_EQ(actesAResynchroniser(c.enTable, c.code), c.attendu);
    }
}

TEST(Resynchronisation, MemeEnsembleCompteLesMembres) {
    // Both the count and the members matter. {"A"} has only known members but too few, {"A", "B",
    // "C"} has one too many, and {"A", "b"} has the right count with a label that differs by case.
    const QStringList liste = {QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_TRUE(memeEnsemble({QStringLiteral("B"), QStringLiteral("A")}, liste));
    EXPECT_FALSE(memeEnsemble({QStringLiteral("A")}, liste));
    EXPECT_FALSE(memeEnsemble({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, liste));
    EXPECT_FALSE(memeEnsemble({QStringLiteral("A"), QStringLiteral("b")}, liste));
    EXPECT_TRUE(memeEnsemble({}, {}));
}

// ---------------------------------------------------------------------------------------------
// Legacy labels
// ---------------------------------------------------------------------------------------------

TEST(LibellesHerites, TableDeRenommage) {
    const auto& table = tableRenommageActes();
    // The size and both ends are fixed, so an entry added to or removed from the table has to be
    // reflected here.
    ASSERT_EQ(table.size(), 12u);
    EXPECT_EQ(table.front().first, QStringLiteral("Veenerlay"));
    EXPECT_EQ(table.back().first, QStringLiteral("Gouttieres de fluorations"));
    const QStringList& fr = actesParDefautPour(QStringLiteral("fr"));
    // Taken together, the two checks on the French list rule out chains: a current label is in
    // that list and a legacy one is not, so no replacement is itself a label to replace. One pass
    // is therefore enough.
    for (const auto& [ancien, actuel] : table) {
        // Every current label is a French default label; no legacy label is.
        EXPECT_TRUE(fr.contains(actuel)) << actuel.toStdString();
        EXPECT_FALSE(fr.contains(ancien)) << ancien.toStdString();
        EXPECT_EQ(libelleActeCorrige(ancien), actuel);
    }
    EXPECT_EQ(libelleActeCorrige(QStringLiteral("fmu")), std::nullopt);  // exact keys
    EXPECT_EQ(libelleActeCorrige(QStringLiteral("FMU ")), std::nullopt);
    // Flexite has no current name, so it is absent from the renaming table. It is removed from the
    // table of acts instead, as the last test shows, and kept in stored texts.
    EXPECT_EQ(libelleActeCorrige(QStringLiteral("Flexite")), std::nullopt);
}

TEST(LibellesHerites, CorrigerActesStockes) {
    struct Cas {
        QString texte;
        QString attendu;
    };
    // The text is decoded, each label replaced if it is a legacy one, then encoded again. " Clefs
    // ; ;Autre;" gives Clefs and Autre, then "Clés en silicone;Autre". The sort has to follow the
    // renaming, because a new name can rank elsewhere: "fmu" comes before "fo", "full mock up"
    // after it. Repetitions are kept, as with VEP twice.
    const std::vector<Cas> cas = {
        {QString(), QString()},
        {QStringLiteral("FMU;Veenerlay"), QStringLiteral("Full Mock Up;Veneerlay")},
        // No legacy label, but not in written form: rewritten sorted.
        {QStringLiteral("Sutures;Implant"), QStringLiteral("Implant;Sutures")},
        {QStringLiteral(" Clefs ; ;Autre;"), QStringLiteral(u"Clés en silicone;Autre")},
        {QStringLiteral("PLO"), QStringLiteral(u"Plan de libération occlusale (gouttière thermoformée contre le bruxisme)")},
        {QStringLiteral(u"OAM (Orthese Avancée Mandibulaire);Stéllite"),
         QStringLiteral(u"Orthèse d'avancée mandibulaire;Stellite (Châssis métallique)")},
        // The retired label and near-misses stay.
        {QStringLiteral("Flexite;fmu"), QStringLiteral("Flexite;fmu")},
        {QStringLiteral("VEP;VEP"), QStringLiteral("Virtual Esthetic Project;Virtual Esthetic Project")},
    };
    for (const auto& c : cas) {
        const QString corrige = corrigerActesStockes(c.texte);
        EXPECT_EQ(corrige, c.attendu) << c.texte.toStdString();
        // This also guards the order of the steps: a label renamed after the sort could be moved
        // by the next pass.
        EXPECT_EQ(corrigerActesStockes(corrige), corrige) << c.texte.toStdString();  // a second pass changes nothing
    }
}

// Plays the corrections on rows in memory, in the order given. The rows are taken by value, so the
// test case keeps its own intact. A new label renames the row and leaves its id, while nullopt
// deletes the row.
std::vector<std::pair<qint64, QString>> appliquer(std::vector<std::pair<qint64, QString>> lignes,
                                                  const std::vector<CorrectionActe>& corrections) {
    for (const auto& c : corrections) {
        // The row is searched again for each correction, because an erase invalidates the
        // iterators from that point on.
        auto it = std::find_if(lignes.begin(), lignes.end(), [&](const auto& l) { return l.first == c.id; });
        // A correction whose id matches no row is skipped; end() must not be dereferenced.
        if (it == lignes.end()) continue;
        if (c.nouveauLibelle)
            it->second = *c.nouveauLibelle;
        else
            lignes.erase(it);
    }
    return lignes;
}

TEST(LibellesHerites, CorrectionsDeLaTableDesActes) {
    using Lignes = std::vector<std::pair<qint64, QString>>;
    struct Cas {
        const char* nom;
        Lignes lignes;
        // The order is part of the expectation, as the vectors are compared element by element.
        std::vector<CorrectionActe> attendu;
    };
    // When the current label already has a row, the legacy row is deleted instead of renamed,
    // whichever of the two comes first: renaming FMU would leave two Full Mock Up rows, and a
    // duplicate stops a table from being recognised as a default list. Renamings come first in row
    // order, then deletions, so ids 3, 4, 7 and 8 give corrections for 4, 8 and 3. "flexite" in
    // lower case is an ordinary label and stays.
    const std::vector<Cas> cas = {
        {"le libelle actuel existe deja",
         {{1, QStringLiteral("FMU")}, {2, QStringLiteral("Full Mock Up")}},
         {{1, std::nullopt}}},
        {"le libelle actuel existe apres l'ancien",
         {{2, QStringLiteral("Full Mock Up")}, {1, QStringLiteral("FMU")}},
         {{1, std::nullopt}}},
        {"renomme en gardant son id", {{5, QStringLiteral("Clefs")}}, {{5, QStringLiteral(u"Clés en silicone")}}},
        {"Flexite supprime", {{1, QStringLiteral("Flexite")}, {2, QStringLiteral("Implant")}}, {{1, std::nullopt}}},
        {"renommages avant suppressions",
         {{3, QStringLiteral("Flexite")}, {4, QStringLiteral("VEP")}, {7, QStringLiteral("Autre")},
          {8, QStringLiteral("Moack up")}},
         {{4, QStringLiteral("Virtual Esthetic Project")}, {8, QStringLiteral("Mock up")}, {3, std::nullopt}}},
        {"rien a corriger", {{1, QStringLiteral("Implant")}, {2, QStringLiteral("flexite")}}, {}},
        {"table vide", {}, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Computes the changes without making them, so they are applied by the helper above before
        // the second pass is checked.
        const auto corrections = correctionsTableActes(c.lignes);
        EXPECT_EQ(corrections, c.attendu);
        // Once applied, a second pass finds nothing.
        EXPECT_TRUE(correctionsTableActes(appliquer(c.lignes, corrections)).empty());
    }
}

}  // namespace
