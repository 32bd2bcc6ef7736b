// The memory layer's start and teardown, run by instance creation and close.
#pragma once

namespace orva::memory {

// Counts one more start; the first start installs the default allocator
// unless the host installed its own.
void start();

// Counts one start less; the last one tears the default allocator down and,
// unless a custom allocator is installed, leaves the layer not ready.
void stop();

}  // namespace orva::memory
