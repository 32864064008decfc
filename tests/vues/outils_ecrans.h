// Helpers that the list and patient screens' tests share: the active language and a shown window
// to put a screen in, as the root window would be, with the dialogs opened over it.
#pragma once

#include "commun/moteur_test.h"
#include "l10n/langue.h"
#include "vues/kit/dialogue.h"
#include "vues/kit/theme.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace test_ecrans {

inline void langue(const char* code) { catalogueActif().appliquer(QString::fromLatin1(code), {}); }

// A shown top-level window at a desktop size, in the program's theme. A screen is either put in
// its layout by mettre, or made a child and placed by the test: the window has a layout only once
// mettre is used, so that it never lays out a screen placed by hand.
struct Fenetre {
    QWidget fenetre;
    explicit Fenetre(QSize taille = QSize(1280, 800)) {
        static bool theme = false;
        if (!theme) {
            appliquerTheme(*qobject_cast<QApplication*>(QCoreApplication::instance()));
            theme = true;
        }
        fenetre.resize(taille);
        fenetre.setAutoFillBackground(true);
        fenetre.show();
    }
    ~Fenetre() {
        // Dialogs and pages left open go with the window.
        for (Dialogue* d : Dialogue::ouverts(&fenetre)) d->deleteLater();
    }
    template <typename T>
    T* mettre(T* ecran) {
        if (!fenetre.layout()) new QVBoxLayout(&fenetre);
        fenetre.layout()->setContentsMargins(0, 0, 0, 0);
        fenetre.layout()->addWidget(ecran);
        return ecran;
    }
    // The topmost open dialog of the window, or none.
    Dialogue* dialogue() const { return Dialogue::ouverts(const_cast<QWidget*>(&fenetre)).value(0); }
    QPushButton* boutonDialogue(int index) const {
        auto* d = qobject_cast<DialogueActions*>(dialogue());
        return d ? d->bouton(index) : nullptr;
    }
};

// What the window shows of `w` once its pending paints are done, as the screen holds it: the
// parts painted again over those kept (a widget's grab() draws it whole, afresh).
inline QImage ecranMontre(QWidget* w) {
    test::traiterEnAttente();
    QWidget* fenetre = w->window();
    const QRect zone(w->mapTo(fenetre, QPoint()), w->size());
    return fenetre->screen()->grabWindow(fenetre->winId()).toImage().copy(zone).convertToFormat(QImage::Format_RGB32);
}

}  // namespace test_ecrans
