#pragma once

#include "Journal.h"

#include <QDialog>

class Dataset;
class Droits;
class QTableWidget;

// "Historique": the changes of one record, newest first, each field's old and new value
// in the captions and the forms of its screen, with who made it, when and where.
class Historique : public QDialog {
    Q_OBJECT
public:
    Historique(const std::vector<Journal::Entree> &entries, const QString &table, const QString &caption,
               QWidget *parent = nullptr);

    QTableWidget *table() const { return grid; }

    // The history of the dataset's current record; a record not yet stored has none.
    static void montrer(Dataset &record, const QString &caption, QWidget *parent);
    // Gives a screen on the dataset's current record its "Historique": a button among its
    // own when it takes one, and Ctrl+H on any screen, under the right of that name.
    static void equiper(QDialog &screen, Dataset &record, const Droits &droits);

    // A value of the journal as the screens show it: amounts with three decimals, dates
    // day first.
    static QString affiche(const QVariant &value);
    // "Création", "Modification", "Suppression", or an event's name.
    static QString operation(const Journal::Entree &entry);

private:
    QTableWidget *grid;
};
