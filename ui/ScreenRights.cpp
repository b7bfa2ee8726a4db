/*
 * Marks buttons with a dynamic property naming the right they need, empty for an own-screen
 * button. A button under a right also gets a Gate child that keeps its enabled state to both the
 * screen's wish and the user's rights. setEnabled goes through that gate when there is one, so a
 * screen cannot enable a button its user may not use. Screens carry their opening right in a
 * second property.
 */
#include "ScreenRights.h"

#include "Dialogs.h"
#include "Droits.h"

#include <QPointer>
#include <QPushButton>
#include <QVariant>

namespace {

const char *const buttonProperty = "droit";
const char *const screenProperty = "droitEcran";

// Keeps a button's enabled state to what its screen wants and its right allows.
class Gate : public QObject {
    Q_OBJECT
public:
    Gate(QAbstractButton *button, const Droits &droits, QString right)
        : QObject(button), button(button), droits(droits), right(std::move(right))
    {
        setObjectName(QStringLiteral("ScreenRightsGate"));
        // Re-applied on each change of rights, so a new sign-in enables or disables the button
        // without the screen acting.
        connect(&droits, &Droits::changed, this, &Gate::apply);
        apply();
    }
    bool granted() const { return droits.accorde(right); }
    void apply() { button->setEnabled(wanted && granted()); }
    void refuse() const
    {
        // Captions keep '&&' for a literal ampersand; the message shows it as a single '&'.
        Dialogs::inform(button->window(), button->window()->windowTitle(),
                        QStringLiteral("Vous n'avez pas le droit « %1 ».")
                            .arg(QString(right).replace(QStringLiteral("&&"), QStringLiteral("&"))));
    }

    // What the screen asks for, set through setEnabled; the button is enabled only when this and
    // the right both hold.
    bool wanted = true;

private:
    QAbstractButton *button;
    const Droits &droits;
    QString right;
};

Gate *gateOf(const QAbstractButton *button)
{
    return button->findChild<Gate *>(QStringLiteral("ScreenRightsGate"), Qt::FindDirectChildrenOnly);
}

} // namespace

QPushButton *ScreenRights::ownButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // An empty string rather than no property, so declared() can tell an own-screen button apart
    // from one made otherwise.
    button->setProperty(buttonProperty, QString());
    return button;
}

QPushButton *ScreenRights::button(const QString &caption, const ButtonRight &right, const Droits &droits,
                                  QWidget *parent, std::function<void()> action)
{
    QPushButton *button = ownButton(caption, parent);
    if (right.caption().isEmpty()) {
        QObject::connect(button, &QPushButton::clicked, button, std::move(action));
        return button;
    }
    button->setProperty(buttonProperty, right.caption());
    auto *gate = new Gate(button, droits, right.caption());
    QObject::connect(button, &QPushButton::clicked, gate, [gate, action = std::move(action)] {
        if (gate->granted())
            action();
        else
            gate->refuse();
    });
    return button;
}

std::optional<QString> ScreenRights::declared(const QAbstractButton *button)
{
    const QVariant right = button->property(buttonProperty);
    return right.isValid() ? std::optional(right.toString()) : std::nullopt;
}

void ScreenRights::setEnabled(QAbstractButton *button, bool enabled)
{
    if (Gate *gate = gateOf(button)) {
        gate->wanted = enabled;
        gate->apply();
    } else {
        button->setEnabled(enabled);
    }
}

void ScreenRights::setScreenRight(QWidget *screen, const QString &right)
{
    screen->setProperty(screenProperty, right);
}

std::optional<QString> ScreenRights::screenRight(const QWidget *screen)
{
    const QVariant right = screen->property(screenProperty);
    return right.isValid() ? std::optional(right.toString()) : std::nullopt;
}

#include "ScreenRights.moc"
