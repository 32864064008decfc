// The quote export from the quote list: asks where to save ("devis.csv" or "devis.xlsx"), writes
// the rows as shown off the interface thread, and ends with one notification, success or failure;
// a cancelled chooser ends silently. Nothing runs once the calling screen is gone.
#pragma once

#include "donnees/enregistrements.h"
#include "services/export_devis.h"

#include <QList>
#include <functional>

class QWidget;

void exporterDevis(QWidget* ecran, const ListePartagee<LigneDevis>& lignes, FormatExport format,
                   std::function<void()> fin = {});
