#pragma once

namespace wf {

// The cores this process may run on. std::thread::hardware_concurrency() counts every online core,
// also those a CPU affinity (taskset, a container's cpuset) keeps it off, and a pool sized by it
// crowds the allowed cores with threads that evict each other's decoder state from the caches.
unsigned usable_cores();

}  // namespace wf
