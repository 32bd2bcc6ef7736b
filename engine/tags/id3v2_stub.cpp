/*
 * Gives no ID3v2 tag object: the create call always returns null.
 */
#include "orva.h"
ORVA_EXPORT(ORVA_TAG*) ORVA_Tag_CreateID3V2(ORVA_INSTANCE*) { return nullptr; }
