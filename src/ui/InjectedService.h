#pragma once

#include <memory>
#include <utility>

// A window uses the service it was given (a test's fake), or else makes and
// owns the real one.
template <typename Owned, typename Interface, typename... Args>
Interface &serviceOr(Interface *given, std::unique_ptr<Interface> &own, Args &&...args)
{
    if (given)
        return *given;
    own = std::make_unique<Owned>(std::forward<Args>(args)...);
    return *own;
}
