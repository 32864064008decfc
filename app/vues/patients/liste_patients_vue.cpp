/*
 * Draws the patient list and turns clicks, keys and drags on it into callbacks. The model keeps
 * the delivered list together with the entries that point into it; the delegate and the view both
 * read a row through `entree`. That pointer is good only until the model is given new data, so
 * handlers copy the patient or quote before they call out. The same geometry functions serve
 * painting and hit testing, so what is drawn is what reacts. A drag runs from commencerGlisse
 * through suivreGlisse to finirGlisse, while a timer scrolls the list when the pointer is near an
 * edge.
 */
#include "vues/patients/liste_patients_vue.h"

#include "modeles/actes.h"
#include "services/format.h"
#include "vues/kit/accessible_liste.h"
#include "vues/kit/champs.h"
#include "vues/kit/controles.h"
#include "vues/kit/theme.h"
#include "vues/patients/defilement_glisse.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <limits>

// --- Geometry ----------------------------------------------------------------------------------

namespace geometrie_patients {

// Five cells have fixed widths and the sixth, the comments, takes what is left before the menu
// slot. The fixed widths add up to 505 pixels by patient and 610 by day, where the first cell
// holds a name instead of a date, plus one gap after each.
Colonnes colonnes(const QRect& ligne, bool parJour) {
    Colonnes c;
    const int largeurs[5] = {parJour ? 200 : 95, 100, 70, 150, 90};
    int x = ligne.left() + kMarge;
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: a row with left 0 and
    // width 800 has right 799 and ends at 800.
    const int finCellules = ligne.right() + 1 - kMarge - kMenu;
    for (int i = 0; i < 5; ++i) {
        c.cellules[i] = QRect(x, ligne.top(), largeurs[i], ligne.height());
        x += largeurs[i] + kEcart;
    }
    // On a row too narrow for the fixed cells the last one gets width 0, never a negative width.
    c.cellules[5] = QRect(x, ligne.top(), qMax(0, finCellules - x), ligne.height());
    c.menu = QRect(finCellules, ligne.top(), kMenu, ligne.height());
    return c;
}

// A 32 by 32 square centred across the menu slot and down the painted background of the header,
// which is 8 pixels shorter than the row (6 at the top, 2 at the bottom). For a row 48 high the
// background is 40, so the button starts at 6 + 4 = 10. The grouping passed to `colonnes` does not
// matter, since the menu slot does not depend on it.
QRect boutonSupprimer(const QRect& ligne) {
    const QRect slot = colonnes(ligne, false).menu;
    return QRect(slot.center().x() - 16, ligne.top() + 6 + (ligne.height() - 8 - 32) / 2, 32, 32);
}

}  // namespace geometrie_patients

using namespace geometrie_patients;

namespace {

// QRect::center() rounds towards the top left for even sizes, and the + 1 makes up for it: an 18
// pixel icon in a zone 32 wide starting at 0 has centre 15, starts at 7 and leaves 7 pixels on
// each side.
void dessinerIcone(QPainter* p, const QRect& zone, const QString& nom, int taille, const QColor& couleur) {
    const QPixmap& pm = pixmapIconeMemorisee(nom, taille, couleur);
    p->drawPixmap(QRect(zone.center().x() - taille / 2 + 1, zone.center().y() - taille / 2 + 1, taille, taille), pm);
}

// One line of plain text, cut with an ellipsis when it does not fit.
void texteLigne(QPainter* p, const QRect& zone, const QString& texte, Qt::Alignment alignement) {
    // Comments may hold several lines; the breaks become spaces before the text is measured, so
    // the width that is cut is the width of the single line drawn.
    QString uneLigne = texte;
    uneLigne.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString coupe = p->fontMetrics().elidedText(uneLigne, Qt::ElideRight, zone.width());
    p->drawText(zone, int(alignement | Qt::AlignVCenter | Qt::TextSingleLine), coupe);
}

// The visible part of a header row. mouseReleaseEvent tests clicks against the same rectangle, so
// the margins around it do not react.
QRect fondEntete(const QRect& r) { return r.adjusted(8, 6, -8, -2); }

}  // namespace

// --- Model -------------------------------------------------------------------------------------

void ModeleListePatients::definir(std::shared_ptr<const ListePartagee<GroupePatient>> donnees,
                                  ListePartagee<EntreePatients> entrees, bool parJour) {
    // The reset brackets every change of member, so no view reads a new entry count beside old
    // entries.
    beginResetModel();
    // The new entries point into the new list; the old list goes only once they are gone.
    entrees_ = std::move(entrees);
    remettre(entrees_.size());
    donnees_ = std::move(donnees);
    parJour_ = parJour;
    // Entries set this way belong to no numbered result. A later followed result names a non-zero
    // `depuis`, which cannot match 0, so it goes through a full reset too.
    numero_ = 0;
    endResetModel();
}

// Replaces only the changed rows when the result was made from the one now shown, under the same
// grouping. With result 7 shown, a result 8 made from 7 is followed; a result 9 made from 8 is
// not, because its replacements count from rows the model never had, and everything is reset.
void ModeleListePatients::definir(std::shared_ptr<const ListePartagee<GroupePatient>> donnees,
                                  const ListePatientsCalculee& calcul, bool parJour) {
    if (calcul.depuis == 0 || calcul.depuis != numero_ || parJour != parJour_) {
        definir(std::move(donnees), calcul.entrees, parJour);
        // Set after the full reset, which has just put the number back to 0; otherwise the next
        // result could not be followed.
        numero_ = calcul.numero;
        return;
    }
    // The replacements from the first to the last: the rows before the one being made are the new
    // entries, those after it the previous ones, shifted by what the replacements so far added.
    // The replaced entries point into the previous list, kept until the end; every other entry
    // into blocks both lists share.
    const auto precedentes = std::exchange(donnees_, std::move(donnees));
    // Both sets of entries stay alive while the rows move, as `entree` may be asked for a row from
    // either.
    anciennes_ = std::exchange(entrees_, calcul.entrees);
    numero_ = calcul.numero;
    // Says whether an old and a new row show the same thing. A rebuilt block holds equal patients
    // and quotes at new addresses, so the pointed values are compared and not just the pointers;
    // two null pointers are equal, one null is not. The entry's own operator== would compare
    // addresses.
    deplacer(calcul.remplacements, entrees_.size(), [this](qsizetype avant, qsizetype apres) {
        const EntreePatients& a = anciennes_.at(avant);
        const EntreePatients& b = entrees_.at(apres);
        const auto memes = [](const auto* x, const auto* y) { return x == y || (x && y && *x == *y); };
        return a.genre == b.genre && a.libelle == b.libelle && a.nombre == b.nombre && a.nomAffiche == b.nomAffiche &&
               memes(a.patient, b.patient) && memes(a.devis, b.devis);
    });
    // The old entries go here, before `precedentes` releases at the end of the function the list
    // they point into.
    anciennes_ = {};
}

// Finds the entry for a row as the views count them at this moment: in the middle of a replacement
// that can be a previous entry. Any row out of range gives null, including the -1 of an invalid
// index, which cibleSous and mettreCurseur rely on.
const EntreePatients* ModeleListePatients::entree(int ligne) const {
    if (ligne < 0 || ligne >= lignesVues()) return nullptr;
    const auto [j, precedente] = place(ligne);
    const ListePartagee<EntreePatients>& entrees = precedente ? anciennes_ : entrees_;
    return j >= 0 && j < entrees.size() ? &entrees[j] : nullptr;
}

int ModeleListePatients::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lignesVues()); }

QVariant ModeleListePatients::data(const QModelIndex& index, int role) const {
    const EntreePatients* e = entree(index.row());
    if (!e) return {};
    // A screen reader is told all that the line shows, not only whose it is.
    if (role == Qt::AccessibleTextRole) return texteLuEntree(*e, QDate::currentDate(), AppLocalizations::actif());
    if (role != Qt::DisplayRole) return {};
    switch (e->genre) {
    case GenreEntree::entete:
        return e->libelle;
    case GenreEntree::devis:
        // In the day grouping the entry has no patient, so the name stored with the entry is used.
        return e->patient ? nomAffiche(*e->patient) : e->nomAffiche;
    case GenreEntree::vide:
        return {};
    }
    return {};
}

// Walks all the entries and announces each matching row by itself, so the cost follows the length
// of the list; callers first check that something really changed.
void ModeleListePatients::rafraichirLignes(const std::function<bool(const EntreePatients&)>& concernee) {
    int i = 0;
    for (const EntreePatients& e : entrees_) {
        if (concernee(e)) emit dataChanged(index(i), index(i));
        ++i;
    }
}

// Two rows may need painting: the one that was dimmed and the one that becomes so. Going from 12
// to 0 repaints quote 12 at full strength, 0 standing for no drag.
void ModeleListePatients::definirDevisGlisse(qint64 devisId) {
    if (devisGlisse_ == devisId) return;
    const qint64 ancien = devisGlisse_;
    devisGlisse_ = devisId;
    rafraichirLignes([&](const EntreePatients& e) {
        return e.devis && (e.devis->id == ancien || e.devis->id == devisId);
    });
}

// Called at each mouse move of a drag, so the early return matters: the entries are walked only
// when the pointer passes to another target.
void ModeleListePatients::definirPatientSurvole(qint64 patientId) {
    if (patientSurvole_ == patientId) return;
    const qint64 ancien = patientSurvole_;
    patientSurvole_ = patientId;
    rafraichirLignes([&](const EntreePatients& e) {
        return e.genre == GenreEntree::entete && e.patient && (e.patient->id == ancien || e.patient->id == patientId);
    });
}

// --- Delegate ----------------------------------------------------------------------------------

QSize DeleguePatients::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // All kinds of row have the same height. The view's uniform item sizes depend on it.
    return {400, kHauteurLigne};
}

// The save and restore keep the faded opacity, fonts and pens of one row from reaching the next
// one painted.
void DeleguePatients::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* modele = qobject_cast<const ModeleListePatients*>(index.model());
    const EntreePatients* e = modele ? modele->entree(index.row()) : nullptr;
    if (!e) return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    switch (e->genre) {
    case GenreEntree::entete:
        // 0 means that no patient is under the drag, so it is ruled out before the ids are
        // compared.
        peindreEntete(p, option, *e, modele->parJour(),
                      e->patient && modele->patientSurvole() != 0 && e->patient->id == modele->patientSurvole());
        break;
    case GenreEntree::devis:
        if (e->devis && e->devis->id == modele->devisGlisse()) p->setOpacity(0.35);
        peindreDevis(p, option, *e, modele->parJour());
        break;
    case GenreEntree::vide:
        peindreVide(p, option);
        break;
    }
    // Drawn last, so that the row's own background does not cover the focus mark.
    dessinerFocusElement(*p, option);
    p->restore();
}

void DeleguePatients::peindreEntete(QPainter* p, const QStyleOptionViewItem& o, const EntreePatients& e, bool parJour,
                                    bool survole) const {
    const SchemaCouleurs& s = schema();
    const QRect fond = fondEntete(o.rect);
    p->setPen(Qt::NoPen);
    p->setBrush(survole ? s.conteneurPrimaire : s.conteneurSurfaceHaut);
    p->drawRoundedRect(fond, 8, 8);
    const bool cliquable = !parJour && e.patient;
    // The hover tint gives way to the drop target's colour, and a day header has none since
    // clicking it does nothing.
    if (cliquable && (o.state & QStyle::State_MouseOver) && !survole) {
        p->setBrush(avecOpacite(s.surSurface, 0.05));
        p->drawRoundedRect(fond, 8, 8);
    }

    const QColor encre = survole ? s.surConteneurPrimaire : s.surSurface;
    // The text stops 8 pixels before the delete button when there is one, else 8 pixels before the
    // edge of the background.
    const int finTexte = cliquable ? boutonSupprimer(o.rect).left() - 8 : fond.right() - 8;
    QRect zone(o.rect.left() + kMarge, fond.top(), qMax(0, finTexte - o.rect.left() - kMarge), fond.height());

    QString compte;
    int largeurCompte = 0;
    QFont petite = styles::corpsPetit();
    // A patient without quotes shows no count here; the empty row under the header says it.
    if (e.nombre > 0) {
        compte = AppLocalizations::actif().nbDevisPatient(e.nombre);
        largeurCompte = QFontMetrics(petite).horizontalAdvance(compte) + 12;
    }
    p->setFont(police(14, 700));
    p->setPen(encre);
    // The name takes what the count leaves; the count follows the name as drawn.
    const int place = qMax(40, zone.width() - largeurCompte);
    // With a zone 300 wide and a count that takes 72 with its gap, the name may use 228. A name
    // 100 wide then counts as 102 and the quote count starts at 114, right after it, not at the
    // far edge. The name is given at least 40 pixels however long the count is.
    const int largeurNom = qMin(p->fontMetrics().boundingRect(e.libelle).width() + 2, place);
    texteLigne(p, QRect(zone.left(), zone.top(), place, zone.height()), e.libelle, Qt::AlignLeft);
    if (!compte.isEmpty()) {
        p->setFont(petite);
        p->setPen(survole ? s.surConteneurPrimaire : s.surSurfaceVariante);
        const int x = zone.left() + largeurNom + 12;
        texteLigne(p, QRect(x, zone.top(), qMax(0, zone.right() - x), zone.height()), compte, Qt::AlignLeft);
    }
    if (cliquable) dessinerIcone(p, boutonSupprimer(o.rect), QStringLiteral("corbeille"), 18, s.surSurfaceVariante);
}

// Needs an entry whose `devis` is set. The cells are filled in the order of `titres`, with the
// same `colonnes` and the same alignments as the column header row.
void DeleguePatients::peindreDevis(QPainter* p, const QStyleOptionViewItem& o, const EntreePatients& e,
                                   bool parJour) const {
    const SchemaCouleurs& s = schema();
    const Devis& d = *e.devis;
    if (o.state & QStyle::State_MouseOver) p->fillRect(o.rect.adjusted(8, 0, -8, 0), avecOpacite(s.surSurface, 0.04));
    p->fillRect(QRect(o.rect.left() + kMarge, o.rect.bottom(), o.rect.width() - 2 * kMarge, 1),
                avecOpacite(s.contourVariante, 0.6));

    const Colonnes c = colonnes(o.rect, parJour);
    const QFont petite = styles::corpsPetit();
    p->setFont(petite);
    p->setPen(s.surSurface);
    // The group header already gives the day or the patient, so the first cell shows the other of
    // the two.
    texteLigne(p, c.cellules[0], parJour ? e.nomAffiche : formaterDate(d.dateRdv), Qt::AlignLeft);

    p->setFont(police(14, 600));
    texteLigne(p, c.cellules[1], formaterCentimes(d.montantDevis), Qt::AlignRight);

    p->setFont(petite);
    // 0 minutes counts as no estimate and shows a dash; 45 shows "45 min".
    texteLigne(p, c.cellules[2],
               d.tempsEstimeMin == 0 ? QStringLiteral("—") : QString::number(d.tempsEstimeMin) + QStringLiteral(" min"),
               Qt::AlignRight);
    const QString actes = libellesActes(d.actes);
    texteLigne(p, c.cellules[3], actes.isEmpty() ? QStringLiteral("—") : actes, Qt::AlignLeft);
    const InfoStatut statut = infoStatut(d.statut());
    p->setPen(statut.couleur);
    texteLigne(p, c.cellules[4], statut.libelle, Qt::AlignLeft);
    p->setPen(s.surSurfaceVariante);
    texteLigne(p, c.cellules[5], d.commentaires, Qt::AlignLeft);

    dessinerIcone(p, c.menu, QStringLiteral("points"), 20, s.surSurfaceVariante);
}

void DeleguePatients::peindreVide(QPainter* p, const QStyleOptionViewItem& o) const {
    QFont italique = styles::corpsPetit();
    italique.setItalic(true);
    p->setFont(italique);
    p->setPen(schema().surSurfaceVariante);
    texteLigne(p, o.rect.adjusted(kMarge + 8, 0, -kMarge, 0), AppLocalizations::actif().nbDevisPatient(0), Qt::AlignLeft);
}

bool DeleguePatients::helpEvent(QHelpEvent* e, QAbstractItemView* vue, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    const auto* modele = qobject_cast<const ModeleListePatients*>(index.model());
    const EntreePatients* x = modele ? modele->entree(index.row()) : nullptr;
    // The tooltip appears only where a click would delete: on the button of a patient header, not
    // on a day header. Everything else goes to the base class.
    if (e->type() == QEvent::ToolTip && x && x->genre == GenreEntree::entete && x->patient && !modele->parJour() &&
        boutonSupprimer(option.rect).contains(e->pos())) {
        QToolTip::showText(e->globalPos(), infobulleTexteBrut(AppLocalizations::actif().supprimer()), vue);
        return true;
    }
    return QStyledItemDelegate::helpEvent(e, vue, option, index);
}

// --- View --------------------------------------------------------------------------------------

VueListePatients::VueListePatients(QWidget* parent) : QListView(parent), modele_(new ModeleListePatients(this)) {
    exposerLignesAffichees(this);
    setObjectName(QStringLiteral("listePatients"));
    setModel(modele_);
    setItemDelegate(new DeleguePatients(this));
    setUniformItemSizes(true);
    // Nothing is ever selected, but the view still has a current index, and keyPressEvent acts on
    // that.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // defilerAuBord adds pixels to the scroll bar's value, so the bar must count in pixels and not
    // in rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Moves must arrive with no button held too, for mettreCurseur to update the pointer's shape.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kHauteurLigne / 2);
    // About sixty steps a second. suivreGlisse starts the timer, so it does not run outside a
    // drag.
    minuterieBord_.setInterval(16);
    connect(&minuterieBord_, &QTimer::timeout, this, [this] { defilerAuBord(); });
}

// Skips QListView's version on purpose: that one also schedules a new layout of the items. Rows
// all have one height, so a repaint is enough, and a drag announces changed rows often.
void VueListePatients::dataChanged(const QModelIndex& debut, const QModelIndex& fin, const QList<int>& roles) {
    QAbstractItemView::dataChanged(debut, fin, roles);
}

// Only remembers the row and the point; the action waits for the release. The base class is not
// called, so its own press handling does not run. The row is held by a persistent index, which
// follows it if rows are inserted or removed before the release.
void VueListePatients::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (glisse_ || e->button() != Qt::LeftButton) return;
    appui_ = indexAt(e->position().toPoint());
    pointAppui_ = e->position().toPoint();
}

void VueListePatients::mouseMoveEvent(QMouseEvent* e) {
    const QPoint point = e->position().toPoint();
    // Kept for wheelEvent and defilerAuBord, which must find the target under a pointer that has
    // not moved.
    dernierPoint_ = point;
    if (glisse_) {
        suivreGlisse(point);
        return;
    }
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 4
    // down starts the drag.
    if ((e->buttons() & Qt::LeftButton) && appui_.isValid() &&
        (point - pointAppui_).manhattanLength() >= QApplication::startDragDistance()) {
        const EntreePatients* x = modele_->entree(appui_.row());
        // Only the quote rows of the patient grouping can be dragged: they hold their patient.
        if (x && x->genre == GenreEntree::devis && x->patient && !modele_->parJour()) {
            commencerGlisse(*x, point);
            return;
        }
        // The press is forgotten once the pointer has gone too far on a row that cannot be
        // dragged, so its release is no longer a click.
        appui_ = QPersistentModelIndex();
    }
    mettreCurseur(point);
}

void VueListePatients::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    const QPoint point = e->position().toPoint();
    if (glisse_) {
        // During a drag the other buttons are ignored; only releasing the left one drops the
        // quote.
        if (e->button() == Qt::LeftButton) finirGlisse(&point);
        return;
    }
    if (e->button() != Qt::LeftButton || !appui_.isValid()) return;
    const QModelIndex index = indexAt(point);
    // A click needs the press and the release on the same row.
    const bool memeLigne = index.isValid() && index.row() == appui_.row();
    appui_ = QPersistentModelIndex();
    if (!memeLigne) return;
    const EntreePatients* x = modele_->entree(index.row());
    if (!x) return;
    const QRect r = visualRect(index);
    if (x->genre == GenreEntree::entete && x->patient && !modele_->parJour()) {
        // Copied because the callback may lead to a new delivery, which would free the patient `x`
        // points to. The quote below is copied for the same reason.
        const Patient patient = *x->patient;
        // The button lies inside the header's background, so it is tested first; otherwise its
        // clicks would open the header's action.
        if (boutonSupprimer(r).contains(point)) {
            if (surSupprimerPatient) surSupprimerPatient(patient);
        } else if (fondEntete(r).contains(point)) {
            if (surEntete) surEntete(patient);
        }
    } else if (x->genre == GenreEntree::devis) {
        if (colonnes(r, modele_->parJour()).menu.contains(point)) {
            ouvrirMenuDevis(index.row(), point);
        } else {
            const Devis devis = *x->devis;
            if (surDevis) surDevis(devis);
        }
    }
}

// Swallows the second press of a double click. The first release has already cleared the pressed
// row, so the second release finds none and the action runs once.
void VueListePatients::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

void VueListePatients::ouvrirMenuDevis(int ligne, const QPoint& pointVue) {
    const EntreePatients* x = modele_->entree(ligne);
    if (!x || x->genre != GenreEntree::devis) return;
    // The menu outlives this function, since `popup` returns at once. The actions hold copies,
    // because the entries may have been replaced by the time one is chosen.
    const Devis devis = *x->devis;
    const AppLocalizations l = AppLocalizations::actif();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuDevis"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VueListePatients> moi = this;
    menu->addAction(l.modifier(), this, [moi, devis] {
        if (moi && moi->surDevis) moi->surDevis(devis);
    });
    // What a drag of the row carries, where the row can be dragged (grouped by patient): the way to
    // another patient without the mouse.
    if (x->patient) {
        // The same three values as commencerGlisse puts together, so the receiver can treat both
        // ways of moving a quote alike.
        const DevisGlisse deplace{devis, *x->patient, x->nombre};
        menu->addAction(l.deplacerDevisTitre(), this, [moi, deplace] {
            if (moi && moi->surDeplacerDevis) moi->surDeplacerDevis(deplace);
        });
    }
    menu->addAction(l.supprimer(), this, [moi, devis] {
        if (moi && moi->surSupprimerDevis) moi->surSupprimerDevis(devis);
    });
    menu->popup(viewport()->mapToGlobal(pointVue));
}

void VueListePatients::keyPressEvent(QKeyEvent* e) {
    if (glisse_ && e->key() == Qt::Key_Escape) {
        // No drop point: the drag ends without calling surDepot.
        finirGlisse(nullptr);
        e->accept();
        return;
    }
    const QModelIndex index = currentIndex();
    const EntreePatients* x = index.isValid() ? modele_->entree(index.row()) : nullptr;
    const bool entree = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool menu = e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier);
    // The key is consumed even on a row with no action, such as a day header or the empty line.
    if (x && entree) {
        // Enter does what a click on the row does.
        e->accept();
        if (x->genre == GenreEntree::entete && x->patient && !modele_->parJour()) {
            const Patient patient = *x->patient;
            if (surEntete) surEntete(patient);
        } else if (x->genre == GenreEntree::devis) {
            const Devis devis = *x->devis;
            if (surDevis) surDevis(devis);
        }
        return;
    }
    if (x && e->matches(QKeySequence::Delete)) {
        // What the row's menu Delete, or a header's delete button, does.
        e->accept();
        if (x->genre == GenreEntree::devis && x->devis) {
            const Devis devis = *x->devis;
            if (surSupprimerDevis) surSupprimerDevis(devis);
        } else if (x->genre == GenreEntree::entete && x->patient && !modele_->parJour()) {
            const Patient patient = *x->patient;
            if (surSupprimerPatient) surSupprimerPatient(patient);
        }
        return;
    }
    if (x && menu) {
        e->accept();
        if (x->genre == GenreEntree::devis) {
            const QRect r = visualRect(index);
            // There is no pointer position to use, so the menu opens at the row's own menu icon.
            ouvrirMenuDevis(index.row(), colonnes(r, modele_->parJour()).menu.center());
        }
        return;
    }
    QListView::keyPressEvent(e);
}

void VueListePatients::wheelEvent(QWheelEvent* e) {
    QListView::wheelEvent(e);
    // The wheel has moved the rows under a still pointer, so the target is looked up again.
    if (glisse_) suivreGlisse(dernierPoint_);
}

void VueListePatients::leaveEvent(QEvent* e) {
    QListView::leaveEvent(e);
    if (!glisse_) viewport()->unsetCursor();
}

// The caller has checked that the entry has a quote and a patient. Both are copied into `glisse_`,
// so the drag does not depend on the entries if a delivery arrives before it ends.
void VueListePatients::commencerGlisse(const EntreePatients& e, const QPoint& pointVue) {
    glisse_ = std::make_unique<DevisGlisse>(DevisGlisse{*e.devis, *e.patient, e.nombre});
    appui_ = QPersistentModelIndex();
    modele_->definirDevisGlisse(e.devis->id);
    if (apercu) {
        apercu_ = apercu(glisse_->devis, window());
        if (apercu_) {
            // The preview moves with the pointer, so it must let mouse events through to what lies
            // below.
            apercu_->setAttribute(Qt::WA_TransparentForMouseEvents);
            apercu_->adjustSize();
            apercu_->show();
            apercu_->raise();
        }
    }
    viewport()->setCursor(Qt::ClosedHandCursor);
    suivreGlisse(pointVue);
}

void VueListePatients::suivreGlisse(const QPoint& pointVue) {
    if (!glisse_) return;
    // Near the top or bottom edge the list scrolls by itself, held pointer or not.
    const int haut = -pointVue.y(), bas = pointVue.y() - (viewport()->height() - 1);
    const int sens = haut > -defilement_glisse::kBande ? -1 : bas > -defilement_glisse::kBande ? 1 : 0;
    sensBord_ = sens;
    // The clock and the remainder restart only when the timer was stopped. Doing it at each move
    // would lose the time gone since the last step and slow the scrolling while the pointer moves.
    if (sens != 0 && !minuterieBord_.isActive()) {
        depuisTic_.start();
        resteDefilement_ = 0;
        minuterieBord_.start();
    } else if (sens == 0) {
        minuterieBord_.stop();
    }

    // mapTo requires the preview's parent to be an ancestor of the viewport.
    if (apercu_) apercu_->move(viewport()->mapTo(apercu_->parentWidget(), pointVue));
    const Patient* cible = cibleSous(pointVue);
    modele_->definirPatientSurvole(cible ? cible->id : 0);
}

void VueListePatients::defilerAuBord() {
    if (!glisse_ || sensBord_ == 0) {
        minuterieBord_.stop();
        return;
    }
    const QPoint p = dernierPoint_;
    const int distance = sensBord_ < 0 ? -p.y() : p.y() - (viewport()->height() - 1);
    // The room the pointer has past this edge, up to the screen's edge.
    int place = defilement_glisse::kCourseMax;
    if (const QScreen* ecran = screen()) {
        const QRect zone = ecran->geometry();
        const QPoint haut = viewport()->mapToGlobal(QPoint(0, 0));
        place = sensBord_ < 0 ? haut.y() - zone.top() : zone.bottom() - (haut.y() + viewport()->height() - 1);
    }
    // By the time gone since the last step: a late tick scrolls as far as the missed ones would.
    const double ecoule = qBound(0.0, depuisTic_.restart() / 1000.0, 0.1);
    // Speed is in pixels per second, and the fraction is carried over. At 600 a tick of 16 ms adds
    // 9.6: the list moves 9 and keeps 0.6, then the next tick makes 10.2 and moves 10. Without the
    // remainder a slow scroll of under one pixel per tick would never move.
    resteDefilement_ += defilement_glisse::vitesse(distance, defilement_glisse::course(place)) * ecoule;
    const int pas = int(resteDefilement_);
    if (pas <= 0) return;
    resteDefilement_ -= pas;
    QScrollBar* barre = verticalScrollBar();
    barre->setValue(barre->value() + sensBord_ * pas);
    // The rows have moved under the pointer, so another header may now be the target.
    const Patient* cible = cibleSous(p);
    modele_->definirPatientSurvole(cible ? cible->id : 0);
}

// The target is looked up while `glisse_` is still set, as cibleSous gives null without it. Quote
// and target are then copied and all drag state is cleared before surDepot is called, so the
// callback finds the view at rest and may replace the list. A null `depot` cancels.
void VueListePatients::finirGlisse(const QPoint* depot) {
    if (!glisse_) return;
    minuterieBord_.stop();
    sensBord_ = 0;
    std::optional<Patient> cible;
    if (depot)
        if (const Patient* p = cibleSous(*depot)) cible = *p;
    const DevisGlisse glisse = *glisse_;
    glisse_.reset();
    modele_->definirDevisGlisse(0);
    modele_->definirPatientSurvole(0);
    if (apercu_) apercu_->deleteLater();
    apercu_ = nullptr;
    viewport()->unsetCursor();
    if (cible && surDepot) surDepot(glisse, *cible);
}

// Only another patient's header accepts the drop; quote rows, empty lines and the space below the
// list give null.
const Patient* VueListePatients::cibleSous(const QPoint& pointVue) const {
    if (!glisse_ || modele_->parJour()) return nullptr;
    const QModelIndex index = indexAt(pointVue);
    const EntreePatients* x = modele_->entree(index.row());
    if (!x || x->genre != GenreEntree::entete || !x->patient) return nullptr;
    // The header of the quote's own patient refuses it.
    if (x->patient->id == glisse_->devis.patientId) return nullptr;
    return x->patient;
}

void VueListePatients::mettreCurseur(const QPoint& pointVue) {
    const EntreePatients* x = modele_->entree(indexAt(pointVue).row());
    const bool cliquable =
        x && (x->genre == GenreEntree::devis || (x->genre == GenreEntree::entete && x->patient && !modele_->parJour()));
    if (cliquable) viewport()->setCursor(Qt::PointingHandCursor);
    else viewport()->unsetCursor();
}

// --- Column header row -------------------------------------------------------------------------

EnteteColonnesPatients::EnteteColonnesPatients(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("enteteColonnes"));
    setFixedHeight(kHauteurEnteteColonnes);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void EnteteColonnesPatients::definirParJour(bool parJour) {
    parJour_ = parJour;
    update();
}

// A negative width means none was given and the whole widget is used. The early return avoids a
// repaint when the width is the same.
void EnteteColonnesPatients::definirLargeurUtile(int largeur) {
    if (largeurUtile_ == largeur) return;
    largeurUtile_ = largeur;
    update();
}

// The order must match the cells of `colonnes` and the alignments in paintEvent, which reads
// exactly six titles by position.
QStringList EnteteColonnesPatients::titres() const {
    const AppLocalizations l = AppLocalizations::actif();
    return {parJour_ ? l.colPatient() : l.enteteDate(), l.enteteMontant(), l.enteteTemps(), l.actes(), l.statut(),
            l.commentaires()};
}

QSize EnteteColonnesPatients::sizeHint() const { return {800, kHauteurEnteteColonnes}; }

void EnteteColonnesPatients::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int largeur = largeurUtile_ >= 0 ? qMin(largeurUtile_, width()) : width();
    // The cells come from the same function as the rows', computed for the usable width, so the
    // titles stay above their columns when the rows are narrower than this widget.
    const Colonnes c = colonnes(QRect(0, 0, largeur, height()), parJour_);
    const QStringList t = titres();
    p.setFont(police(12, 700));
    p.setPen(schema().surSurfaceVariante);
    const Qt::Alignment alignements[6] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight,
                                          Qt::AlignLeft, Qt::AlignLeft,  Qt::AlignLeft};
    for (int i = 0; i < 6; ++i) texteLigne(&p, c.cellules[i], t[i], alignements[i]);
}
