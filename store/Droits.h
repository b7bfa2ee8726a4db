#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

// The main-menu commands the signed-in user is granted. A sign-in replaces them whole:
// nothing of the user before stays. Screens whose own buttons open what a command
// opens follow them.
class Droits : public QObject {
    Q_OBJECT
public:
    void attribuer(const QStringList &captions);
    bool accorde(const QString &caption) const;

    // Captions compare without letter case and without accelerator marks.
    static QString comparable(const QString &caption);

signals:
    void changed();

private:
    QSet<QString> granted;
};
