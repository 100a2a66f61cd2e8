// A seam: the one place a module asks for a collaborator it can be given another of (the system's
// files, boxes, libraries, the engine, or a single function such as the modal dialog runner). It answers the real one unless an override is installed;
// tests install theirs for a scope with ScopedOverride, which puts back what was there before.
//
// A Seam is constant-initialised (a function pointer and a null pointer), so it can be a
// namespace-scope object that is safe to use from other objects' constructors. The override is
// atomic: streaming threads read the seam while a test's thread may be swapping it.
#pragma once

#include <atomic>

namespace ostrel {

template <class Interface>
class Seam {
public:
    using RealFn = Interface& (*)();

    constexpr explicit Seam(RealFn real) : m_real(real) {}
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    // The override when one is installed, else the real one.
    Interface& Current() const {
        Interface* replacement = m_override.load();
        return replacement ? *replacement : m_real();
    }
    Interface& Real() const { return m_real(); }
    // Installs an override (null restores the real one); returns the previous override.
    Interface* Replace(Interface* replacement) { return m_override.exchange(replacement); }

private:
    RealFn m_real;
    std::atomic<Interface*> m_override{nullptr};
};

// A seam over one plain function (a dialog runner, a free-space check): Seam<R(Args...)>.
template <class R, class... Args>
class Seam<R(Args...)> {
public:
    using Function = R (*)(Args...);

    constexpr explicit Seam(Function real) : m_real(real) {}
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    Function Current() const {
        Function replacement = m_override.load();
        return replacement ? replacement : m_real;
    }
    R operator()(Args... args) const { return Current()(args...); }
    // Installs an override (null restores the real one); returns the previous override.
    Function Replace(Function replacement) { return m_override.exchange(replacement); }

private:
    Function m_real;
    std::atomic<Function> m_override{nullptr};
};

// Installs an override for the life of this object, then restores the previous one.
template <class Interface>
class ScopedOverride {
public:
    ScopedOverride(Seam<Interface>& seam, Interface& replacement)
        : m_seam(seam), m_previous(seam.Replace(&replacement)) {}
    ~ScopedOverride() { m_seam.Replace(m_previous); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Seam<Interface>& m_seam;
    Interface* m_previous;
};

template <class R, class... Args>
class ScopedOverride<R(Args...)> {
public:
    using Function = typename Seam<R(Args...)>::Function;
    ScopedOverride(Seam<R(Args...)>& seam, Function replacement) : m_seam(seam), m_previous(seam.Replace(replacement)) {}
    ~ScopedOverride() { m_seam.Replace(m_previous); }
    ScopedOverride(const ScopedOverride&) = delete;
    ScopedOverride& operator=(const ScopedOverride&) = delete;

private:
    Seam<R(Args...)>& m_seam;
    Function m_previous;
};

}  // namespace ostrel
