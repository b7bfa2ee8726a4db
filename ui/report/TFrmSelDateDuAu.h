#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

class QCheckBox;
class DateEdit;
class QLabel;

// The period prompt of the reports: "Du:" and "Au :", both today each time it shows,
// and a "Solde Nul" choice for the reports that offer it.
class TFrmSelDateDuAu : public QDialog {
    Q_OBJECT
public:
    struct Options {
        bool au = true;        // false: one date, "Du:" is the as-of date
        bool soldeNul = false; // shows the "Solde Nul" check box
    };
    struct Periode {
        QDate du{};
        QDate au{};
        bool soldeNul = false;
    };

    explicit TFrmSelDateDuAu(QWidget *parent = nullptr) : TFrmSelDateDuAu(parent, Options()) {}
    TFrmSelDateDuAu(QWidget *parent, Options options);

    // The chosen period, or nothing when the prompt is cancelled.
    static std::optional<Periode> ask(QWidget *parent = nullptr) { return ask(parent, Options()); }
    static std::optional<Periode> ask(QWidget *parent, Options options);

    Periode periode() const;
    void setAuVisible(bool visible);
    void setSoldeNulVisible(bool visible);

    // The calendar of a date field, opened without blocking; it sets the field when a
    // day is picked.
    void showCalendar(DateEdit *field);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // "Valider": only with two dates that are dates.
    void accept() override;

private:
    DateEdit *addDateField(const QString &name);

    DateEdit *asDateDu;
    DateEdit *asDateAu;
    QLabel *labAu;
    QWidget *calendarAu;
    QCheckBox *soldeNul;
};
