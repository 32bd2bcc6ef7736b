// The 3D exports under the input group family: inputs and groups keep their
// 3D state in the same record, so each is the input function of that name.
#include "orva.h"

// The handle is passed on unchecked, so which handles are accepted, and the last error set for a
// bad one, are those of ORVA_Input_Active3D; a plain input handle given here is treated as it
// would be there.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_Active3D(ORVA_HANDLE source, uint32_t enable) {
    return ORVA_Input_Active3D(source, enable);
}

// The answer is written through out by the input function; nothing is read or stored in this
// layer.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_IsActive3D(ORVA_HANDLE source, uint32_t* out) {
    return ORVA_Input_IsActive3D(source, out);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_BindListener3D(ORVA_HANDLE source, ORVA_HANDLE listener) {
    return ORVA_Input_BindListener3D(source, listener);
}

// Both halves of the pair reach the same input functions with the same handle, so a roll-off set
// through this family reads back through the input family and the other way round.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetRollOff3D(ORVA_HANDLE source, float rolloff) {
    return ORVA_Input_SetRollOff3D(source, rolloff);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetRollOff3D(ORVA_HANDLE source, float* rolloff) {
    return ORVA_Input_GetRollOff3D(source, rolloff);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetStrength3D(ORVA_HANDLE source, float strength) {
    return ORVA_Input_SetStrength3D(source, strength);
}

// Doppler gain is a setter and getter pair like roll-off, and both reach the input record through
// the unchanged handle.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetDopplerGain3D(ORVA_HANDLE source, float gain) {
    return ORVA_Input_SetDopplerGain3D(source, gain);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetDopplerGain3D(ORVA_HANDLE source, float* gain) {
    return ORVA_Input_GetDopplerGain3D(source, gain);
}

// Position, velocity and direction take three separate floats and pass them on in the same x, y, z
// order.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetPosition3D(ORVA_HANDLE source, float x, float y, float z) {
    return ORVA_Input_SetPosition3D(source, x, y, z);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetPosition3D(ORVA_HANDLE source, float* x, float* y, float* z) {
    return ORVA_Input_GetPosition3D(source, x, y, z);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetVelocity3D(ORVA_HANDLE source, float x, float y, float z) {
    return ORVA_Input_SetVelocity3D(source, x, y, z);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetVelocity3D(ORVA_HANDLE source, float* x, float* y, float* z) {
    return ORVA_Input_GetVelocity3D(source, x, y, z);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_Move3D(ORVA_HANDLE source, float x, float y, float z) {
    return ORVA_Input_Move3D(source, x, y, z);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetDirection3D(ORVA_HANDLE source, float x, float y, float z) {
    return ORVA_Input_SetDirection3D(source, x, y, z);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetDirection3D(ORVA_HANDLE source, float* x, float* y, float* z) {
    return ORVA_Input_GetDirection3D(source, x, y, z);
}

// The pointers are handed on as they are, so whether a null one leaves its value unchanged is
// decided by ORVA_Input_SetDistance3D.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetDistance3D(ORVA_HANDLE source, const float* reference, const float* maximum) {
    return ORVA_Input_SetDistance3D(source, reference, maximum);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetDistance3D(ORVA_HANDLE source, float* reference, float* maximum) {
    return ORVA_Input_GetDistance3D(source, reference, maximum);
}

// The three cone pointers likewise go on unchanged and in the same order, with inner before outer
// before the outer gain.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetCone3D(ORVA_HANDLE source, const float* inner, const float* outer, const float* outerGain) {
    return ORVA_Input_SetCone3D(source, inner, outer, outerGain);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetCone3D(ORVA_HANDLE source, float* inner, float* outer, float* outerGain) {
    return ORVA_Input_GetCone3D(source, inner, outer, outerGain);
}

// The flag is passed as a plain word; how values other than 0 and 1 are read is up to
// ORVA_Input_SetHeadRelative3D.
ORVA_EXPORT(uint32_t) ORVA_InputGroup_SetHeadRelative3D(ORVA_HANDLE source, uint32_t relative) {
    return ORVA_Input_SetHeadRelative3D(source, relative);
}

ORVA_EXPORT(uint32_t) ORVA_InputGroup_GetHeadRelative3D(ORVA_HANDLE source, uint32_t* relative) {
    return ORVA_Input_GetHeadRelative3D(source, relative);
}
