// XLSX workbooks: any bytes end in a table or an ErreurImport, within the reader's bounds.
#include "services/import_fichiers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray octets(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    // Smaller bounds than the program's keep each run fast; the same checks are exercised.
    LimitesImport limites;
    limites.taillePartie = 8 * 1024 * 1024;
    limites.tailleTotale = 16 * 1024 * 1024;
    limites.cellules = 200000;
    try {
        (void)construireTableImport(lireXlsxBrut(octets, limites));
    } catch (const ErreurImport&) {
    }
    return 0;
}
