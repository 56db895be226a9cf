/*
 * Runs the application's main loop on a plain queue. Other threads add work or ask for an end
 * through dispatch, quit and quit_when, which change state under mutex_ and then notify wake_;
 * run() picks that state up on its own thread and does not hold the mutex while it calls out.
 * Windows and the menu are only recorded, so they can be queried later.
 */
#include "shell/headless/headless_shell.h"

namespace wf {

class HeadlessShell::Sink final : public PageEventSink {
public:
    explicit Sink(EventWriter write) : write_(std::move(write)) {}
    Status deliver(std::string_view event, const Json& payload) override {
        // Without a writer, events are dropped and count as delivered.
        return write_ ? write_(event, payload) : Status{};
    }

private:
    EventWriter write_;
};

HeadlessShell::HeadlessShell(std::unique_ptr<AppPaths> paths, EventWriter write_event)
    : paths_(std::move(paths)), sink_(std::make_shared<Sink>(std::move(write_event))) {}

HeadlessShell::~HeadlessShell() = default;

Status HeadlessShell::create_window(Application&, const WindowConfig& window) {
    std::scoped_lock lock(mutex_);
    windows_.insert(window.label);
    return {};
}

bool HeadlessShell::has_window(std::string_view label) const {
    std::scoped_lock lock(mutex_);
    return windows_.find(label) != windows_.end();
}

void HeadlessShell::dispatch(std::function<void()> work) {
    {
        std::scoped_lock lock(mutex_);
        queue_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void HeadlessShell::quit(int code) {
    {
        std::scoped_lock lock(mutex_);
        // The first code wins: after quit(3), a later quit(0) leaves the result at 3.
        if (!quit_requested_) exit_code_ = code;
        quit_requested_ = true;
    }
    wake_.notify_one();
}

void HeadlessShell::quit_when(std::function<bool()> finished) {
    {
        std::scoped_lock lock(mutex_);
        finished_ = std::move(finished);
    }
    wake_.notify_one();
}

void HeadlessShell::wake() {
    wake_.notify_one();
}

Status HeadlessShell::install_menu(const MenuBar& menu, MenuHandler handler) {
    std::scoped_lock lock(mutex_);
    menu_ = menu;
    menu_handler_ = std::move(handler);
    return {};
}

Status HeadlessShell::register_url_schemes(const std::vector<std::string>&) {
    return {};
}

Status HeadlessShell::focus_window(std::string_view label) {
    // has_window locks mutex_ itself, and the mutex is not recursive, so it must not be held here.
    if (!has_window(label)) return make_error("no window " + std::string(label));
    return {};
}

MenuBar HeadlessShell::installed_menu() const {
    std::scoped_lock lock(mutex_);
    return menu_;
}

void HeadlessShell::choose_menu_item(const std::string& id) {
    MenuHandler handler;
    {
        std::scoped_lock lock(mutex_);
        // Calling a copy after unlocking lets the handler use this shell again without a deadlock.
        handler = menu_handler_;
    }
    if (handler) handler(id);
}

int HeadlessShell::run(Application& app, std::function<void()> on_ready) {
    on_ready();
    if (on_running_) on_running_(app);
    std::unique_lock lock(mutex_);
    while (true) {
        // Tested before the queue, so work still waiting when a quit is seen does not run.
        if (quit_requested_) return exit_code_;
        if (queue_.empty()) {
            if (finished_) {
                auto finished = finished_;
                lock.unlock();
                const bool done = finished();
                lock.lock();
                // quit() may have come in while the mutex was free, and its code then takes
                // precedence over 0.
                if (done) return quit_requested_ ? exit_code_ : 0;
            }
            // The timeout has finished_ asked again about every 50 ms even when no notification
            // arrives.
            wake_.wait_for(lock, std::chrono::milliseconds(50));
            continue;
        }
        auto work = std::move(queue_.front());
        queue_.pop_front();
        // The work may itself call dispatch or quit, which lock mutex_.
        lock.unlock();
        work();
        lock.lock();
    }
}

}  // namespace wf
