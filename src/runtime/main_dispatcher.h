#pragma once
// Runs work on the main thread (the thread of the event loop). Each shell implements it: the GTK
// shell posts into the GLib main loop, the headless shell into its own queue.

#include <functional>

namespace wf {

class MainDispatcher {
public:
    virtual ~MainDispatcher() = default;
    // Queues `work` to run on the main thread; callable from any thread.
    virtual void dispatch(std::function<void()> work) = 0;
};

}  // namespace wf
