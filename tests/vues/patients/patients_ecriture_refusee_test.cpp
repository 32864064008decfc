// A save that the practice file refuses, as the user sees it, in the real patient form on a real
// file: the form stays open with everything typed, says why in the active language, offers Save
// again, and the same Save stores the patient once the cause is gone. The causes are made for
// real: the file deleted under the open database, its folder made unwritable, a full small
// volume, another connection holding the file locked past the wait.
#include "patients_outils_test.h"

#include "vues/kit/echec_ecriture.h"
#include "vues/patients/formulaire_patient.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace test_patients;

namespace {

// What makes the file refuse a write, and undoes it. `preparer` runs on the folder before the
// database exists there; each answers why the machine cannot make the cause, to skip.
class Condition {
public:
    virtual ~Condition() = default;
    virtual QString preparer(const QString& /*dossier*/) { return {}; }
    virtual QString appliquer(const QString& chemin) = 0;
    virtual void lever(const QString& chemin) = 0;
    virtual void nettoyer(const QString& /*dossier*/) {}
};

// Deleted from its folder, kept aside by a second name: putting it back is the same file again.
class FichierSupprime : public Condition {
public:
    QString appliquer(const QString& chemin) override {
        garde_ = chemin + QStringLiteral(".garde");
        if (::link(QFile::encodeName(chemin).constData(), QFile::encodeName(garde_).constData()) != 0)
            return QStringLiteral("no hard link on this file system");
        EXPECT_TRUE(QFile::remove(chemin));
        return {};
    }
    void lever(const QString& chemin) override {
        EXPECT_EQ(::rename(QFile::encodeName(garde_).constData(), QFile::encodeName(chemin).constData()), 0);
    }

private:
    QString garde_;
};

bool chattr(const char* drapeau, const QString& chemin) {
    return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(drapeau), chemin}) == 0;
}

// No new file can be made in the folder, so no journal: a write cannot even begin. Root writes
// through permissions, so the folder is made immutable then.
class DossierInterdit : public Condition {
public:
    QString appliquer(const QString& chemin) override {
        dossier_ = QFileInfo(chemin).absolutePath();
        if (::geteuid() == 0) {
            if (!chattr("+i", dossier_)) return QStringLiteral("chattr cannot make the folder immutable here");
            immuable_ = true;
            return {};
        }
        QFile::setPermissions(dossier_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return {};
    }
    void lever(const QString&) override {
        if (immuable_) EXPECT_TRUE(chattr("-i", dossier_));
        else QFile::setPermissions(dossier_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        immuable_ = false;
    }
    void nettoyer(const QString&) override {
        if (immuable_) lever({});
    }

private:
    QString dossier_;
    bool immuable_ = false;
};

// A volume of 1 MB holding the practice, then filled to its last byte by another file.
class DisquePlein : public Condition {
public:
    QString preparer(const QString& dossier) override {
        if (::mount("tmpfs", QFile::encodeName(dossier).constData(), "tmpfs", 0, "size=1m") != 0)
            return QStringLiteral("mounting a small volume needs root (mount: %1)").arg(QString::fromLocal8Bit(strerror(errno)));
        monte_ = true;
        return {};
    }
    QString appliquer(const QString& chemin) override {
        remplissage_ = QFileInfo(chemin).absolutePath() + QStringLiteral("/remplissage");
        QFile f(remplissage_);
        if (!f.open(QIODevice::WriteOnly)) return QStringLiteral("cannot fill the volume");
        const QByteArray bloc(4096, 'x');
        while (f.write(bloc) == bloc.size() && f.flush()) {}
        while (f.write("x", 1) == 1 && f.flush()) {}
        return {};
    }
    void lever(const QString&) override { EXPECT_TRUE(QFile::remove(remplissage_)); }
    void nettoyer(const QString& dossier) override {
        if (monte_) ::umount2(QFile::encodeName(dossier).constData(), MNT_DETACH);
    }

private:
    QString remplissage_;
    bool monte_ = false;
};

// Another program's transaction, held past the database's wait for it.
class AutreProgramme : public Condition {
public:
    QString appliquer(const QString& chemin) override {
        if (sqlite3_open(QFile::encodeName(chemin).constData(), &autre_) != SQLITE_OK) return QStringLiteral("open");
        EXPECT_EQ(sqlite3_exec(autre_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        return {};
    }
    void lever(const QString&) override {
        EXPECT_EQ(sqlite3_exec(autre_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(autre_);
        autre_ = nullptr;
    }
    void nettoyer(const QString&) override {
        if (autre_) sqlite3_close(autre_);
    }

private:
    sqlite3* autre_ = nullptr;
};

struct CasRefus {
    const char* nom;
    std::function<std::unique_ptr<Condition>()> condition;
    ErreurBase::Cause cause;  // whose text the form must show
    // Whether the same Save must then work. A file that went away may instead be held for lost by
    // then; that Save must still say so and keep the fields.
    bool ensuiteEnregistre;
};

class EcritureRefusee : public ::testing::TestWithParam<CasRefus> {
protected:
    void SetUp() override {
        langue("fr");
        ASSERT_TRUE(racine.isValid());
        dossier = racine.filePath(QStringLiteral("Documents"));
        ASSERT_TRUE(QDir().mkpath(dossier));
        condition = GetParam().condition();
        if (const QString pourquoi = condition->preparer(dossier); !pourquoi.isEmpty()) {
            condition.reset();
            GTEST_SKIP() << pourquoi.toStdString();
        }
        chemin = dossier + QStringLiteral("/suivi_patients.sqlite");
        base = std::make_unique<BaseDeDonnees>(chemin);
        test::attendreFutur(base->executer([](Connexion&) {}));
    }
    void TearDown() override {
        for (Dialogue* d : Dialogue::ouverts(&f.fenetre)) d->deleteLater();
        QCoreApplication::processEvents();
        base.reset();
        if (condition) condition->nettoyer(dossier);
        langue("en");
    }

    FormulairePatient* formulaire() const { return qobject_cast<FormulairePatient*>(f.dialogue()); }
    bool attendreFinEcriture(FormulairePatient* form) {
        QPointer<FormulairePatient> garde = form;
        // Past the database's own wait for another program's lock.
        return test::attendre([&] { return fini || !garde || !garde->ecritureEnCours(); }, 60000);
    }

    QTemporaryDir racine;
    QString dossier, chemin;
    std::unique_ptr<Condition> condition;
    std::unique_ptr<BaseDeDonnees> base;
    Fenetre f{QSize(1280, 720)};
    std::optional<bool> resultat;
    bool fini = false;
};

TEST_P(EcritureRefusee, LeFormulaireDitPourquoiEtGardeLaSaisie) {
    const CasRefus& c = GetParam();
    ouvrirFormulairePatient(&f.fenetre, *base, std::nullopt, [this](std::optional<bool> r) {
        resultat = r;
        fini = true;
    });
    FormulairePatient* form = formulaire();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->champNom()->edition(), QStringLiteral("Martin"));
    form->champPrenom()->edition()->setText(QStringLiteral("Léa"));
    form->champProvenance()->liste()->setCurrentIndex(3);
    emit form->champProvenance()->liste()->activated(3);

    if (const QString pourquoi = condition->appliquer(chemin); !pourquoi.isEmpty()) GTEST_SKIP() << pourquoi.toStdString();
    QTest::mouseClick(form->boutonEnregistrer(), Qt::LeftButton);
    ASSERT_TRUE(attendreFinEcriture(form));

    // Still open, with everything typed, saying why in French, Save offered again.
    ASSERT_FALSE(fini) << "the form closed on a refused save";
    ASSERT_EQ(formulaire(), form);
    const QString attendu = texteEchecEcriture(lookupAppLocalizations(QStringLiteral("fr")), c.cause);
    EXPECT_EQ(form->erreur().toStdString(), attendu.toStdString());
    auto* ligne = form->findChild<QLabel*>(QStringLiteral("erreurFormulaire"));
    ASSERT_NE(ligne, nullptr);
    EXPECT_TRUE(ligne->isVisible());
    EXPECT_EQ(ligne->textFormat(), Qt::PlainText);
    // Whole on its lines: as tall as its wrapped text needs, inside the card.
    EXPECT_GE(ligne->height(), ligne->heightForWidth(ligne->width()));
    EXPECT_TRUE(form->rect().contains(QRect(ligne->mapTo(form, QPoint(0, 0)), ligne->size())));
    EXPECT_EQ(form->champNom()->texte(), QStringLiteral("Martin"));
    EXPECT_EQ(form->champPrenom()->texte(), QStringLiteral("Léa"));
    EXPECT_EQ(form->champProvenance()->liste()->currentIndex(), 3);
    EXPECT_TRUE(form->boutonEnregistrer()->isEnabled());
    EXPECT_FALSE(form->ecritureEnCours());

    // The cause gone, the same Save.
    condition->lever(chemin);
    QTest::mouseClick(form->boutonEnregistrer(), Qt::LeftButton);
    ASSERT_TRUE(attendreFinEcriture(form));
    if (!c.ensuiteEnregistre && !fini) {
        ASSERT_EQ(formulaire(), form);
        EXPECT_FALSE(form->erreur().isEmpty()) << "a second refusal says so too";
        EXPECT_EQ(form->champNom()->texte(), QStringLiteral("Martin"));
        return;
    }
    ASSERT_TRUE(test::attendre([&] { return fini; }));
    EXPECT_EQ(resultat, true);
    test::calmer(*base);
    test::Brut brut(chemin);
    EXPECT_EQ(brut.valeur("SELECT group_concat(nom || '|' || prenom || '|' || provenance) FROM table_patients"),
              "Martin|Léa|correspondant");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, EcritureRefusee,
    ::testing::Values(
        CasRefus{"file deleted", [] { return std::make_unique<FichierSupprime>(); }, ErreurBase::Cause::fichierDisparu, false},
        CasRefus{"folder cannot be written", [] { return std::make_unique<DossierInterdit>(); },
                 ErreurBase::Cause::ecritureInterdite, true},
        CasRefus{"disk full", [] { return std::make_unique<DisquePlein>(); }, ErreurBase::Cause::disquePlein, true},
        CasRefus{"another program holds the lock", [] { return std::make_unique<AutreProgramme>(); },
                 ErreurBase::Cause::fichierOccupe, true}),
    [](const auto& info) {
        std::string nom;
        for (char ch : std::string(info.param.nom)) nom += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return nom;
    });

}  // namespace
