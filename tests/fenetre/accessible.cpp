// First: GLib's headers name members "signals", which Qt's headers define as a macro.
#include <atspi/atspi.h>

#include "accessible.h"

namespace fenetre {

namespace {
// The pointer held by the wrapper is untyped, so this cast is unchecked and callers must pass an
// AtspiAccessible or null.
AtspiAccessible* A(void* o) { return static_cast<AtspiAccessible*>(o); }

// Takes ownership of `t`: the text is copied into a QString, then released with g_free, which
// accepts null. A null answer from AT-SPI becomes a null QString, so callers need no test of their
// own.
QString texteGlib(gchar* t) {
    const QString s = t ? QString::fromUtf8(t) : QString();
    g_free(t);
    return s;
}

// Takes the pointer by reference so that it is null again afterwards. GLib expects a null GError
// before each call that can fail, and the loops below reuse one variable, so this must run between
// two calls.
void oublier(GError*& erreur) {
    if (erreur) g_error_free(erreur);
    erreur = nullptr;
}

// A text property of `a` read by the AT-SPI getter `lire`; empty when there is none.
QString proprieteTexte(AtspiAccessible* a, gchar* (*lire)(AtspiAccessible*, GError**)) {
    GError* erreur = nullptr;
    const QString s = texteGlib(lire(a, &erreur));
    oublier(erreur);
    return s;
}

// True only if all the listed states are held. The set is fetched once and tested locally, so the
// states come from one answer; an object that gives no state set counts as having none of them.
bool dansEtats(AtspiAccessible* a, std::initializer_list<AtspiStateType> etats) {
    AtspiStateSet* ensemble = atspi_accessible_get_state_set(a);
    if (!ensemble) return false;
    bool tous = true;
    for (AtspiStateType e : etats) tous = tous && atspi_state_set_contains(ensemble, e);
    g_object_unref(ensemble);
    return tous;
}

// Containers whose children are a model's rows: read as one control.
bool conteneurDeLignes(const QString& role) {
    // `chercher` still tests such a container against its filter but does not go down into it, so
    // a table of thousands of rows costs one visit instead of thousands of calls to the other
    // program.
    return role == roles::liste || role == roles::table || role == roles::arbre || role == roles::arbreTable ||
           role == roles::listeDeroulante || role == QStringLiteral("list box");
}
}  // namespace

// Copies share one AT-SPI object and each holds its own reference, which its destructor gives
// back.
Accessible::Accessible(const Accessible& autre) : objet_(autre.objet_) {
    if (objet_) g_object_ref(objet_);
}

Accessible& Accessible::operator=(const Accessible& autre) {
    // The new reference is taken before the old one is dropped. In a self-assignment with a count
    // of 1, the count goes 1, 2, 1; in the other order it would reach 0 and the object would be
    // destroyed while still in use.
    if (autre.objet_) g_object_ref(autre.objet_);
    if (objet_) g_object_unref(objet_);
    objet_ = autre.objet_;
    return *this;
}

Accessible::~Accessible() {
    if (objet_) g_object_unref(objet_);
}

bool Accessible::initialiser() {
    // The static local runs the lambda on the first call only, and later calls get the stored
    // answer, so a failed start is not tried again.
    static const bool pret = [] {
        // Only a negative result is a failure: atspi_init returns 1 when the library was already
        // initialised.
        if (atspi_init() < 0) return false;
        // The program runs under the sanitizers on a loaded machine: a call may wait a while.
        atspi_set_timeout(20000, 60000);
        return true;
    }();
    return pret;
}

// Walks the desktop's children, which are the applications on the accessibility bus, and returns
// the one whose process id is `pid`. The result is invalid if there is none yet, so a caller that
// has just started the program may have to ask again.
Accessible Accessible::application(qint64 pid) {
    if (!initialiser()) return {};
    AtspiAccessible* bureau = atspi_get_desktop(0);
    if (!bureau) return {};
    Accessible trouve;
    GError* erreur = nullptr;
    const int n = atspi_accessible_get_child_count(bureau, &erreur);
    oublier(erreur);
    // A failed count comes back as -1, so the loop does not run and the invalid wrapper is
    // returned.
    for (int i = 0; i < n && !trouve.valide(); ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(bureau, i, &erreur);
        oublier(erreur);
        if (!app) continue;
        if (qint64(atspi_accessible_get_process_id(app, &erreur)) == pid) {
            // Every read asks the program: no event loop keeps a cache current here.
            atspi_accessible_set_cache_mask(app, ATSPI_CACHE_NONE);
            // The reference from get_child_at_index passes to the wrapper, so only the other
            // branch releases it.
            trouve = Accessible(app);
        } else {
            g_object_unref(app);
        }
        oublier(erreur);
    }
    g_object_unref(bureau);
    return trouve;
}

QString Accessible::nom() const { return objet_ ? proprieteTexte(A(objet_), atspi_accessible_get_name) : QString(); }

QString Accessible::description() const { return objet_ ? proprieteTexte(A(objet_), atspi_accessible_get_description) : QString(); }

QString Accessible::role() const { return objet_ ? proprieteTexte(A(objet_), atspi_accessible_get_role_name) : QString(); }

// Gives each attribute as "key:value". A hash table has no defined order, so the list is sorted to
// make two readings comparable.
QStringList Accessible::attributs() const {
    QStringList liste;
    if (!objet_) return liste;
    GError* erreur = nullptr;
    GHashTable* table = atspi_accessible_get_attributes(A(objet_), &erreur);
    oublier(erreur);
    if (!table) return liste;
    GHashTableIter it;
    gpointer cle, valeur;
    g_hash_table_iter_init(&it, table);
    while (g_hash_table_iter_next(&it, &cle, &valeur))
        liste << QString::fromUtf8(static_cast<const char*>(cle)) + u':' + QString::fromUtf8(static_cast<const char*>(valeur));
    // Released only after the loop, since the keys and values read there belong to the table.
    g_hash_table_unref(table);
    liste.sort();
    return liste;
}

// Both states are required: VISIBLE alone can hold for an object that is not on screen, for
// instance inside a hidden parent.
bool Accessible::affiche() const { return objet_ && dansEtats(A(objet_), {ATSPI_STATE_SHOWING, ATSPI_STATE_VISIBLE}); }
bool Accessible::active() const { return objet_ && dansEtats(A(objet_), {ATSPI_STATE_ENABLED}); }
bool Accessible::focalise() const { return objet_ && dansEtats(A(objet_), {ATSPI_STATE_FOCUSED}); }
bool Accessible::focalisable() const { return objet_ && dansEtats(A(objet_), {ATSPI_STATE_FOCUSABLE}); }
bool Accessible::modal() const { return objet_ && dansEtats(A(objet_), {ATSPI_STATE_MODAL}); }
bool Accessible::selectionne() const { return objet_ && dansEtats(A(objet_), {ATSPI_STATE_SELECTED}); }
bool Accessible::deplie() const { return objet_ && dansEtats(A(objet_), {ATSPI_STATE_EXPANDED}); }
bool Accessible::coche() const {
    // Two calls, because one call with both states would require them together: a check box
    // reports CHECKED, a toggle button may report PRESSED.
    return objet_ && (dansEtats(A(objet_), {ATSPI_STATE_CHECKED}) || dansEtats(A(objet_), {ATSPI_STATE_PRESSED}));
}

// Screen coordinates, the same system that `enfantEn` expects. Without the component interface, or
// on failure, the rectangle is null.
QRect Accessible::etendue() const {
    if (!objet_) return {};
    AtspiComponent* composant = atspi_accessible_get_component_iface(A(objet_));
    if (!composant) return {};
    GError* erreur = nullptr;
    AtspiRect* r = atspi_component_get_extents(composant, ATSPI_COORD_TYPE_SCREEN, &erreur);
    oublier(erreur);
    QRect resultat;
    if (r) resultat = QRect(r->x, r->y, r->width, r->height);
    g_free(r);
    g_object_unref(composant);
    return resultat;
}

QString Accessible::texte() const {
    if (!objet_) return {};
    AtspiText* t = atspi_accessible_get_text_iface(A(objet_));
    if (!t) return {};
    GError* erreur = nullptr;
    // The end offset -1 means up to the end of the text.
    const QString s = texteGlib(atspi_text_get_text(t, 0, -1, &erreur));
    oublier(erreur);
    g_object_unref(t);
    return s;
}

namespace {
// One number of the object's value interface, through the given getter; none without the interface
// or when the call fails.
std::optional<double> lireValeur(void* objet, gdouble (*lire)(AtspiValue*, GError**)) {
    if (!objet) return std::nullopt;
    AtspiValue* v = atspi_accessible_get_value_iface(A(objet));
    if (!v) return std::nullopt;
    GError* erreur = nullptr;
    const double x = lire(v, &erreur);
    // The getter returns a plain number even when it fails, so the error alone tells a real 0 from
    // a failure. It must be read before `oublier` resets it to null.
    const bool ok = !erreur;
    oublier(erreur);
    g_object_unref(v);
    return ok ? std::optional<double>(x) : std::nullopt;
}
}  // namespace

std::optional<double> Accessible::valeur() const { return lireValeur(objet_, &atspi_value_get_current_value); }

std::optional<double> Accessible::valeurMax() const { return lireValeur(objet_, &atspi_value_get_maximum_value); }

bool Accessible::definirValeur(double x) const {
    if (!objet_) return false;
    AtspiValue* v = atspi_accessible_get_value_iface(A(objet_));
    if (!v) return false;
    GError* erreur = nullptr;
    // The call must both return true and leave no error for the change to count as done.
    const bool fait = atspi_value_set_current_value(v, x, &erreur) && !erreur;
    oublier(erreur);
    g_object_unref(v);
    return fait;
}

int Accessible::nombreEnfants() const {
    if (!objet_) return 0;
    GError* erreur = nullptr;
    const int n = atspi_accessible_get_child_count(A(objet_), &erreur);
    oublier(erreur);
    // AT-SPI answers -1 on failure; it is brought up to 0 so that callers can use the count as a
    // loop bound.
    return qMax(0, n);
}

// The count and the children are separate requests, and the program may change in between. A child
// that has gone comes back null and is skipped, so the list can be shorter than `nombreEnfants`,
// and positions in it may differ from AT-SPI indexes.
QList<Accessible> Accessible::enfants() const {
    QList<Accessible> liste;
    const int n = nombreEnfants();
    for (int i = 0; i < n; ++i) {
        GError* erreur = nullptr;
        AtspiAccessible* e = atspi_accessible_get_child_at_index(A(objet_), i, &erreur);
        oublier(erreur);
        if (e) liste << Accessible(e);
    }
    return liste;
}

Accessible Accessible::parent() const {
    if (!objet_) return {};
    GError* erreur = nullptr;
    AtspiAccessible* p = atspi_accessible_get_parent(A(objet_), &erreur);
    oublier(erreur);
    return p ? Accessible(p) : Accessible();
}

Accessible Accessible::enfantEn(QPoint ecran) const {
    if (!objet_) return {};
    AtspiComponent* composant = atspi_accessible_get_component_iface(A(objet_));
    if (!composant) return {};
    GError* erreur = nullptr;
    AtspiAccessible* e = atspi_component_get_accessible_at_point(composant, ecran.x(), ecran.y(), ATSPI_COORD_TYPE_SCREEN, &erreur);
    oublier(erreur);
    g_object_unref(composant);
    return e ? Accessible(e) : Accessible();
}

// The position of a name in this list is the action's AT-SPI index, which `agir` relies on. A name
// that cannot be read is therefore kept as an empty entry, not skipped.
QStringList Accessible::actions() const {
    QStringList noms;
    if (!objet_) return noms;
    AtspiAction* action = atspi_accessible_get_action_iface(A(objet_));
    if (!action) return noms;
    GError* erreur = nullptr;
    const int n = atspi_action_get_n_actions(action, &erreur);
    oublier(erreur);
    for (int i = 0; i < n; ++i) {
        noms << texteGlib(atspi_action_get_action_name(action, i, &erreur));
        oublier(erreur);
    }
    g_object_unref(action);
    return noms;
}

// Runs the first action whose name matches without regard to case: with names "Press" and
// "SetFocus", "setfocus" gives index 1. A null object has no actions, so it leaves at the index
// test before `objet_` is used.
bool Accessible::agir(const QString& nomAction) const {
    const QStringList noms = actions();
    int index = -1;
    for (int i = 0; i < noms.size() && index < 0; ++i)
        if (noms[i].compare(nomAction, Qt::CaseInsensitive) == 0) index = i;
    if (index < 0) return false;
    AtspiAction* action = atspi_accessible_get_action_iface(A(objet_));
    if (!action) return false;
    GError* erreur = nullptr;
    const bool fait = atspi_action_do_action(action, index, &erreur) && !erreur;
    oublier(erreur);
    g_object_unref(action);
    return fait;
}

bool Accessible::donnerFocus() const {
    if (!objet_) return false;
    AtspiComponent* composant = atspi_accessible_get_component_iface(A(objet_));
    if (!composant) return false;
    GError* erreur = nullptr;
    const bool fait = atspi_component_grab_focus(composant, &erreur) && !erreur;
    oublier(erreur);
    g_object_unref(composant);
    return fait;
}

// Depth-first search in which a parent comes before its children; the starting object itself is
// not tested. A child that is not shown is dropped with its whole subtree, even if something below
// it would match.
QList<Accessible> Accessible::chercher(const std::function<bool(const Accessible&)>& filtre, bool premierSeul) const {
    QList<Accessible> trouves;
    std::function<void(const Accessible&)> visiter = [&](const Accessible& noeud) {
        for (const Accessible& enfant : noeud.enfants()) {
            // Tested before each child at every level, so one match ends all the nested loops as
            // they unwind.
            if (premierSeul && !trouves.isEmpty()) return;
            if (!enfant.affiche()) continue;
            if (filtre(enfant)) trouves << enfant;
            if (!conteneurDeLignes(enfant.role())) visiter(enfant);
        }
    };
    if (objet_) visiter(*this);
    return trouves;
}

Accessible Accessible::trouver(const QString& role, const QString& nom) const {
    // An empty `nom` accepts any name. The role is compared first, which saves a call for the name
    // on objects of another role.
    const QList<Accessible> l = chercher([&](const Accessible& a) { return a.role() == role && (nom.isEmpty() || a.nom() == nom); }, true);
    return l.isEmpty() ? Accessible() : l.first();
}

Accessible Accessible::trouverCommencant(const QString& role, const QString& debut) const {
    const QList<Accessible> l = chercher([&](const Accessible& a) { return a.role() == role && a.nom().startsWith(debut); }, true);
    return l.isEmpty() ? Accessible() : l.first();
}

// Names of the objects that label this one, read through its LABELLED_BY relations; empty if it
// has none.
QStringList Accessible::etiquettes() const {
    QStringList noms;
    if (!objet_) return noms;
    GError* erreur = nullptr;
    GArray* relations = atspi_accessible_get_relation_set(A(objet_), &erreur);
    oublier(erreur);
    if (!relations) return noms;
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* r = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(r) == ATSPI_RELATION_LABELLED_BY)
            for (gint j = 0; j < atspi_relation_get_n_targets(r); ++j) {
                // The wrapper takes over the target's reference and releases it at the end of each
                // turn.
                Accessible cible(atspi_relation_get_target(r, j));
                noms << cible.nom();
            }
        g_object_unref(r);
    }
    // Frees the array's storage only; the relations in it were released one by one in the loop.
    g_array_free(relations, TRUE);
    return noms;
}

namespace {
// A count of the Table interface (-1 without it or on failure).
int compteTable(void* objet, gint (*compter)(AtspiTable*, GError**)) {
    if (!objet) return -1;
    AtspiTable* table = atspi_accessible_get_table_iface(static_cast<AtspiAccessible*>(objet));
    if (!table) return -1;
    GError* erreur = nullptr;
    const int n = compter(table, &erreur);
    // Kept before `oublier` clears the error, so that a failed call gives -1 and is not taken for
    // an empty table's 0.
    const bool echec = erreur != nullptr;
    oublier(erreur);
    g_object_unref(table);
    return echec ? -1 : n;
}
}  // namespace

int Accessible::colonnesTable() const { return compteTable(objet_, &atspi_table_get_n_columns); }

int Accessible::lignesTable() const { return compteTable(objet_, &atspi_table_get_n_rows); }

QString Accessible::enteteColonne(int colonne) const {
    if (!objet_) return {};
    AtspiTable* table = atspi_accessible_get_table_iface(A(objet_));
    if (!table) return {};
    GError* erreur = nullptr;
    const QString texte = texteGlib(atspi_table_get_column_description(table, colonne, &erreur));
    oublier(erreur);
    g_object_unref(table);
    return texte;
}

// Converts a child index of the table, which counts cells, into a row number. The result is -1
// without the table interface or on failure.
int Accessible::ligneDeLEnfant(int index) const {
    if (!objet_) return -1;
    AtspiTable* table = atspi_accessible_get_table_iface(A(objet_));
    if (!table) return -1;
    GError* erreur = nullptr;
    const int ligne = atspi_table_get_row_at_index(table, index, &erreur);
    const bool echec = erreur != nullptr;
    oublier(erreur);
    g_object_unref(table);
    return echec ? -1 : ligne;
}

// `maximum` limits the children examined, not the cells returned: with 1000 children, a maximum of
// 50 and 12 of the first 50 shown, 12 come back. This bounds the number of calls on a large model.
QList<Accessible> Accessible::cellulesAffichees(int maximum) const {
    QList<Accessible> cellules;
    const int n = qMin(nombreEnfants(), maximum);
    for (int i = 0; i < n; ++i) {
        GError* erreur = nullptr;
        AtspiAccessible* e = atspi_accessible_get_child_at_index(A(objet_), i, &erreur);
        oublier(erreur);
        if (!e) continue;
        Accessible c(e);
        if (c.affiche()) cellules << c;
    }
    return cellules;
}

JournalEvenements::JournalEvenements() {
    if (!Accessible::initialiser()) return;
    AtspiEventListener* e = atspi_event_listener_new(
        [](AtspiEvent* evenement, void* journal) { recevoir(evenement, journal); }, this, nullptr);
    for (const char* type : {"object:state-changed:focused", "object:text-caret-moved", "object:state-changed:showing"}) {
        GError* erreur = nullptr;
        atspi_event_listener_register(e, type, &erreur);
        oublier(erreur);
    }
    ecouteur_ = e;
}

// Deregisters the same three types as the constructor; the two lists must stay identical, or a
// type left registered could call back into a destroyed journal. If initialisation failed there is
// no listener to undo.
JournalEvenements::~JournalEvenements() {
    if (!ecouteur_) return;
    for (const char* type : {"object:state-changed:focused", "object:text-caret-moved", "object:state-changed:showing"}) {
        GError* erreur = nullptr;
        atspi_event_listener_deregister(static_cast<AtspiEventListener*>(ecouteur_), type, &erreur);
        oublier(erreur);
    }
    g_object_unref(ecouteur_);
}

// The callback owns the event, so both ways out free it.
void JournalEvenements::recevoir(void* e, void* j) {
    auto* evenement = static_cast<AtspiEvent*>(e);
    auto* journal = static_cast<JournalEvenements*>(j);
    const QString type = QString::fromUtf8(evenement->type);
    const bool focus = type.startsWith(QStringLiteral("object:state-changed:focused"));
    const bool montre = type.startsWith(QStringLiteral("object:state-changed:showing"));
    // Caret moves are left out of this test because their detail1 is the caret's offset, where 0
    // is a valid position at the start of the text.
    if ((focus || montre) && evenement->detail1 == 0) {  // a focus lost, a node hidden
        g_boxed_free(ATSPI_TYPE_EVENT, evenement);
        return;
    }
    QString quoi;
    if (evenement->source)
        quoi = proprieteTexte(evenement->source, atspi_accessible_get_role_name) + u' ' +
               proprieteTexte(evenement->source, atspi_accessible_get_name);
    // Entries are the kind, the role and the name, as in "focus push button OK". The last case
    // needs no test, as only three types are registered. An event without a source leaves just the
    // kind and its trailing space.
    journal->evenements_ << (focus ? QStringLiteral("focus ") : montre ? QStringLiteral("showing ") : QStringLiteral("caret ")) + quoi;
    g_boxed_free(ATSPI_TYPE_EVENT, evenement);
}

}  // namespace fenetre
