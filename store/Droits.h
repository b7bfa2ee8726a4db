#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

// The main-menu commands the sign-ins of the run have granted; a later sign-in only
// adds to them. Screens whose own buttons open what a command opens follow them.
class Droits : public QObject {
    Q_OBJECT
public:
    void accorder(const QStringList &captions);
    bool accorde(const QString &caption) const;

    // Captions compare without letter case and without accelerator marks.
    static QString comparable(const QString &caption);

signals:
    void changed();

private:
    QSet<QString> granted;
};
