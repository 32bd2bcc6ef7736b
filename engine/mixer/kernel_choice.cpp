// Which kernel set an engine uses.
#include "mixer/kernels.h"
#include "samples/convert.h"

namespace orva::mixer {

namespace {

bool processor_has_sse() {
#if defined(__x86_64__) || defined(_M_X64)
    return true;  // part of the x86-64 baseline
#elif defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse");
#else
    return false;
#endif
}

}  // namespace

const KernelSet& choose_kernel_set() {
    if (samples::processor_vector_level() >= samples::VectorLevel::kAvx2) return avx2_kernels();
    return processor_has_sse() ? sse_kernels() : plain_kernels();
}

}  // namespace orva::mixer
