// What a screen reader is given of a list or table that may hold tens of thousands of rows: the
// rows on screen as its children, the whole row count, the current row and the column headers
// through the table interface. Qt's own interface makes every row a child, and a reader that walks
// the children of the focused row's parent (to say "row 3 of 50,000", to find the selection)
// then stops answering for minutes.
// A child index is a place among the rows on screen, so the focus that Qt announces with a row
// number is announced again, once the view has scrolled to it, with that place.
//   exposerLignesAffichees(vue);  // once, before the view is shown
#pragma once

class QAbstractItemView;

void exposerLignesAffichees(QAbstractItemView* vue);
