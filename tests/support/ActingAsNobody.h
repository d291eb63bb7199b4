#pragma once

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// For the lifetime of a scope, the test acts with the rights of the
// unprivileged user "nobody" when it runs as root, since root may read and
// write whatever it likes; run as any other user, it changes nothing. Only
// the effective ids change, so the test takes its own rights back at the end.
class ActingAsNobody {
public:
    ActingAsNobody()
    {
        if (::geteuid() != 0)
            return;
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return;
        m_groupChanged = ::setegid(nobody->pw_gid) == 0;
        m_userChanged = ::seteuid(nobody->pw_uid) == 0;
    }
    ~ActingAsNobody()
    {
        if (m_userChanged)
            (void)::seteuid(0);
        if (m_groupChanged)
            (void)::setegid(0);
    }
    ActingAsNobody(const ActingAsNobody &) = delete;
    ActingAsNobody &operator=(const ActingAsNobody &) = delete;

    // Whether the test now lacks root's rights.
    bool unprivileged() const { return ::geteuid() != 0; }

private:
    bool m_groupChanged = false;
    bool m_userChanged = false;
};
