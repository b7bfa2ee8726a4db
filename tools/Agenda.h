#pragma once

#include "ListQuery.h"

#include <QDate>
#include <QWidget>

class DateEdit;
class Dataset;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QTableView;
class TDataFinance;

// The office agenda: a month calendar, the tasks of a day or a period filtered by
// urgency or verdict, and the commands that add, change and delete tasks.
class TFrmAGENDA : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAGENDA(TDataFinance &finance, QWidget *parent = nullptr);

    // The tasks of a period, with the condition of a "Filtre" entry; verdicts match
    // whatever their letter case.
    static ListQuery tasks(const QDate &du, const QDate &au, const QString &filtre);
    static const QStringList &filtres();

    QCalendarWidget *calendar() const { return calendrier; }
    QComboBox *filtre() const { return filtreBox; }
    DateEdit *du() const { return dateDu; }
    DateEdit *au() const { return dateAu; }
    QTableView *grid() const { return view; }

    void charger();
    void moisPrecedent();
    void moisSuivant();
    void ajouter();
    void modifier();
    void supprimer();

private:
    void jourChoisi();
    void showEditor();

    TDataFinance &finance;
    Dataset &agenda;
    QCalendarWidget *calendrier;
    QLabel *labMois;
    QLabel *labAnnee;
    DateEdit *dateDu;
    DateEdit *dateAu;
    QComboBox *filtreBox;
    QTableView *view;
};
