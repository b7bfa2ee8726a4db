#pragma once

#include <QLabel>

class Dataset;
class QAbstractScrollArea;

// A line over the bottom of a grid, shown while its dataset's rows are not current
// because the connection was lost: the rows read before stay, greyed, and a list that
// could not be read at all says so instead of looking empty.
class StaleNotice : public QLabel {
    Q_OBJECT
public:
    StaleNotice(Dataset &dataset, QAbstractScrollArea *grid);

    static inline const QString staleText =
        QStringLiteral("Lignes non à jour : la connexion à la base de données est perdue.");
    static inline const QString unreadText =
        QStringLiteral("La liste n'a pas pu être lue : la connexion à la base de données est perdue.");

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void place();

    Dataset &source;
    QAbstractScrollArea *grid;
};
