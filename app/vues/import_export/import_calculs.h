// The import screens' texts, without widgets: field labels, column names of the drop-down lists,
// the preview's cells, and the run's sorting of lines into kept ones and duplicates.
#pragma once

#include "services/import_lignes.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class AppLocalizations;

// The field's label (also the preview's column title), without " *".
QString libelleChampImport(const AppLocalizations& l, ChampImport champ);
// A header as a drop-down entry: the header, or "Colonne 3" for an empty third header.
QString texteColonneImport(const QStringList& entetes, int colonne);
// A preview cell: the cell as the import reads it; dates that it reads written as "dd/MM/yyyy".
QString texteApercuImport(const QStringList& ligne, const MappageImport& mappage, ChampImport champ,
                          const QDate& aujourdhui);
// The mapped fields, in field order.
QList<ChampImport> champsMappes(const MappageImport& mappage);

// The run's sorting of lines, one line at a time: a line without names is passed over; a new key
// is kept; a known key is a duplicate that the caller asks about (or answers from the remembered
// answer) and settles with decider().
class TriLignesImport {
public:
    TriLignesImport(QList<LigneImport> lignes, QSet<QString> stockees)
        : lignes_(std::move(lignes)), connues_(std::move(stockees)) {}
    // Advances to the next duplicate; false when every line has been sorted.
    bool prochainDoublon();
    const LigneImport& doublon() const { return lignes_.at(position_); }
    // The current duplicate, kept or skipped.
    void decider(bool ajouter);
    const QList<LigneImport>& gardees() const { return gardees_; }
    qint64 doublonsIgnores() const { return ignores_; }

private:
    QList<LigneImport> lignes_;
    QSet<QString> connues_;
    QList<LigneImport> gardees_;
    qsizetype position_ = -1;
    QString cleCourante_;
    qint64 ignores_ = 0;
};
