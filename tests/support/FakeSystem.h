#pragma once

#include "platform/FileExistsTest.h"
#include "platform/ProgramLauncher.h"
#include "platform/Registry.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>

inline QString fromBytes(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

// A registry held in memory that behaves as the system's does (a value that
// does not fit the buffer fails, telling the size it needs) and logs every
// call, so tests can check which keys were opened, with what access, and
// that each was closed.
class FakeRegistry : public Registry {
public:
    struct Value {
        std::uint32_t type;
        QByteArray data;
    };

    // Values by "key path" and value name; a key may exist with no values.
    QMap<QString, QMap<QString, Value>> keys;
    // A faulty layer that reports success and more data than it was given
    // room for.
    bool overstatesLength = false;

    // "open <root> [<key>] <access> -> <handle or fail>",
    // "query <handle> [<value>]", "close <handle>".
    QStringList log;
    QSet<Key> openKeys;
    int opened = 0;
    int closed = 0;

    void setValue(const QString &key, const QString &name, std::uint32_t type, const QByteArray &data)
    {
        keys[key][name] = Value{type, data};
    }

    bool OpenKey(std::uint32_t root, const std::string &keyName, std::uint32_t access, Key &key) override
    {
        const QString name = fromBytes(keyName);
        QString entry = QStringLiteral("open %1 [%2] %3 -> ")
                            .arg(root, 0, 16)
                            .arg(name)
                            .arg(access, 0, 16);
        if (root != LocalMachine || !keys.contains(name)) {
            log << entry + QStringLiteral("fail");
            return false;
        }
        key = m_nextKey++;
        m_keyNames[key] = name;
        openKeys.insert(key);
        ++opened;
        log << entry + QString::number(key);
        return true;
    }

    bool QueryValue(Key key, const std::string &valueName, unsigned char *buffer, std::uint32_t bufferSize,
                    std::uint32_t &type, std::uint32_t &dataLength) override
    {
        const QString name = fromBytes(valueName);
        log << QStringLiteral("query %1 [%2]").arg(key).arg(name);
        if (!openKeys.contains(key))
            return false;
        const auto values = keys.value(m_keyNames.value(key));
        if (!values.contains(name))
            return false;
        const Value &value = values[name];
        type = value.type;
        dataLength = std::uint32_t(value.data.size());
        if (value.data.size() > qsizetype(bufferSize))
            return overstatesLength;
        std::memcpy(buffer, value.data.constData(), size_t(value.data.size()));
        return true;
    }

    void CloseKey(Key key) override
    {
        log << QStringLiteral("close %1").arg(key);
        openKeys.remove(key);
        ++closed;
    }

    // Keys whose open was asked for, in order, successful or not.
    QStringList keysAskedFor() const
    {
        QStringList names;
        for (const QString &entry : log) {
            if (entry.startsWith(QLatin1String("open "))) {
                const qsizetype from = entry.indexOf(QLatin1Char('[')) + 1;
                names << entry.mid(from, entry.lastIndexOf(QLatin1Char(']')) - from);
            }
        }
        return names;
    }

private:
    Key m_nextKey = 100;
    QMap<Key, QString> m_keyNames;
};

// Records what it was asked to start; starts nothing. A start succeeds when
// `succeeds` is set and there is something to start.
class RecordingLauncher : public ProgramLauncher {
public:
    bool succeeds = true;
    QStringList started; // "command <text>" or "program <path>"

    bool StartCommandLine(const std::string &commandLine) override
    {
        started << QStringLiteral("command ") + fromBytes(commandLine);
        return succeeds && !commandLine.empty();
    }
    bool StartProgram(const std::string &path) override
    {
        started << QStringLiteral("program ") + fromBytes(path);
        return succeeds && !path.empty();
    }
};

// Plain files by their full names; records each name asked about.
class FakeFileExistsTest : public FileExistsTest {
public:
    QStringList files;
    QStringList asked;

    bool PlainFileExists(const std::string &path) override
    {
        asked << fromBytes(path);
        return files.contains(fromBytes(path));
    }
};
