// The null time values, exported as data so hosts can read them directly.
#include "orva.h"

namespace {

const ORVA_TIME kNullTime = {0, 0, -1.0};

}  // namespace

ORVA_EXPORT_DATA(const double) ORVA_TIMEDATANULL = 0.0;
ORVA_EXPORT_DATA(const ORVA_TIME* const) ORVA_TIMENULL = &kNullTime;
