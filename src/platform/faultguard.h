#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class ActionListener;
class DialogProvider;

// Keeps exceptions out of Qt's frames. Every handler that Qt calls into the program's
// own code (a connected slot, an overridden event handler, a timer) runs through
// run() or a guard(), so an error ends only that handler: an out-of-range error is
// reported with a message box, every other error is dropped. Qt's clean-up is not
// written for exceptions passing through it, so they must stop here. As every action
// passes through here, its listeners learn where each action begins and ends.
class FaultGuard
{
public:
    static constexpr auto outOfRangeMessage = "An OutOfBounds Exception error has occurred!";

    explicit FaultGuard(DialogProvider &dialogs) : m_dialogs(dialogs) {}

    // Told of the outermost action only: one run inside another is part of it.
    void addActionListener(ActionListener &listener) { m_listeners.push_back(&listener); }

    // Reports the exception being handled; call inside a catch block.
    void reportCurrentException() noexcept;
    void reportOutOfRange() noexcept;

    template <typename Action> void run(Action &&action) noexcept
    {
        const ActionScope scope(*this);
        try {
            std::forward<Action>(action)();
        } catch (...) {
            reportCurrentException();
        }
    }

    // A slot for connect(): calls `handler` with the arguments it takes, guarded.
    template <typename Handler> auto guard(Handler handler)
    {
        return Guarded<Handler>{this, std::move(handler)};
    }

    // The same for a member function of `object`.
    template <typename Object, typename Method> auto guard(Object *object, Method method)
    {
        return guard(std::bind_front(method, object));
    }

private:
    // Marks one run as an action; only the outermost one tells the listeners.
    class ActionScope
    {
    public:
        explicit ActionScope(FaultGuard &faults) noexcept;
        ~ActionScope();
        ActionScope(const ActionScope &) = delete;
        ActionScope &operator=(const ActionScope &) = delete;

    private:
        FaultGuard &m_faults;
    };

    template <typename Handler> struct Guarded
    {
        FaultGuard *faults;
        Handler handler;

        // Only callable with arguments the handler takes, so that connect() can tell
        // how many of a signal's arguments to pass.
        template <typename... Args,
                  typename = std::enable_if_t<std::is_invocable_v<Handler &, Args...>>>
        void operator()(Args &&...args)
        {
            faults->run([&] { std::invoke(handler, std::forward<Args>(args)...); });
        }
    };

    DialogProvider &m_dialogs;
    std::vector<ActionListener *> m_listeners;
    int m_depth = 0;
};
