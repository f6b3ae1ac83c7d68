#ifndef RUNNINGPROCESSES_H
#define RUNNINGPROCESSES_H

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>

// The machine's processes as /proc shows them, for tests that look for the
// programs the launcher started.

struct RunningProcess
{
    qint64 pid;
    QStringList arguments;
};

inline QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The NUL-terminated entries of /proc/PID/cmdline or environ.
inline QList<QByteArray> nulSeparated(QByteArray raw)
{
    if (raw.endsWith('\0'))
        raw.chop(1);
    return raw.isEmpty() ? QList<QByteArray>() : raw.split('\0');
}

inline QString procFile(qint64 pid, const char *name)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name));
}

inline QList<qint64> allPids()
{
    QList<qint64> pids;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok)
            pids.append(pid);
    }
    return pids;
}

// Zombies have an empty command line, so they count as ended.
inline QList<RunningProcess> runningProcesses()
{
    QList<RunningProcess> found;
    for (qint64 pid : allPids()) {
        QStringList arguments;
        for (const QByteArray &argument : nulSeparated(readWholeFile(procFile(pid, "cmdline"))))
            arguments.append(QFile::decodeName(argument));
        if (!arguments.isEmpty())
            found.append({pid, arguments});
    }
    return found;
}

#endif // RUNNINGPROCESSES_H
