#pragma once

#include <QString>

// The two roles a unit has in a pair. Every per-unit value is indexed by the role's
// number: 0 the master, 1 the slave.
enum class Role { Master = 0, Slave = 1 };

namespace unitrole {

constexpr Role of(int unit)
{
    return unit == 0 ? Role::Master : Role::Slave;
}

// "master" or "slave", as sentences and the command line write it.
inline QString name(Role role)
{
    return role == Role::Master ? QStringLiteral("master") : QStringLiteral("slave");
}

inline QString name(int unit)
{
    return name(of(unit));
}

// "Master" or "Slave", as captions and messages begin.
inline QString caption(Role role)
{
    return role == Role::Master ? QStringLiteral("Master") : QStringLiteral("Slave");
}

inline QString caption(int unit)
{
    return caption(of(unit));
}

} // namespace unitrole
