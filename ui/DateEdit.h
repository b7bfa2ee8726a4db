#pragma once

#include <QDate>
#include <QLineEdit>
#include <QVariant>

// A date field that may be empty: typed as dd/mm/yyyy (or ddmmyyyy, dd/mm/yy),
// checked when the field is left, or picked from a calendar.
class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit DateEdit(QWidget *parent = nullptr);

    QVariant date() const { return value; } // a QDate, or nothing
    void setDate(const QVariant &date);
    void setCalendarTitle(const QString &title) { calendarTitle = title; }
    void showCalendar();

    // Reads what a clerk types; an invalid QDate when it is not a date.
    static QDate parse(const QString &text);

signals:
    void dateChanged(const QVariant &date);

protected:
    void changeEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *calendarAction;
    void takeText();

    QVariant value;
    QString calendarTitle = QStringLiteral("Sélection de la date");
};
