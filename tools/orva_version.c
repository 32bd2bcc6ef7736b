/* Prints the engine's version string, read from the library itself. */
#include <stdio.h>

#include "orva.h"

#if defined(_WIN32)
/* On Windows the wide-character entry point is used; neither form reads any arguments. */
int wmain(void)
#else
int main(void)
#endif
{
    char text[16];
    uint32_t version = 0;
    ORVA_INSTANCE* instance = ORVA_Initialize(0);
    if (!instance) {
        fprintf(stderr, "orva could not start\n");
        return 1;
    }
    /* Both the string and the numeric version must be reported. If either is missing, the engine's
       last error is printed and the program exits with 1. */
    if (!ORVA_GetVersionStringA(text, sizeof text - 1) || !ORVA_GetVersion(&version)) {
        fprintf(stderr, "orva did not report its version (last error %u)\n", (unsigned)ORVA_GetLastError());
        ORVA_CloseHandle(instance);
        return 1;
    }
    /* The numeric version is printed as eight zero-padded hex digits. */
    printf("orva %s (0x%08X)\n", text, (unsigned)version);
    ORVA_CloseHandle(instance);
    return 0;
}
