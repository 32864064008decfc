// What a screen reader is given of the dialogs shown inside the window and of the notifications:
// a dialog's card is a dialog named by its title; while it is open, the page beneath it and the
// dialogs under it say they are not showing (a reader that walks the window finds the dialog
// alone, not the screen it covers); a notification bar is a notification, which a reader speaks
// when it shows. The interfaces are installed with the theme, before any page exists, since Qt
// keeps the first interface it made for a widget.
//   annoncerCouverture(fenetre);  // after a dialog opened or closed in `fenetre`
#pragma once

class QWidget;

// Once the application exists (after Qt's own interfaces), before the first page is made.
void installerAccessibiliteDialogues();

// A notification bar: its interface is a notification named by `texte` (set before it shows).
void marquerNotification(QWidget* barre);
// Whether `w` lies beneath the topmost open dialog of its window: a piece of the window itself (a
// child of it or of its central widget) that is neither that dialog's barrier nor a notification.
bool sousUnDialogue(const QWidget* w);
// Whether `w` or one of its ancestors lies beneath the topmost open dialog.
bool couvertParUnDialogue(const QWidget* w);
// Tells the tree which pieces of `fenetre` have been covered or uncovered since the last call.
void annoncerCouverture(QWidget* fenetre);
// Says again that a notification bar shows (its text changed while it stayed on screen).
void annoncerNotification(QWidget* barre);
