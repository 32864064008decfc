// The layout check of the screen tests: looks at a shown window as a user would and lists what is
// wrong with it, and keeps its picture for people to look at.
//
//   test_vues::Fenetre f(QSize(1280, 720));  ...  show a screen or a dialog in it  ...
//   EXPECT_EQ(mise_en_page::problemes(&f.fenetre), QStringList()) << mise_en_page::capturer(&f.fenetre, "liste", "fr");
//
// A problem is one line naming the widget (its class, object name, text and place): a text of a
// label, button, tab, header section or group title that does not fit its widget (word-wrap aware)
// or that a parent cuts off; an open dialog whose card is not drawn; two visible controls that
// overlap; a text that a widget draws itself (a chart's, a list of bars', the objective bar's) cut
// by its band, its area or the side of its scrolling area, shortened, laid over another or below
// the smallest type; a figure of a table of figures cut in its cell or below the smallest type; a
// column beyond a list's width while no horizontal scroll bar is in sight; a calendar's weekday
// name wider than its column. Widgets covered by something opaque above them (the barrier of a dialog, a page laid
// over the window) are not looked at; texts in the cells of lists and tables may be elided, since
// they are the user's data.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace mise_en_page {

// The problems of `fenetre` (a shown top-level widget) as it is drawn now, after the pending
// layouts and deliveries have run. Empty when nothing is wrong.
QStringList problemes(QWidget* fenetre);

// The controls of `fenetre` that a screen reader finds without a name: a shown button, check box,
// field, drop-down, tab, list or table whose accessible name is empty, one line each naming the widget.
QStringList controlesSansNom(QWidget* fenetre);

// Saves the picture of `fenetre` as <ecran>_<langue>_<w>x<h>.png in the captures folder
// ($SORELVIN_CAPTURES, else build/captures) and returns the path (empty when it could not be saved).
QString capturer(QWidget* fenetre, const QString& ecran, const QString& langue);

// The folder the pictures go to (created when missing).
QString dossierCaptures();

}  // namespace mise_en_page
