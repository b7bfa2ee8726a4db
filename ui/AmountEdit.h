#pragma once

#include "CheckedEdit.h"
#include "ValueKind.h"

#include <QVariant>

// An amount field: three decimals grouped as "# ##0.000" while it is not being typed
// in, and a calculator for working an amount out.
class AmountEdit : public CheckedEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant amount READ amount WRITE setAmount NOTIFY amountChanged USER true)
public:
    explicit AmountEdit(QWidget *parent = nullptr);

    QVariant amount() const { return value; } // a double, or nothing
    void setAmount(const QVariant &amount);
    void setSign(AmountSign accepted) { sign = accepted; }
    void showCalculator();

signals:
    void amountChanged(const QVariant &amount);

protected:
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool takeText() override;
    QString rejection() const override;

private:
    QAction *calculatorAction;
    QString shownText() const;
    void display();

    QVariant value;
    QString refusal;
    AmountSign sign = AmountSign::any;
};

// Evaluates what a clerk types in the calculator: numbers, + - * /, parentheses.
std::optional<double> evaluateArithmetic(const QString &expression);
