/*
 * An amount field and a small evaluator for arithmetic typed in its calculator. AmountEdit keeps
 * the amount in value, a double or an invalid QVariant, and display writes shownText into the
 * field. That text has three ungrouped decimals while the field has focus and uses Money::format
 * otherwise. CheckedEdit calls takeText to turn typed text into value through Money::typed and the
 * sign rule set by setSign. F4 or the trailing action opens a calculator that Arithmetic
 * evaluates, and an accepted result is written as text and committed as if typed.
 */
#include "AmountEdit.h"

#include "Money.h"

#include <QAction>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

namespace {

// Recursive descent over: sum := product (('+'|'-') product)*, product := factor
// (('*'|'/') factor)*, factor := number | '(' sum ')' | '-' factor.
class Arithmetic {
public:
    // Spaces are removed first, so "1 000 + 2" is read as "1000+2".
    explicit Arithmetic(QString text) : s(std::move(text)) { s.remove(u' '); }

    // A value counts only when sum has used the whole text. "2+3)" stops at the ")" and gives
    // nothing.
    std::optional<double> result()
    {
        const auto value = sum();
        return value && at == s.size() ? value : std::nullopt;
    }

private:
    // Operators are applied left to right as they are met, so "10-3-2" is (10-3)-2 = 5.
    std::optional<double> sum()
    {
        auto left = product();
        while (left && at < s.size() && (s[at] == u'+' || s[at] == u'-')) {
            const QChar op = s[at++];
            const auto right = product();
            if (!right)
                return std::nullopt;
            left = op == u'+' ? *left + *right : *left - *right;
        }
        return left;
    }
    std::optional<double> product()
    {
        auto left = factor();
        while (left && at < s.size() && (s[at] == u'*' || s[at] == u'/')) {
            const QChar op = s[at++];
            const auto right = factor();
            // Dividing by zero gives no value rather than infinity: "4/0" is refused.
            if (!right || (op == u'/' && *right == 0.0))
                return std::nullopt;
            left = op == u'*' ? *left * *right : *left / *right;
        }
        return left;
    }
    std::optional<double> factor()
    {
        // Unary minus recurses, so "--2" gives 2 and "-(1+2)" gives -3.
        if (at < s.size() && s[at] == u'-') {
            ++at;
            const auto v = factor();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (at < s.size() && s[at] == u'(') {
            ++at;
            const auto v = sum();
            if (!v || at >= s.size() || s[at] != u')')
                return std::nullopt;
            ++at;
            return v;
        }
        const qsizetype start = at;
        // A run of digits, "." and "," is cut out and left to Money::parse under the C locale. A
        // run that is empty, as after a lone "+", is passed to it too.
        while (at < s.size() && (s[at].isDigit() || s[at] == u'.' || s[at] == u','))
            ++at;
        return Money::parse(s.mid(start, at - start), QLocale::c());
    }

    QString s;
    qsizetype at = 0;
};

} // namespace

std::optional<double> evaluateArithmetic(const QString &expression)
{
    return Arithmetic(expression).result();
}

AmountEdit::AmountEdit(QWidget *parent) : CheckedEdit(parent)
{
    setAlignment(Qt::AlignRight);
    // The action sits at the trailing end of the line edit and opens the same calculator as F4.
    calculatorAction = addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QLineEdit::TrailingPosition);
    calculatorAction->setToolTip(QStringLiteral("Calculatrice (F4)"));
    connect(calculatorAction, &QAction::triggered, this, &AmountEdit::showCalculator);
}

void AmountEdit::setAmount(const QVariant &amount)
{
    // A null or invalid input clears the amount; anything else is stored as a double.
    const QVariant next = amount.isNull() || !amount.isValid() ? QVariant() : QVariant(amount.toDouble());
    const bool changed = next != value;
    if (!changed && hasFocus())
        return; // the same value again must not disturb what is being typed
    value = next;
    display();
    if (changed)
        emit amountChanged(value);
}

// While focused, the text uses the workstation's decimal sign without group separators. In a
// locale with a decimal comma, 1234.5 shows as "1234,500".
QString AmountEdit::shownText() const
{
    if (!value.isValid())
        return {};
    if (hasFocus())
        return QLocale().toString(value.toDouble(), 'f', 3).remove(QLocale().groupSeparator());
    return Money::format(value.toDouble());
}

void AmountEdit::display()
{
    setText(shownText());
}

bool AmountEdit::takeText()
{
    // A blank field is accepted and clears the amount.
    if (text().trimmed().isEmpty()) {
        setAmount({});
        return true;
    }
    // The amount as shown, in whatever grouping the workstation uses, is already taken.
    const bool shown = text() == shownText();
    const Money::Typed typed = shown ? Money::Typed{value.toDouble(), QString()} : Money::typed(text());
    // refusal takes Money::typed's reason. If the sign rule then refuses, for example 0 with
    // AmountSign::positive or -5 with AmountSign::notNegative, its own message replaces that
    // reason.
    refusal = typed.refusal;
    if (!typed.amount)
        return false;
    const double amount = *typed.amount;
    if ((sign == AmountSign::positive && amount <= 0) || (sign == AmountSign::notNegative && amount < 0)) {
        refusal = sign == AmountSign::positive ? QStringLiteral("Le montant doit être supérieur à zéro.")
                                               : QStringLiteral("Le montant ne peut pas être négatif.");
        return false;
    }
    // Text that is just the shown amount leaves value as it was, so no amountChanged is emitted.
    if (!shown)
        setAmount(amount);
    return true;
}

QString AmountEdit::rejection() const
{
    return refusal;
}

void AmountEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Text that was refused is kept as typed so it can be corrected. Anything else is redrawn
    // ungrouped, and everything is selected.
    if (!holdsRefusedText())
        display();
    selectAll();
}

void AmountEdit::focusOutEvent(QFocusEvent *event)
{
    CheckedEdit::focusOutEvent(event);
    // Grouped again once left, unless the clerk was kept in it to correct it.
    if (!hasFocus())
        display();
}

void AmountEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter takes the typed amount, where no field navigation has done it already.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !commitText())
        return;
    // F4 opens the calculator only on an editable field.
    if (event->key() == Qt::Key_F4 && !isReadOnly()) {
        showCalculator();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AmountEdit::showCalculator()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Calculatrice"));
    auto *expression = new QLineEdit(&dialog);
    auto *result = new QLabel(&dialog);
    // The expression starts from the current amount at three decimals. QString::number writes it
    // with a "." decimal, which the evaluator reads.
    if (value.isValid())
        expression->setText(QString::number(value.toDouble(), 'f', 3));
    connect(expression, &QLineEdit::textChanged, result, [result](const QString &text) {
        const auto v = evaluateArithmetic(text);
        result->setText(v ? QStringLiteral("= %1").arg(Money::format(*v)) : QString());
    });
    // Return closes the dialog only for an expression that evaluates. This lambda is the only
    // place that accepts the dialog, so an accepted dialog always has a value to read below.
    connect(expression, &QLineEdit::returnPressed, &dialog, [&] {
        if (evaluateArithmetic(expression->text()))
            dialog.accept();
    });
    auto *layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Calcul :"), expression);
    layout->addRow(QString(), result);
    // The result is taken as if typed, within the same bounds.
    if (dialog.exec() == QDialog::Accepted) {
        setText(QString::number(*evaluateArithmetic(expression->text()), 'f', 3));
        // Committing runs takeText, so the sign rule applies to a calculated amount as well.
        commitText();
    }
}

void AmountEdit::changeEvent(QEvent *event)
{
    // A field that is only shown offers no calculator.
    if (event->type() == QEvent::ReadOnlyChange)
        calculatorAction->setVisible(!isReadOnly());
    QLineEdit::changeEvent(event);
}
