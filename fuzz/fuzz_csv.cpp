// CSV import text: any bytes end in a table or an ErreurImport, nothing else.
#include "services/import_fichiers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray octets(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    try {
        (void)construireTableImport(lireCsvBrut(octets));
    } catch (const ErreurImport&) {
    }
    return 0;
}
