#pragma once

#include <functional>

/** A function tests install in place of a platform action (showing a dialog, starting a program,
    starting a drag), one per Tag type; empty in the product. Message thread only. */
template <typename Tag, typename Function>
struct KivTestHook
{
    static Function& installed()
    {
        static Function function;
        return function;
    }

    /** Installs the function for its lifetime. */
    class Scoped
    {
    public:
        explicit Scoped (Function function) { installed() = std::move (function); }
        ~Scoped() { installed() = nullptr; }
    };
};
