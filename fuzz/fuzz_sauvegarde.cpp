// The backup restore's decoder: any bytes end in a checked content or one of its two errors.
#include "donnees/erreur_base.h"
#include "donnees/sauvegarde_document.h"
#include "services/sauvegarde.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
    const QByteArray octets(reinterpret_cast<const char*>(donnees), qsizetype(taille));
    try {
        (void)lireContenuSauvegarde(decoderTexteSauvegarde(octets));
    } catch (const ErreurFichierSauvegarde&) {
    } catch (const ErreurBase&) {
    }
    return 0;
}
