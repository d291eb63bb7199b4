#pragma once

#include <QHashFunctions>
#include <QString>

// What the system knows a file by, whatever path reaches it: two paths name
// the same file exactly when their identities are equal, through links,
// "..", doubled separators or hard links alike. Spelling cannot tell this:
// "a/../b" is not "b" when a is a link into another folder.
class FileIdentity {
public:
    // The identity of what path names, links followed; a null identity when
    // nothing is there (a link that leads nowhere included).
    static FileIdentity of(const QString &path);

    bool isNull() const { return !m_valid; }

    friend bool operator==(const FileIdentity &a, const FileIdentity &b)
    {
        return a.m_valid == b.m_valid && a.m_device == b.m_device && a.m_node == b.m_node
               && a.m_canonicalPath == b.m_canonicalPath;
    }
    friend bool operator!=(const FileIdentity &a, const FileIdentity &b) { return !(a == b); }
    friend size_t qHash(const FileIdentity &id, size_t seed = 0)
    {
        return qHashMulti(seed, id.m_device, id.m_node, id.m_canonicalPath);
    }

private:
    bool m_valid = false;
    // Where the system numbers its files (device and inode), those numbers;
    // elsewhere the path with every link and "." or ".." resolved.
    quint64 m_device = 0;
    quint64 m_node = 0;
    QString m_canonicalPath;
};
