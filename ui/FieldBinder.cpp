#include "FieldBinder.h"

#include "Dataset.h"
#include "StoreError.h"

#include <QDate>
#include <QLineEdit>
#include <QMetaProperty>
#include <QWidget>
#include <functional>

namespace {

QMetaProperty userProperty(const QWidget *widget)
{
    return widget->metaObject()->userProperty();
}

// The widget's value as the dataset keeps it: empty text is no value.
QVariant widgetValue(const QWidget *widget)
{
    const QVariant value = userProperty(widget).read(widget);
    if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
        return {};
    return value;
}

// Forwards a widget's change signal, whatever its arguments, to the binder.
class ChangeRelay : public QObject {
    Q_OBJECT
public:
    ChangeRelay(QObject *binder, std::function<void()> onChange) : QObject(binder), onChange(std::move(onChange)) {}
public slots:
    void changed() { onChange(); }

private:
    std::function<void()> onChange;
};

} // namespace

FieldBinder::FieldBinder(Dataset &dataset, QObject *parent) : QObject(parent), source(dataset)
{
    connect(&source, &Dataset::currentRowChanged, this, &FieldBinder::load);
    connect(&source, &Dataset::reset, this, &FieldBinder::load);
    connect(&source, &Dataset::stateChanged, this, &FieldBinder::load);
    connect(&source, &Dataset::rowChanged, this, [this](int row) {
        if (row == source.currentRow())
            load();
    });
}

void FieldBinder::bind(QWidget *widget, const QString &field)
{
    const QMetaProperty property = userProperty(widget);
    Q_ASSERT_X(property.hasNotifySignal(), "FieldBinder::bind", "widget without a notifying user property");
    bindings.push_back({widget, field});
    // Owned by the binder, so that it never outlives it; the connection ends with the widget.
    auto *relay = new ChangeRelay(this, [this, widget, field] { takeFromWidget({widget, field}); });
    connect(widget, property.notifySignal(), relay, relay->metaObject()->method(relay->metaObject()->indexOfSlot("changed()")));
    connect(widget, &QObject::destroyed, this,
            [this, widget] { std::erase_if(bindings, [widget](const Binding &b) { return b.widget == widget; }); });
    load();
}

void FieldBinder::load()
{
    loading = true;
    for (const Binding &b : bindings) {
        if (b.widget == typing)
            continue; // the user's own text stays as typed
        QVariant value = source.value(b.field);
        const QMetaProperty property = userProperty(b.widget);
        if (value.isNull()) {
            value = property.typeId() == QMetaType::QString ? QVariant(QString()) : QVariant(property.metaType());
        } else if (property.typeId() == QMetaType::QString) {
            value = value.toString();
        }
        auto *edit = qobject_cast<QLineEdit *>(b.widget);
        const QString before = edit ? edit->text() : QString();
        property.write(b.widget, value);
        // A value only shown reads from its start when it is wider than its field.
        if (edit && edit->isReadOnly() && edit->text() != before)
            edit->setCursorPosition(0);
    }
    loading = false;
}

void FieldBinder::takeFromWidget(const Binding &binding)
{
    if (loading || !source.isOpen() || source.currentRow() < 0)
        return;
    const QVariant value = widgetValue(binding.widget);
    if (source.state() == Dataset::State::Browse && value == source.value(binding.field))
        return;
    typing = binding.widget;
    try {
        if (source.edit())
            source.setValue(binding.field, value);
    } catch (const StoreError &) {
        // A field the query does not read: shown, never stored.
    }
    typing = nullptr;
}

#include "FieldBinder.moc"
