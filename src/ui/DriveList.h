#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>

// A drop-down list of the machine's drives: the mounted volumes that are
// ready, each shown by its root folder ("/" first, then the others by
// name; on Windows the drive letters, "C:\" and so on).
class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget *parent = nullptr);

    // The root folders offered, in the order shown.
    static QStringList readyDrives();

    // The root folder of the chosen drive.
    QString drive() const;
    // Chooses the drive that holds the given folder, if it is offered.
    void chooseDriveOf(const QString &folder);
};
