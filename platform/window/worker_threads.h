#pragma once

namespace tavo::window {

// Keeps the address space the program reserves close to what it uses, and makes sure that
// Qt's painting never waits for a worker thread that cannot start. Call first thing in main(),
// before any thread starts:
//  - all threads share one malloc arena: glibc would reserve 64 MiB of address space for each
//    thread's own, which the few allocations off the main thread never use;
//  - threads get stacks of kStackBytes instead of the 8 MiB the stack limit gives;
//  - Qt's thread pool, across which Qt splits large image conversions and fills and then
//    waits for them, gets its few workers now, while there is room for them, and keeps them.
//    Qt 6.4 hands work to a new worker before it knows whether the worker started, and waits
//    for ever for work given to one that did not; with every worker running from the start, no
//    new one is ever needed.
// Returns false when not even one worker could start: a large conversion could then never end.
bool prepareWorkerThreads();

} // namespace tavo::window
